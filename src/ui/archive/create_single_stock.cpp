/*
 * Builds the stock creation form and turns its contents into one request to create_single_stock.
 * Two panes mirror their text into held strings through their change slots, and the import buttons
 * fill a pane from a chosen file, so imported and typed text take the same path. Create Files does
 * not rely on those mirrors: it reads the widgets again, sends the request, and sends it a second
 * time with leave to replace if the user agrees. The outcome decides whether the window closes,
 * which also deletes it.
 */
#include "ui/archive/create_single_stock.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "context/program_context.h"
#include "archive_upkeep/stock_creation.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "text/file_text.h"
#include "ui/archive/archive_window_parts.h"
#include "ui/common/frame_placement.h"
#include "ui/common/status_line_label.h"


namespace {

// The parent owns the returned edit, so callers keep only a plain pointer. The object name is what
// findChild looks up, so it has to stay unique among the window's edits.
QLineEdit* line_edit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// Widgets are made first, then laid out, then connected, so no slot can run while a member it uses
// is still null.
TCreateSingleStock::TCreateSingleStock(QWidget* parent, const program_context& context)
    : QMainWindow(parent, Qt::Window), context_(context)
{
    // close() leads to deletion, so the window has to be created with new, and a caller must not
    // use its pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("CreateSingleStock"));
    setWindowTitle(QStringLiteral("Create Single Stock Data Files"));

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;

    auto* parameters = new QGroupBox(QStringLiteral("Parameters"), central);
    auto* grid = new QGridLayout(parameters);
    NameEdit = line_edit(parameters, "NameEdit");
    TypeListBox = archive_windows::one_row_list(parameters, "TypeListBox", {"EQUITY", "OPTION"});
    SymbolEdit = line_edit(parameters, "SymbolEdit");
    MarketListBox = archive_windows::one_row_list(
        parameters, "MarketListBox",
        {"LSE", "NYS", "NAS", "GER", "FRA", "LIFFE", "PAR", "MAD", "MIL"});
    SubgroupListBox = archive_windows::one_row_list(
        parameters, "SubgroupListBox",
        {"INDICES", "FTSE_100", "DOW_JONES", "EUROSTOXX_50", "NASDAQ_100", "DAX_30", "FTSE_250",
         "FTSE_AIM", "NONE OF THE ABOVE"});
    SectorListBox = archive_windows::one_row_list(
        parameters, "SectorListBox",
        {"NONE SPECIFIED", "OIL", "TELECOMS", "FOOD", "DEFENCE", "COMPUTERS", "MINING", "BANKING",
         "FINANCIAL", "INSURANCE", "SOFTWARE", "HARDWARE", "CARS", "HEAVY INDUSTRY",
         "LIGHT INDUSTRY", "POWER", "UTILITIES"});
    AliasEdit = line_edit(parameters, "AliasEdit");
    CeefaxEdit = line_edit(parameters, "CeefaxEdit");
    TeletextEdit = line_edit(parameters, "TeletextEdit");
    // The array copies the pointers as they are now, so every field has to be made above it; one
    // made later would be laid out as null. The order here is the order on screen: Name gets row 0
    // and Teletext Tag row 8.
    const std::pair<const char*, QWidget*> fields[] = {
        {"Name", NameEdit},           {"Type", TypeListBox},         {"Symbol", SymbolEdit},
        {"Market", MarketListBox},    {"Subgroup", SubgroupListBox}, {"Sector", SectorListBox},
        {"Alias", AliasEdit},         {"Ceefax Tag", CeefaxEdit},    {"Teletext Tag", TeletextEdit}};
    int row = 0;
    for (const auto& [label, field] : fields) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), parameters), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // The stretches 4, 3 and 3 share the width: of ten parts the parameters take four and each
    // text pane three.
    top->addWidget(parameters, 4);

    BasicInfoEdit = archive_windows::text_pane(central, "BasicInfoEdit", true);
    top->addWidget(archive_windows::group_around(central, QStringLiteral("Basic Info"),
                                                 BasicInfoEdit), 3);
    EndOfDayEdit = archive_windows::text_pane(central, "EndOfDayEdit", false);
    top->addWidget(archive_windows::group_around(central, QStringLiteral("Import End of Day"),
                                                 EndOfDayEdit), 3);
    // Only this row has a stretch, so extra height goes to the panes and the buttons keep theirs.
    rows->addLayout(top, 1);

    auto* buttons = new QGroupBox(central);
    auto* button_grid = new QGridLayout(buttons);
    ClearAllBtn = archive_windows::named_button(buttons, "ClearAllBtn", "Clear All");
    FileImportBtn = archive_windows::named_button(buttons, "FileImportBtn", "Import from File");
    CSVBtn = archive_windows::named_button(buttons, "CSVBtn", "Import CSV");
    OHLCBtn = archive_windows::named_button(buttons, "OHLCBtn", "Import OHLC");
    SubmitBtn = archive_windows::named_button(buttons, "SubmitBtn", "Create Files");
    QuitBtn = archive_windows::named_button(buttons, "QuitBtn", "Quit");
    button_grid->addWidget(ClearAllBtn, 0, 0);
    button_grid->addWidget(FileImportBtn, 0, 1);
    button_grid->addWidget(CSVBtn, 0, 2);
    button_grid->addWidget(OHLCBtn, 0, 3);
    button_grid->addWidget(SubmitBtn, 1, 2);
    button_grid->addWidget(QuitBtn, 1, 3);
    rows->addWidget(buttons);
    setCentralWidget(central);

    StatusText = new status_line_label(
        QStringLiteral("Create the data files needed to register a new stock object with Velmora"),
        this);
    statusBar()->addWidget(StatusText, 1);

    connect(ClearAllBtn, &QPushButton::clicked, this, &TCreateSingleStock::ClearAllBtnClick);
    connect(FileImportBtn, &QPushButton::clicked, this, &TCreateSingleStock::FileImportBtnClick);
    connect(CSVBtn, &QPushButton::clicked, this, &TCreateSingleStock::CSVBtnClick);
    connect(OHLCBtn, &QPushButton::clicked, this, &TCreateSingleStock::OHLCBtnClick);
    connect(SubmitBtn, &QPushButton::clicked, this, &TCreateSingleStock::SubmitBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TCreateSingleStock::QuitBtnClick);
    connect(BasicInfoEdit, &QPlainTextEdit::textChanged, this,
            &TCreateSingleStock::BasicInfoEditChange);
    connect(EndOfDayEdit, &QPlainTextEdit::textChanged, this,
            &TCreateSingleStock::EndOfDayEditChange);

    // The width is locked, so the resize below effectively sets just the starting height, which
    // the user can still change.
    setFixedWidth(706);
    resize(706, 414);
    open_window_centred_at_first_show(*this);
}

