#include "ui/app/text_viewer.h"

#include <QTextEdit>

#include "ui/app/simple_text_view.h"
#include "ui/common/frame_placement.h"

TSimpleTextView* show_text_viewer(QWidget& parent, const std::string& caption,
                                  const std::string& text, int width, int height, int left,
                                  int top, int font_size)
{
    auto* view = new TSimpleTextView(&parent, viewer_caption(caption), viewer_text(text));
    if (font_size > 0) {
        QFont font = view->TextEdit->font();
        font.setPointSize(font_size);
        view->TextEdit->setFont(font);
    }
    show_window_at(*view, left, top, width, height);
    return view;
}
