#pragma once
// Whether a message line shows the whole of its text: a wrapping line tall enough for all of
// its lines, a single line wide enough for the text, and the line inside its window.
#include <QLabel>
#include <QString>

#include <gtest/gtest.h>

namespace test_support {

inline ::testing::AssertionResult shows_in_full(const QLabel& line)
{
    if (!line.isVisible())
        return ::testing::AssertionFailure() << "the line is not shown";
    const QString text = line.text();
    const int width = line.contentsRect().width();
    if (line.wordWrap()) {
        const int needed = line.heightForWidth(line.width());
        if (line.height() < needed)
            return ::testing::AssertionFailure()
                   << "\"" << text.toStdString() << "\" needs " << needed << " px, has "
                   << line.height();
    } else if (line.fontMetrics().horizontalAdvance(text) > width) {
        return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" is "
                                             << line.fontMetrics().horizontalAdvance(text)
                                             << " px wide in " << width;
    }
    const QWidget* window = line.window();
    const QRect inside(line.mapTo(window, QPoint(0, 0)), line.size());
    if (!window->rect().contains(inside))
        return ::testing::AssertionFailure() << "the line runs out of its window";
    return ::testing::AssertionSuccess();
}

} // namespace test_support