// Runs on every change of the pane, typed or set by code, and replaces the held copy whole, in
// Windows-1252 like the other held texts.
void TCreateSingleStock::BasicInfoEditChange()
{
    basic_info_ = platform::qstring_to_cp1252(BasicInfoEdit->toPlainText());
}

void TCreateSingleStock::EndOfDayEditChange()
{
    end_of_day_ = platform::qstring_to_cp1252(EndOfDayEdit->toPlainText());
}

// Replaces the pane's whole text rather than adding to it. The held string is not set here:
// setPlainText raises textChanged, and the pane's change slot copies the text over.
void TCreateSingleStock::import_into(QPlainTextEdit* pane, const char* filter)
{
    const std::string path =
        platform::current_dialogs().open_file("Open", std::string(), filter);
    // An empty path means no file was chosen; the pane and its held text stay as they were.
    if (path.empty())
        return;
    pane->setPlainText(platform::cp1252_to_qstring(read_outside_file(path).text));
}

void TCreateSingleStock::FileImportBtnClick() { import_into(BasicInfoEdit, "All files (*)"); }
void TCreateSingleStock::CSVBtnClick() { import_into(EndOfDayEdit, "CSV files (*.csv)"); }
void TCreateSingleStock::OHLCBtnClick() { import_into(EndOfDayEdit, "OHLC files (*.ohlc)"); }

// Puts the form back to its opening choices: empty edits and panes, and the first item of each
// list.
void TCreateSingleStock::ClearAllBtnClick()
{
    for (QLineEdit* edit : {NameEdit, SymbolEdit, AliasEdit, CeefaxEdit, TeletextEdit})
        edit->clear();
    BasicInfoEdit->clear();
    EndOfDayEdit->clear();
    for (QListWidget* list : {TypeListBox, MarketListBox, SubgroupListBox, SectorListBox})
        archive_windows::select_first(list);
    // No signal keeps symbol_ and market_ in step with their widgets, so they are emptied by hand.
    // basic_info_ needs it too, since a submit can leave text there that the pane never held.
    // market_ then stays empty until the next submit, although the list shows its first item.
    symbol_.clear();
    market_.clear();
    basic_info_.clear();
    end_of_day_.clear();
}

// Can run several times in one window: after a No or a failed creation the form is intact, and the
// next press reads it afresh.
void TCreateSingleStock::SubmitBtnClick()
{
    symbol_ = platform::qstring_to_cp1252(SymbolEdit->text());
    // With nothing selected, the market held from an earlier submit stays in use.
    if (const std::string market = archive_windows::selected_item(MarketListBox); !market.empty())
        market_ = market;
    single_stock_input input;
    input.install_dir = context_.install_dir();
    input.tables = context_.market();
    input.symbol = symbol_;
    input.market = market_;
    // Taken from the pane and not from basic_info_, which after an earlier attempt holds that
    // attempt's result instead of what the user sees.
    input.basic_info_pane = platform::qstring_to_cp1252(BasicInfoEdit->toPlainText());
    input.end_of_day_pane = platform::qstring_to_cp1252(EndOfDayEdit->toPlainText());
    single_stock_result result = create_single_stock(input);
    // The first call doubles as the check: already_kept brings back the question to ask, in
    // message. For symbol XYZ on LSE, a No leaves "The files of XYZ (LSE) were left as they were"
    // in the status line.
    if (result.already_kept) {
        if (!platform::ask_yes_no(result.message)) {
            StatusText->setText(platform::cp1252_to_qstring("The files of " + symbol_ + " (" + market_ +
                                  ") were left as they were"));
            return;
        }
        // The same input goes out again with one flag changed, so what the user agreed to is what
        // gets written. The second result takes the place of the first, and the code below judges
        // only that one.
        input.replace_existing = true;
        result = create_single_stock(input);
    }
    basic_info_ = result.basic_info;
    if (!result.message.empty()) {
        // Set before the error box opens, so the text remains readable in the window once the box
        // is gone.
        StatusText->setText(platform::cp1252_to_qstring(result.message));
        platform::show_error(result.message);
        // The window stays while its files are not all in place, so the user can try again.
        if (!result.created)
            return;
    }
    // Reached with no message, or with a message about files that were created all the same.
    close();
}

void TCreateSingleStock::QuitBtnClick()
{
    close();
}
