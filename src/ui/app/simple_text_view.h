#pragma once
// The text viewer: a read-only text under a caption of its own, with word wrap, printing and
// closing. Callers create one per request, owned by their window, size it, show it and place
// it; closing only hides it, and it goes with its owner.
//
// The caption and the text have types of their own, so a call cannot swap them unnoticed:
// both orders are accepted and mean the same.
#include <QMainWindow>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTextEdit;

// Both hold Windows-1252 bytes, as every text of the program.
struct viewer_caption {
    explicit viewer_caption(std::string text_) : text(std::move(text_)) {}
    std::string text;
};
struct viewer_text {
    explicit viewer_text(std::string text_) : text(std::move(text_)) {}
    std::string text;
};

class TSimpleTextView : public QMainWindow {
    Q_OBJECT
public:
    TSimpleTextView(QWidget* parent, viewer_caption caption, viewer_text text);
    TSimpleTextView(QWidget* parent, viewer_text text, viewer_caption caption);

    QStatusBar* StatusBar = nullptr;
    QLabel* StatusText = nullptr;  // the status bar's one panel: "Text Viewer"
    QFrame* MainPanel = nullptr;
    QTextEdit* TextEdit = nullptr;
    QMenu* Action1 = nullptr;
    QAction* WordWrapMI = nullptr;
    QAction* PrintMI = nullptr;
    QAction* CloseMI = nullptr;

public Q_SLOTS:
    // Checked: lines wrap at the window's width under a vertical scroll bar; unchecked: lines
    // run on behind a horizontal scroll bar as well.
    void WordWrapMIClick();
    // The whole text on the program's printer, the job titled with the window's caption.
    void PrintMIClick();
    void CloseMIClick();

private:
    std::string text_;
    std::string caption_;
};
