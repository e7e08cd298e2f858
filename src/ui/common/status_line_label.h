#pragma once
// A window's status line (the Data Capture window's, the Trade Creator's): a label whose text
// never sets the window's size, one line high whatever its length. A text wider than the label
// is shown cut in the middle, so that its end (the source or block it names, the part a long
// file path would push out of view) stays in sight, with its head (what kind of message it is)
// as far as the width allows; the whole text is what text() gives, and the tip of a cut text.
#include <QLabel>

class status_line_label : public QLabel {
public:
    explicit status_line_label(const QString& text, QWidget* parent = nullptr);

    // A text starting with `head` keeps the head whole and gives up the start of the rest
    // first ("Sources not loaded: ...unknown kind <web_prices_source> at line 19"); where the
    // head would leave the rest less than 70 % of the line, the end alone is shown.
    void set_kept_head(const QString& head) { head_ = head; update(); }
    // The text, and the same as the tip, where a text cut to the line is read whole.
    void set_message(const QString& text)
    {
        setText(text);
        setToolTip(text);
    }
    // The text as drawn at the label's present width.
    QString shown_text() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Without a tip of its own, a text cut to the line is its tip.
    bool event(QEvent* event) override;

private:
    QString head_;
};
