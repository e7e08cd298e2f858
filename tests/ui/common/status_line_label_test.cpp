// The status line of the windows: a long text is cut to the line, neither widening nor
// heightening its window, and read whole in the tip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolTip>

#include "ui/common/status_line_label.h"

namespace {

TEST(StatusLineLabel, ALongTextKeepsItsWindowsSizeAndIsWholeInTheTip)
{
    QMainWindow window;
    auto* line = new status_line_label(QStringLiteral("Ready"), &window);
    window.statusBar()->addWidget(line, 1);
    window.resize(400, 200);
    window.show();
    QApplication::processEvents();
    const QSize least = window.minimumSizeHint();
    const QSize size = window.size();
    const int height = line->height();

    QString reason = QStringLiteral("The reason begins here");
    while (line->fontMetrics().horizontalAdvance(reason) < 3000)
        reason += QStringLiteral(", and goes on");
    reason += QStringLiteral(" and ends here.");
    line->set_message(reason);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(window.minimumSizeHint().width(), least.width());
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(line->height(), height);
    EXPECT_EQ(line->text(), reason);
    EXPECT_EQ(line->toolTip(), reason);
    const QString shown = line->shown_text();
    EXPECT_NE(shown, reason);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("ends here."))) << shown.toStdString();

    // A text set as it is, without a tip, is its own tip once cut.
    line->setToolTip({});
    line->setText(reason);
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), line->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(line, &ask);
    EXPECT_EQ(QToolTip::text(), reason);
    QToolTip::hideText();
}

} // namespace
