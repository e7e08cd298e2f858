#pragma once
// A small read-only text in a window of its own ("What is this?" explanations).
class QDialog;
class QString;
class QWidget;

// Shows the text in a new window owned by `parent`, of the given size; the window frees itself
// when closed. The caller places it.
QDialog* show_text_view(QWidget* parent, const QString& caption, const QString& text, int width,
                        int height);
