/*
 * Runs one of four upkeep operations on the archive as a job and reports how it went. Each button
 * handler passes its operation to run_operation, which reads and checks the inputs, starts the job
 * and binds the progress display to it. The job's end callback leads to operation_ended, which
 * shows the summary, removes the job and restores the caption and buttons. job_id_ ties these
 * together: while it is nonzero, a second start and closing the window are both refused. Changes
 * to the status text go through show_status, which also makes the window tall enough to read it.
 */
#include "ui/archive/data_utility_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "context/program_context.h"
#include "market/market_tables.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/job_owner.h"
#include "ui/archive/archive_window_parts.h"
#include "ui/common/frame_placement.h"
#include "ui/common/job_progress.h"
#include "ui/common/standard_icons.h"
#include "ui/common/wrapped_text.h"
#include "ui/archive/data_utility_menu_items.h"

namespace utility_items = data_utility_item;

namespace {

const char* const utility_status_line = "Utilities help maintain the quality of our data";

QPushButton* picture_button(QWidget* parent, const char* name, const char* caption,
                            QStyle::StandardPixmap glyph)
{
    auto* b = new QPushButton(standard_icon(*parent->style(), glyph), QString::fromLatin1(caption),
                              parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* wrapped(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Wrapping makes the label's height depend on its width, so fit_height_to_lines takes it into
    // account.
    label->setWordWrap(true);
    return label;
}

} // namespace

TDataUtility::TDataUtility(QWidget* parent, const program_context& context)
    : QMainWindow(parent, Qt::Window), context_(context)
{
    // The window frees itself once a close is accepted; a close that closeEvent ignores leaves it
    // alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DataUtility"));
    setWindowTitle(QStringLiteral("Data Utilities"));

    QMenu* action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(utility_items::ActionMI.qt());
    ExitMI = add_menu_item(action, utility_items::ExitMI, QStringLiteral("Exit"), this,
                           &TDataUtility::ExitMIClick);

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    auto* columns = new QHBoxLayout;

    auto* stock = new QGroupBox(QStringLiteral("Choose Stock"), central);
    stock->setObjectName(QStringLiteral("GroupBox"));
    auto* stock_grid = new QGridLayout(stock);
    stock_grid->addWidget(wrapped(stock, "Occasionally we may need to check the integrity of the "
                                         "data that has been collected; these house-keeping "
                                         "operations may be accessed here."),
                          0, 0, 1, 2);
    SingleMultiListBox = archive_windows::one_row_list(
        stock, "SingleMultiListBox",
        {"SINGLE", "FTSE_100", "FTSE_250", "FTSE_AIM", "DOW_JONES", "NAS_100", "EUROSTOXX_50",
         "DAX_30"});
    SymbolEdit = new QLineEdit(stock);
    SymbolEdit->setObjectName(QStringLiteral("SymbolEdit"));
    MarketListBox = archive_windows::one_row_list(
        stock, "MarketListBox", {"LSE", "NYS", "NAS", "GER", "PAR", "AEX", "MIL", "MAD", "FRA"});
    // The markets of the share list that these lack (Brussels and Helsinki shares of the
    // EURO STOXX 50 as bundled) follow them, so that every share can be chosen on its own.
    const std::vector<std::string> keys = market_tables(context_.market()).read(
        [](const market_info& m) { return m.get_all_stocks(); });
    for (const std::string& key : keys) {
        // The market is what follows the last dot: in "KBC.BR" the dot is at 3 and "BR" is taken.
        // A key without a dot, or one that ends in it such as "KBC.", has no market and is
        // skipped, or an empty item would get into the list.
        const std::size_t dot = key.rfind('.');
        if (dot == std::string::npos || dot + 1 == key.size())
            continue;
        const QString market = platform::cp1252_to_qstring(key.substr(dot + 1));
        // The search covers the fixed items and those added earlier in this loop, so each further
        // market appears once however many shares it has.
        if (MarketListBox->findItems(market, Qt::MatchExactly).isEmpty())
            MarketListBox->addItem(market);
    }
    NumDaysEdit = new QLineEdit(QStringLiteral("1"), stock);
    NumDaysEdit->setObjectName(QStringLiteral("NumDaysEdit"));
    stock_grid->addWidget(new QLabel(QStringLiteral("Single or Multiple"), stock), 1, 0);
    stock_grid->addWidget(SingleMultiListBox, 1, 1);
    stock_grid->addWidget(new QLabel(QStringLiteral("Symbol"), stock), 2, 0);
    stock_grid->addWidget(SymbolEdit, 2, 1);
    stock_grid->addWidget(new QLabel(QStringLiteral("Market"), stock), 3, 0);
    stock_grid->addWidget(MarketListBox, 3, 1);
    stock_grid->addWidget(new QLabel(QStringLiteral("Number of Days"), stock), 4, 0);
    stock_grid->addWidget(NumDaysEdit, 4, 1);
    // Row 5 holds no widget. Its stretch takes the spare height and keeps the fields together
    // above it.
    stock_grid->setRowStretch(5, 1);
    columns->addWidget(stock, 1);

    auto* operations = new QGroupBox(QStringLiteral("Select Operation"), central);
    operations->setObjectName(QStringLiteral("OperationGroupBox"));
    auto* op_grid = new QGridLayout(operations);
    op_grid->addWidget(wrapped(operations, "Warning! These operations may be lengthy. Do not use "
                                           "during datacapture or analysis."),
                       0, 0, 1, 2);
    FilterBtn = picture_button(operations, "FilterBtn", "Filter", QStyle::SP_DialogResetButton);
    UpdateBtn = picture_button(operations, "UpdateBtn", "Update", QStyle::SP_BrowserReload);
    RemoveBtn = picture_button(operations, "RemoveBtn", "Remove", QStyle::SP_TrashIcon);
    DeleteOldLogBtn =
        picture_button(operations, "DeleteOldLogBtn", "Delete", QStyle::SP_DialogDiscardButton);
    const std::pair<const char*, QPushButton*> lines[] = {
        {"Clean Intra-day Data", FilterBtn},
        {"Update End of Day", UpdateBtn},
        {"Remove Empty Files", RemoveBtn},
        {"Delete Error Logs", DeleteOldLogBtn}};
    // Row 0 is taken by the warning, so the buttons fill rows 1 to 4 and row is 5 after the loop,
    // the empty row that gets the stretch.
    int row = 1;
    for (const auto& [label, b] : lines) {
        op_grid->addWidget(new QLabel(QString::fromLatin1(label), operations), row, 0);
        op_grid->addWidget(b, row, 1);
        ++row;
    }
    op_grid->setRowStretch(row, 1);
    columns->addWidget(operations, 1);
    rows->addLayout(columns, 1);

    // Both lines are read to learn what an operation did and which files it could not
    // write: whole on as many lines as the window's width asks, a long path broken inside.
    Progress = new job_progress(central, context_.jobs(), 0, job_status_form::wrapped);
    rows->addWidget(Progress);
    StatusText = new wrapped_label(QString::fromLatin1(utility_status_line), central);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(StatusText);
    setCentralWidget(central);

    connect(FilterBtn, &QPushButton::clicked, this, &TDataUtility::FilterBtnClick);
    connect(UpdateBtn, &QPushButton::clicked, this, &TDataUtility::UpdateBtnClick);
    connect(RemoveBtn, &QPushButton::clicked, this, &TDataUtility::RemoveBtnClick);
    connect(DeleteOldLogBtn, &QPushButton::clicked, this, &TDataUtility::DeleteOldLogBtnClick);

    resize(520, 281 + Progress->sizeHint().height());
    open_window_centred_at_first_show(*this);
    FilterBtn->setFocus();
}

// A window can be deleted without passing closeEvent, for example along with its parent, so a
// running job has to be given up here: its callback holds this window's pointer.
TDataUtility::~TDataUtility()
{
    // Nothing of the operation runs or is delivered to this window after this.
    if (job_id_ != 0)
        context_.jobs().discard(std::exchange(job_id_, 0));
}

// The input fields stay editable during an operation. The job works from its own request, so edits
// count only for the next one.
void TDataUtility::DisableButtons()
{
    for (QPushButton* b : {FilterBtn, UpdateBtn, RemoveBtn, DeleteOldLogBtn})
        b->setEnabled(false);
}

void TDataUtility::EnableButtons()
{
    for (QPushButton* b : {FilterBtn, UpdateBtn, RemoveBtn, DeleteOldLogBtn})
        b->setEnabled(true);
}

void TDataUtility::FilterBtnClick() { run_operation(utility_operation::filter); }
void TDataUtility::UpdateBtnClick() { run_operation(utility_operation::update); }
void TDataUtility::RemoveBtnClick() { run_operation(utility_operation::remove); }
void TDataUtility::DeleteOldLogBtnClick() { run_operation(utility_operation::delete_logs); }

// Input that is refused still emits OperationEnded, so a listener is not left waiting for an
// operation that never started. Returning because one is already running emits nothing, as that
// operation will send its own signal.
void TDataUtility::run_operation(utility_operation operation)
{
    // The disabled buttons stop clicks, but the click methods are public and can also be called
    // directly.
    if (Busy())
        return;
    utility_request request;
    request.operation = operation;
    request.install_dir = context_.install_dir();
    request.tables = context_.market();
    request.today = platform::Date();
    // Deleting logs uses none of the share inputs, so an unreadable Number of Days does not stop
    // it.
    if (operation != utility_operation::delete_logs) {
        // Every input is read, those the operation ignores too: an unreadable Number of Days
        // stops them all.
        std::string symbol = platform::qstring_to_cp1252(SymbolEdit->text());
        // Only a to z change, as in 'v' (118 - 97 + 65 = 86, 'V'). Taking the byte as unsigned
        // keeps accented cp1252 letters above 'z', for example 233, so they pass through
        // unchanged.
        std::transform(symbol.begin(), symbol.end(), symbol.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
        symbol_ = std::move(symbol);
        const std::optional<int> days = read_day_count(platform::qstring_to_cp1252(NumDaysEdit->text()));
        // With nothing selected, the market of the previous operation is used again; the group
        // below works the same way.
        if (const std::string market = archive_windows::selected_item(MarketListBox);
            !market.empty())
            market_ = market;
        if (const std::string group = archive_windows::selected_item(SingleMultiListBox);
            !group.empty())
            group_ = group;
        // Symbol, market and group are already remembered at this point, while days_ keeps its
        // former value when the number cannot be read.
        if (!days) {
            show_status(QStringLiteral("The Number of Days must be a whole number"));
            Q_EMIT OperationEnded();
            return;
        }
        days_ = *days;
        request.symbol = symbol_;
        request.market = market_;
        request.group = group_;
        request.days = days_;
        // An empty refusal means the request is acceptable. The check comes before the caption and
        // buttons change, so returning here has nothing to undo.
        if (const std::string refusal = utility_request_refusal(request); !refusal.empty()) {
            show_status(platform::cp1252_to_qstring(refusal));
            Q_EMIT OperationEnded();
            return;
        }
    }

    caption_ = windowTitle();
    setWindowTitle(QString::fromLatin1(working_caption(operation)));
    DisableButtons();
    // The request is moved into the job and must not be read afterwards. operation_ended takes the
    // id from job_id_, so the callback has to arrive after start has returned and the id is
    // stored.
    job_id_ = context_.jobs().start(std::make_unique<data_utility_job>(std::move(request)),
                                    [this](job&) { operation_ended(); });
    if (job_id_ == 0) {  // the owner is shutting down
        setWindowTitle(caption_);
        EnableButtons();
        return;
    }
    Progress->bind(job_id_);
}

void TDataUtility::operation_ended()
{
    job_owner& jobs = context_.jobs();
    // Busy() turns false here, before anything is reported, while the local id still leads to the
    // finished job.
    const int id = std::exchange(job_id_, 0);
    // Refreshed while the job still exists, before jobs.remove below takes it away.
    Progress->refresh();
    // A null result from find stays null through the cast; the report is then skipped, but the
    // window is still restored.
    if (const auto* done = dynamic_cast<const data_utility_job*>(jobs.find(id))) {
        last_summary_ = done->summary();
        if (done->state() == job_state::cancelled)
            last_summary_ = "Cancelled: " + last_summary_;
        show_status(platform::cp1252_to_qstring(last_summary_));
        // The status line is too short for the reason; what could not be done is not left to
        // be read from its cut end. The message names the files, the first ten in full.
        if (const unwritten_files failures = done->failures(); !failures.empty()) {
            // A single failure is reported by the summary alone. With 12 failures the message
            // lists ten files and ends with "... and 2 more in the error log".
            std::string text = last_summary_;
            if (failures.size() > 1) {
                constexpr std::size_t named = 10;
                text += "\n";
                for (std::size_t i = 0; i < failures.size() && i < named; ++i)
                    text += "\n" + failures[i].path + ": " + failures[i].reason;
                if (failures.size() > named)
                    text += "\n... and " + std::to_string(failures.size() - named) +
                            " more in the error log";
            }
            platform::show_error(text);
        }
    }
    // The job is removed only now because done points into it; nothing below uses it.
    jobs.remove(id);
    fit_height_to_lines();
    setWindowTitle(caption_);
    EnableButtons();
    // Emitted last, with the caption and buttons restored and job_id_ at 0, so a listener can
    // start the next operation straight away.
    Q_EMIT OperationEnded();
}

void TDataUtility::show_status(const QString& text)
{
    StatusText->setText(text);
    fit_height_to_lines();
}

// Only ever makes the window taller; a shorter text later does not shrink it again.
void TDataUtility::fit_height_to_lines()
{
    // The boxes give up their spare room to the lines first; whatever a text of the window
    // still lacks at its width, the window adds, a few rounds at most (a taller window shares
    // its room among the rows anew), and never beyond its screen. The texts have their places
    // only once the window is shown.
    if (!isVisible())
        return;
    // resize() sets the height without the frame, so the frame is taken off the screen's room:
    // with 1040 available and a frame of 30, tallest is 1010.
    const int frame_height = frameGeometry().height() - height();
    const int tallest = screen() != nullptr
                            ? screen()->availableGeometry().height() - frame_height
                            : QWIDGETSIZE_MAX;
    for (int round = 0; round < 4 && height() < tallest; ++round) {
        // Applies pending layout changes first, otherwise the label sizes measured below would be
        // those from before the new text or the last resize.
        layout()->activate();
        // The largest shortfall counts, not the sum: if one label lacks 20 pixels and another 4,
        // the window grows by 20 and the next round measures again.
        int missing = 0;
        for (const QLabel* label : findChildren<QLabel*>())
            if (label->isVisibleTo(this) && label->hasHeightForWidth())
                missing = std::max(missing, label->heightForWidth(label->width()) - label->height());
        if (missing <= 0)
            return;
        resize(width(), std::min(height() + missing, tallest));
    }
}

// Goes through closeEvent like the window's own close button, so it is refused too while an
// operation runs.
void TDataUtility::ExitMIClick()
{
    close();
}

// Earlier calls of fit_height_to_lines returned at once because the window was not visible, so the
// first real fit happens here.
void TDataUtility::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fit_height_to_lines();
}

void TDataUtility::closeEvent(QCloseEvent* event)
{
    // An operation ends through Cancel first.
    if (Busy()) {
        // Ignoring the event keeps the window open and so also keeps WA_DeleteOnClose from
        // deleting it under a running job.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
