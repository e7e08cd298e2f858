/*
 * Reads a list of shares from a file and creates their archive files in one go. All three Open
 * buttons use load_pane, but only the symbol file's text is parsed, into stock_list_; the tag
 * texts go no further than their panes. Create passes that list to create_stock_list_files and
 * then clears it whatever the result, so each Create needs a symbol file opened before it. The
 * window closes after a Create without failures and otherwise stays open with the reason.
 */
#include "ui/archive/multi_stock_create.h"

#include <QGridLayout>
#include <cerrno>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "text/file_text.h"
#include "text/string_helpers.h"
#include "text/text_tables.h"
#include "ui/archive/archive_window_parts.h"
#include "ui/common/frame_placement.h"
#include "app/archive_of.h"
#include "ui/common/status_line_label.h"


namespace {

const char* const creator_status_line = "Create setup and information files for a new stock-set";

} // namespace

// Only the archive location is taken from the context, once; the context itself is not kept.
TMultiStockCreator::TMultiStockCreator(QWidget* parent, const program_context& context)
    : QMainWindow(parent, Qt::Window), archive_(archive_of(context))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Blocks input to the program's other windows while this one is open.
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("MultiStockCreator"));
    setWindowTitle(QStringLiteral("Multiple Stock Files Creator"));

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    auto* panes = new QHBoxLayout;
    StockListEdit = archive_windows::text_pane(central, "StockListEdit", false);
    CeefaxEdit = archive_windows::text_pane(central, "CeefaxEdit", false);
    TeletextEdit = archive_windows::text_pane(central, "TeletextEdit", false);
    panes->addWidget(
        archive_windows::group_around(central, QStringLiteral("Symbol Market Name"), StockListEdit), 1);
    panes->addWidget(archive_windows::group_around(central, QStringLiteral("Ceefax Tags"), CeefaxEdit), 1);
    panes->addWidget(
        archive_windows::group_around(central, QStringLiteral("Teletext Tags"), TeletextEdit), 1);
    rows->addLayout(panes, 1);

    auto* buttons = new QGroupBox(central);
    auto* grid = new QGridLayout(buttons);
    OpenSymbolBtn = archive_windows::named_button(buttons, "OpenSymbolBtn", "Symbol File");
    OpenCeefaxBtn = archive_windows::named_button(buttons, "OpenCeefaxBtn", "Tag File");
    OpenTeletextBtn = archive_windows::named_button(buttons, "OpenTeletextBtn", "Tag File");
    CreateBtn = archive_windows::named_button(buttons, "CreateBtn", "Create");
    QuitBtn = archive_windows::named_button(buttons, "QuitBtn", "Quit");
    // The three Open buttons stand in the same left-to-right order as the panes they fill.
    grid->addWidget(OpenSymbolBtn, 0, 0, Qt::AlignHCenter);
    grid->addWidget(OpenCeefaxBtn, 0, 1, Qt::AlignHCenter);
    grid->addWidget(OpenTeletextBtn, 0, 2, Qt::AlignHCenter);
    // The stretch comes first and pushes Create and Quit to the right edge of a row spanning all
    // three columns.
    auto* end_row = new QHBoxLayout;
    end_row->addStretch(1);
    end_row->addWidget(CreateBtn);
    end_row->addWidget(QuitBtn);
    grid->addLayout(end_row, 1, 0, 1, 3);
    rows->addWidget(buttons);
    setCentralWidget(central);

    StatusText = new status_line_label(QString::fromLatin1(creator_status_line), this);
    statusBar()->addWidget(StatusText, 1);

    connect(OpenSymbolBtn, &QPushButton::clicked, this, &TMultiStockCreator::OpenSymbolBtnClick);
    connect(OpenCeefaxBtn, &QPushButton::clicked, this, &TMultiStockCreator::OpenCeefaxBtnClick);
    connect(OpenTeletextBtn, &QPushButton::clicked, this,
            &TMultiStockCreator::OpenTeletextBtnClick);
    connect(CreateBtn, &QPushButton::clicked, this, &TMultiStockCreator::CreateBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TMultiStockCreator::QuitBtnClick);

    resize(787, 443);
    open_window_centred_at_first_show(*this);
}

