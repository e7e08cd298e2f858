#pragma once
// The status line of the portfolio windows, said to as a status bar is: a reason too long
// for one line goes on over more lines and the window grows to show it, for these windows
// cannot be widened to read a line cut off; a word wider than the line (a file's path) breaks
// at its end.
#include <QString>

#include "ui/common/wrapped_text.h"

class QWidget;

namespace portfolio_dialogs {

class status_line : public wrapped_label {
public:
    explicit status_line(QWidget* parent, const QString& text = {});
    void showMessage(const QString& text);
    QString currentMessage() const { return text(); }
};

} // namespace portfolio_dialogs
