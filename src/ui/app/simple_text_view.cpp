/*
 * Builds a read-only window for one text and prints that text. Both constructors run the same
 * body, which lays out the menu, the text area and the status bar before the stored Windows-1252
 * bytes are decoded into the text area and the title. The menu items lead to the click methods;
 * the check mark of WordWrapMI decides how the text area wraps.
 */
#include "ui/app/simple_text_view.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

#include "platform/canvas.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/common/frame_placement.h"
#include "ui/common/printer.h"
#include "ui/app/simple_text_view_menu_items.h"

namespace viewer_items = simple_text_view_item;

TSimpleTextView::TSimpleTextView(QWidget* parent, viewer_caption caption, viewer_text text)
    : QMainWindow(parent, Qt::Window), text_(std::move(text.text)),
      caption_(std::move(caption.text))
{
    setObjectName(QStringLiteral("SimpleTextView"));
    setWindowTitle(QStringLiteral("Text Viewer"));
    resize(280, 319);
    // Its openers give it a place; one that gives none finds it here.
    open_window_at_first_show(*this, 743, 417);

    using T = TSimpleTextView;
    Action1 = menuBar()->addMenu(QStringLiteral("Action"));
    Action1->setObjectName(viewer_items::Action1.qt());
    WordWrapMI = checkable_item(add_menu_item(Action1, viewer_items::WordWrapMI, QStringLiteral("WordWrap"),
                                              this, &T::WordWrapMIClick));
    PrintMI = add_menu_item(Action1, viewer_items::PrintMI, QStringLiteral("Print"), this, &T::PrintMIClick);
    CloseMI = add_menu_item(Action1, viewer_items::CloseMI, QStringLiteral("Close"), this, &T::CloseMIClick);

    MainPanel = new QFrame(this);
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(1, 1, 1, 1);
    TextEdit = new QTextEdit(MainPanel);
    TextEdit->setAcceptRichText(false);
    TextEdit->setReadOnly(true);
    // These wrap and scroll bar settings match the checked branch of WordWrapMIClick.
    TextEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    TextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(TextEdit);
    setCentralWidget(MainPanel);

    StatusBar = statusBar();
    StatusText = new QLabel(QStringLiteral("Text Viewer"), StatusBar);
    StatusBar->addWidget(StatusText, 1);
    StatusBar->setSizeGripEnabled(true);

    // Set as plain text, so markup characters in the text appear as they are instead of being
    // interpreted.
    TextEdit->setPlainText(platform::cp1252_to_qstring(text_));
    setWindowTitle(platform::cp1252_to_qstring(caption_));
}

TSimpleTextView::TSimpleTextView(QWidget* parent, viewer_text text, viewer_caption caption)
    : TSimpleTextView(parent, std::move(caption), std::move(text))
{
}

void TSimpleTextView::WordWrapMIClick()
{
    // The action's check mark has already flipped when it is triggered from the menu; a
    // direct call flips it here.
    if (sender() != WordWrapMI)
        WordWrapMI->setChecked(!WordWrapMI->isChecked());
    // The check mark is settled by now; scroll bar and wrap mode change together, since unwrapped
    // lines can run past the right edge.
    if (WordWrapMI->isChecked()) {
        TextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        TextEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        TextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        TextEdit->setLineWrapMode(QTextEdit::NoWrap);
    }
}

void TSimpleTextView::PrintMIClick()
{
    platform::printer& printer = platform::shared_printer();
    printer.set_title(platform::qstring_to_cp1252(windowTitle()));
    // On failure it leaves before the canvas is used; no page has been started, so end_print is
    // skipped too.
    if (!printer.begin_doc()) {
        log_error("Text Viewer : could not start printing " + caption_);
        return;
    }
    QPainter& painter = printer.canvas().painter();
    // Lay the text out in screen units on pages of the printer's size, then draw each page
    // scaled up to the printer's resolution.
    std::unique_ptr<QTextDocument> document(TextEdit->document()->clone());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screen_dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Printer dots per layout unit: a 600 dpi printer and a 96 dpi screen give 6.25, so a page
    // 4800 dots wide is laid out 768 units wide.
    const double scale = painter.device()->logicalDpiY() / screen_dpi;
    const QSizeF page(printer.page_width() / scale, printer.page_height() / scale);
    // The page size splits the copy into pages, so it must be set before pageCount is read. The
    // document on screen keeps its own layout.
    document->setPageSize(page);
    const int pages = document->pageCount();
    for (int index = 0; index < pages; ++index) {
        // A new page is asked for only between pages, so the last one is not followed by an empty
        // sheet.
        if (index > 0)
            printer.new_page();
        // Scale and shift would add up from page to page without save and restore. Scaling comes
        // first, so the shift counts in layout units: with pages 1000 high, index 2 moves the text
        // up by 2000 and draws the band from 2000 to 3000.
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, -index * page.height());
        document->drawContents(&painter, QRectF(QPointF(0, index * page.height()), page));
        painter.restore();
    }
    platform::end_print(printer);
}

void TSimpleTextView::CloseMIClick()
{
    close();
}