// On a cancelled choice path comes back empty, and on a failed read it holds the chosen file
// although false is returned. text and the pane change only on success, so callers should pass
// locals and store them after a true result.
bool TMultiStockCreator::load_pane(QPlainTextEdit* pane, std::string& path, std::string& text)
{
    path = platform::current_dialogs().open_file("Open", std::string(),
                                                 "Information files (*.info);;All files (*)");
    if (path.empty())
        return false;
    // Cleared so that a failure is not explained by an error left over from some earlier call.
    errno = 0;
    outside_file read = read_outside_file(path);
    if (!read.opened) {
        // Copied at once, because building the message below may itself change errno.
        const int error = errno;
        platform::show_error("The file " + path + " could not be read: " +
                             platform::system_reason(error));
        return false;
    }
    // Here the file did open but its content was not accepted; the reader supplies the reason, so
    // errno plays no part.
    if (!read.refused.empty()) {
        platform::show_error("The file " + path + " could not be read: " + read.refused);
        return false;
    }
    text = std::move(read.text);
    pane->setPlainText(platform::cp1252_to_qstring(text));
    return true;
}

void TMultiStockCreator::OpenSymbolBtnClick()
{
    std::string path;
    std::string text;
    if (!load_pane(StockListEdit, path, text))
        return;
    // Reached only after a successful read: a cancelled or failed choice leaves the earlier list
    // and file name in force. The name is kept even if the file holds no share, so that Create can
    // say which file was empty.
    symbol_file_ = path;
    // The list as the pane shows it: the same decoded text.
    stock_list_ = stock_list_entries(parse_string_matrix(text));
    // A missing list counts as 0 shares, just as Create treats missing and empty lists alike.
    StatusText->setText(QStringLiteral("%1 shares in the list")
                            .arg(stock_list_ ? static_cast<int>(stock_list_->size()) : 0));
}

void TMultiStockCreator::OpenCeefaxBtnClick()
{
    std::string path;
    std::string text;
    // The result can be ignored: load_pane has already reported a failure, and nothing but the
    // pane uses this text.
    load_pane(CeefaxEdit, path, text);
}

void TMultiStockCreator::OpenTeletextBtnClick()
{
    std::string path;
    std::string text;
    load_pane(TeletextEdit, path, text);
}

void TMultiStockCreator::CreateBtnClick()
{
    if (!stock_list_ || stock_list_->empty()) {
        // Closing would look as if the shares had been made: say what is missing instead.
        const std::string line = "one share a line: symbol, market, subgroup and name";
        // symbol_file_ tells the two cases apart: empty means no file was read since the window
        // opened or since the last Create, otherwise a file was read but gave no shares.
        const std::string why =
            symbol_file_.empty()
                ? "Nothing to create: open a symbol file first (Symbol File), " + line + "."
                : "Nothing to create: the symbol file " + symbol_file_ +
                      " holds no share (" + line + ").";
        // The status line keeps it short enough to be read whole; the message names the file.
        StatusText->setText(platform::cp1252_to_qstring(symbol_file_.empty() ? why
                                                   : "Nothing to create: the symbol file holds "
                                                     "no share (" + line + ")."));
        platform::show_message(why);
        return;
    }
    const stock_list_result result = create_stock_list_files(archive_, *stock_list_);
    // The list is used up: a further Create needs a symbol file again.
    stock_list_.reset();
    // Cleared together with the list; a name left behind would make the next Create blame that
    // file for holding no share.
    symbol_file_.clear();
    const std::string summary = stock_list_summary(result);
    // A single failed share is enough to keep the window open, with the summary in the status line
    // as well as in the message.
    if (!result.failed.empty()) {
        StatusText->setText(platform::cp1252_to_qstring(summary));
        platform::show_error(summary);
        return;
    }
    // The summary is shown before closing, since the status line goes away with the window.
    platform::show_message(summary);
    close();
}

void TMultiStockCreator::QuitBtnClick()
{
    close();
}
