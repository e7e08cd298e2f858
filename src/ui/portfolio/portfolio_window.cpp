/*
 * Shows a user's portfolio as a table and passes button, menu and mouse commands to the
 * portfolio_view in core_, which holds the cells, selection, captions and menu states. After a
 * command, ShowView copies that state into the widgets, or show_selection repaints when a new pick
 * is all there is to show. Changes to the portfolio arrive through a listener that gathers them
 * into one queued PortfolioChanged. Timers refresh the figures, refill the list of users while
 * loading goes on and give the grid back the keyboard focus. The user's close just hides the
 * window; the owner's also detaches the core and stops the timers.
 */
#include "ui/portfolio/portfolio_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "context/program_context.h"
#include "platform/colour.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_form_owner.h"
#include "runtime/logs.h"
#include "text/file_text.h"
#include "ui/common/bitmap_print.h"
#include "ui/common/cell_painter.h"
#include "ui/common/frame_placement.h"
#include "ui/common/grid_popup.h"
#include "ui/common/qt_dialogs.h"
#include "ui/common/standard_icons.h"
#include "ui/common/text_view.h"
#include "ui/common/wrapped_text.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "ui/portfolio/portfolio_menu_items.h"
#include "ui/portfolio/trade_creator_window.h"
#include "ui/portfolio/trade_creator_owner.h"
#include "ui/portfolio/trade_dialogs.h"

namespace portfolio_items = portfolio_item;

namespace {

// Two colours stand for roles in the user's palette and are looked up there, so they follow the
// desktop's theme; any other is split into its red, green and blue parts.
QColor qcolour(platform::TColor c, const QPalette& palette)
{
    if (c == platform::clBtnFace)
        return palette.color(QPalette::Button);
    if (c == platform::clWindowText)
        return palette.color(QPalette::WindowText);
    return QColor(platform::red_of(c), platform::green_of(c), platform::blue_of(c));
}

// The cells in the colours the core gives them; the table row r shows the core's row r + 1.
class portfolio_cell_painter : public cell_painter {
public:
    portfolio_cell_painter(QObject* parent, const portfolio_view& view)
        : cell_painter(parent, 0, Qt::AlignLeft | Qt::AlignTop), view_(view)
    {
    }

protected:
    void choose(const QModelIndex& index, look& cell) const override
    {
        const portfolio_cell_style style = view_.cell_style(index.column(), index.row() + 1);
        // Read at each paint, so a changed palette shows at the next one.
        const QPalette palette = QApplication::palette();
        cell.fill = qcolour(style.fill, palette);
        cell.ink = qcolour(style.font, palette);
        cell.font.setBold(style.bold);
    }

private:
    // Asked again at each paint rather than copied, which is why a repaint alone is enough to show
    // a new selection.
    const portfolio_view& view_;
};

// Each column at least as wide as its heading and its widest cell, the cell as a selected
// row draws it (bold); never narrower than the width the view asks for.
void widen_columns_to_their_texts(QTableWidget& grid)
{
    // Measured in bold even for plain rows: a row turns bold when it is picked, and show_selection
    // repaints without measuring again.
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    QHeaderView* header = grid.horizontalHeader();
    const QFontMetrics headings(header->font());
    // The heading's margins and the sort arrow a clicked heading shows beside its text.
    const int heading_room =
        2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
        grid.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 4;
    for (int c = 0; c < grid.columnCount(); ++c) {
        int needed = 0;
        if (const QTableWidgetItem* heading = grid.horizontalHeaderItem(c))
            needed = headings.horizontalAdvance(heading->text()) + heading_room;
        // Every cell's text is measured, so the work grows with rows times columns each time
        // ShowView runs. A cell without an item is passed over.
        for (int r = 0; r < grid.rowCount(); ++r)
            if (const QTableWidgetItem* cell = grid.item(r, c))
                needed = std::max(needed, cells.horizontalAdvance(cell->text()) + 4);
        // Widens only: a column set to 60 whose texts need 75 becomes 75, while one set to 100
        // stays at 100.
        if (needed > grid.columnWidth(c))
            grid.setColumnWidth(c, needed);
    }
}

// Shown through QString::fromLatin1, so the text must keep to Latin-1 characters.
const char* const what_is_this =
    "The portfolio window provides a concise display and intuitive interface for the user's "
    "trading interests. Currently active open trades as well as historical trades may be "
    "inspected; alarms may be scrutinised, as can any broker accounts. Most importantly, from "
    "the portfolio form the user may access the vitally important Trade Creator form, which "
    "allows the construction of trades of arbitrary complexity and provides a visual "
    "indication as to the profitability of such.";

} // namespace

// core_ is given install_dir_ and temp_folder_, so the class must declare those two before it:
// members are initialised in the order of declaration, not of this list. The body then needs core_
// for the cell painter, the menu states and the first ShowView. The context is kept for the Trade
// Creators opened later.
TPortfolioForm::TPortfolioForm(QWidget* parent, const program_context& context,
                               portfolio_form_owner& owner, portfolio_form_timing timing)
    : QMainWindow(parent, Qt::Window),
      context_(context),
      install_dir_(context.install_dir()),
      temp_folder_(context.temp_folder()),
      core_(std::make_unique<portfolio_view>(owner, static_cast<portfolio_trading_dialogs&>(*this),
                                             context.jobs(), install_dir_, temp_folder_))
{
    setObjectName(QStringLiteral("PortfolioForm"));
    setWindowTitle(QStringLiteral("Portfolio"));
    // The portfolio changes on this window's thread only (portfolio.h); the view follows once
    // the command that changed it has returned, several changes followed once. A post to a
    // window already destroyed is dropped by Qt, and the core stops listening first.
    core_->set_change_listener([this](portfolio_change change) {
        // Noted before the early return below, so a trade added while a post is already waiting is
        // still valued when PortfolioChanged runs.
        if (change == portfolio_change::trade_added || change == portfolio_change::trade_executed)
            trades_added_ = true;
        // The first change sets the flag and posts; the next ones find it set and return. Three
        // changes made by one command thus give one post and one redraw.
        if (std::exchange(change_posted_, true))
            return;
        QMetaObject::invokeMethod(this, [this] { PortfolioChanged(); }, Qt::QueuedConnection);
    });
    resize(1017, 317);
    setMinimumWidth(1017);
    setMaximumWidth(1260);
    setMinimumHeight(200);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    build_buttons(central);
    outer->addWidget(ButtonPanel);
    // The files it names break at the line's end rather than widen the window.
    NoticeLabel = new wrapped_label(QString(), central);
    NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
    NoticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NoticeLabel->setStyleSheet(QStringLiteral("QLabel { color: #a00000; padding: 2px 6px; }"));
    NoticeLabel->hide();
    outer->addWidget(NoticeLabel);

    // This box, with its title and the table inside, is what PrintCurrentTableMIClick captures for
    // the printer.
    GridBox = new QGroupBox(QStringLiteral("Info"), central);
    auto* inner = new QVBoxLayout(GridBox);
    inner->setContentsMargins(2, 2, 2, 2);
    InfoGrid = new QTableWidget(GridBox);
    InfoGrid->setObjectName(QStringLiteral("InfoGrid"));
    InfoGrid->setToolTip(QStringLiteral("Your trading interests."));
    InfoGrid->verticalHeader()->hide();
    InfoGrid->verticalHeader()->setDefaultSectionSize(18);
    InfoGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    InfoGrid->horizontalHeader()->setSectionsClickable(true);
    // The cells are copies of the core's texts, and the next ShowView replaces them; an edit typed
    // here would have nowhere to go.
    InfoGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The core decides what is selected; the grid only shows it.
    InfoGrid->setSelectionMode(QAbstractItemView::NoSelection);
    InfoGrid->setFocusPolicy(Qt::StrongFocus);
    QFont small = InfoGrid->font();
    small.setPointSize(8);
    InfoGrid->setFont(small);
    // setItemDelegate does not take ownership, so the painter is made a child of the grid to be
    // deleted with it.
    InfoGrid->setItemDelegate(new portfolio_cell_painter(InfoGrid, *core_));
    // Mouse events of a scrolling Qt view go to its viewport, not to the view itself, so the
    // filter has to sit there. The positions it sees are then in the viewport's coordinates, as
    // indexAt and columnAt expect.
    InfoGrid->viewport()->installEventFilter(this);
    connect(InfoGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { InfoGridHeaderClick(column); });
    inner->addWidget(InfoGrid);
    outer->addWidget(GridBox, 1);
    setCentralWidget(central);

    StatusProfit = new QLabel(this);
    StatusProfit->setMinimumWidth(500);
    StatusPosition = new QLabel(this);
    StatusPosition->setMinimumWidth(200);
    statusBar()->addWidget(StatusProfit);
    statusBar()->addWidget(StatusPosition, 1);
    // Made visible by CheckForPortfolioTimerTimer for as long as refill_names asks to be called
    // again.
    StatusLoading = new QLabel(QStringLiteral("Loading portfolios..."), this);
    StatusLoading->setObjectName(QStringLiteral("StatusLoading"));
    StatusLoading->setToolTip(QStringLiteral(
        "The portfolios are read once the shares' last prices are in; the list fills as they come."));
    StatusLoading->hide();
    statusBar()->addPermanentWidget(StatusLoading);

    // The menu items must exist before ShowView runs below, because it sets their states, and the
    // pop-up menu before it is tied to the grid.
    build_menus();
    // The right button's press has picked the row under it, or none (eventFilter).
    connect_grid_popup(*InfoGrid, *PopupMenu, {});

    // The intervals come from the caller. The update and focus timers start here and run on; the
    // one for the list of users is started by its own handler while there is more to load.
    UpdateTimer = new QTimer(this);
    UpdateTimer->setInterval(timing.update);
    connect(UpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerTimer(); });
    CheckForPortfolioTimer = new QTimer(this);
    CheckForPortfolioTimer->setInterval(timing.check_for_portfolio);
    connect(CheckForPortfolioTimer, &QTimer::timeout, this, [this] { CheckForPortfolioTimerTimer(); });
    ResetTimer = new QTimer(this);
    ResetTimer->setInterval(timing.reset);
    connect(ResetTimer, &QTimer::timeout, this, [this] { ResetTimerTimer(); });
    UpdateTimer->start();
    ResetTimer->start();

    // Puts the core's first state on the screen, so the window has its captions, headings and
    // totals before a user is loaded.
    ShowView();
    // The list and the loading notice at once; the timer runs on while the loading does.
    CheckForPortfolioTimerTimer();
}

// The body runs while core_ and the window's other members still exist; they are destroyed after
// it.
TPortfolioForm::~TPortfolioForm()
{
    // No change is posted from here on.
    core_->forget_portfolio();
}

// Makes the panel with the list of users at the left and the tool buttons at the right. The caller
// adds ButtonPanel to the window's layout once this returns.
void TPortfolioForm::build_buttons(QWidget* central)
{
    ButtonPanel = new QWidget(central);
    ButtonPanel->setFixedHeight(61);
    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(4, 3, 4, 3);
    PfolioListBox = new QListWidget(ButtonPanel);
    PfolioListBox->setObjectName(QStringLiteral("PfolioListBox"));
    PfolioListBox->setFixedWidth(339);
    PfolioListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    row->addWidget(PfolioListBox, 0, Qt::AlignTop);
    // The stretch takes up the spare width, which keeps the buttons together at the right edge
    // when the window is widened.
    row->addStretch(1);

    QStyle* look = style();
    // Each call appends its button to the row, so the order of the calls below is the order on the
    // screen. Name, caption and hint are read as Latin-1.
    auto button = [&](const char* name, const char* caption, const char* hint,
                      QStyle::StandardPixmap picture) {
        auto* b = new QToolButton(ButtonPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(standard_icon(*look, picture));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(91, 55);
        row->addWidget(b);
        return b;
    };
    LoadPortfolioBtn = button("LoadPortfolioBtn", "Load User", "Load selection",
                              QStyle::SP_DialogOpenButton);
    TradeHistoryBtn = button("TradeHistoryBtn", "Trades", "All trades made",
                             QStyle::SP_FileDialogDetailedView);
    AnalysisBtn = button("AnalysisBtn", "Analysis", "Probabilistic Predictors",
                         QStyle::SP_FileDialogContentsView);
    TradeBtn = button("TradeBtn", "Create Trade", "Trade Shares, CFDs, Options and Spread-Bets",
                      QStyle::SP_FileDialogNewFolder);
    AlarmBtn = button("AlarmBtn", "Alarms", "Check for any off-track trades",
                      QStyle::SP_MessageBoxWarning);
    AlarmBtn->setEnabled(false);
    QuitBtn = button("QuitBtn", "Hide", "", QStyle::SP_DialogCloseButton);
    connect(LoadPortfolioBtn, &QToolButton::clicked, this, [this] { LoadPortfolioBtnClick(); });
    connect(TradeHistoryBtn, &QToolButton::clicked, this, [this] { TradeHistoryBtnClick(); });
    connect(AnalysisBtn, &QToolButton::clicked, this, [this] { AnalysisBtnClick(); });
    connect(TradeBtn, &QToolButton::clicked, this, [this] { TradeBtnClick(); });
    connect(QuitBtn, &QToolButton::clicked, this, [this] { QuitBtnClick(); });
}

// Makes the menu bar's menu and the grid's pop-up menu, each item with its object name from
// portfolio_menu_items.h and, where it has one, its handler. The pointers are kept because
// apply_menu_states goes through them later.
void TPortfolioForm::build_menus()
{
    using T = TPortfolioForm;
    ActionMenu = menuBar()->addMenu(QStringLiteral("Action"));
    ActionMenu->setObjectName(portfolio_items::ActionMenu.qt());
    WhatisthisMI = add_menu_item(ActionMenu, portfolio_items::WhatisthisMI, QStringLiteral("What is this?"),
                                 this, &T::WhatisthisMIClick);
    ImportAnalyzerMI = add_menu_item(ActionMenu, portfolio_items::ImportAnalyzerMI,
                                     QStringLiteral("Import Analyzer"), this, &T::ImportAnalyzerMIClick);
    ActionMenu->addSeparator();
    // The same handler as the Hide button, so both ways of hiding behave alike.
    CloseMI = add_menu_item(ActionMenu, portfolio_items::CloseMI, QStringLiteral("Hide"), this, &T::QuitBtnClick);
    testemail1 = hidden_item(add_menu_item(ActionMenu, portfolio_items::testemail1,
                                           QStringLiteral("test email"), this, &T::testemail1Click));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(portfolio_items::PopupMenu.qt());
    InspectTradeMI = add_menu_item(PopupMenu, portfolio_items::InspectTradeMI, QStringLiteral("Inspect Trade"),
                                   this, &T::InspectSelectedTradeMIClick);
    EstimatePositionMI = add_menu_item(PopupMenu, portfolio_items::EstimatePositionMI,
                                       QStringLiteral("Estimate Position"), this,
                                       &T::EstimateOpenPositionsMIClick);
    CloseTradeMI = add_menu_item(PopupMenu, portfolio_items::CloseTradeMI, QStringLiteral("Close Trade"), this,
                                 &T::CloseTradeCompositeMIClick);
    DeleteTradeMI = add_menu_item(PopupMenu, portfolio_items::DeleteTradeMI, QStringLiteral("Delete Trade"),
                                  this, &T::DeleteTradePMIClick);
    PopupMenu->addSeparator();
    ShowReportMI = add_menu_item(PopupMenu, portfolio_items::ShowReportMI,
                                 QStringLiteral("Show Analyzer Report"), this, &T::ShowReportMIClick);
    ExportAnalyzerMI = add_menu_item(PopupMenu, portfolio_items::ExportAnalyzerMI,
                                     QStringLiteral("Export Analyzer"), this, &T::ExportAnalyzerMIClick);
    RemoveAnalyzerMI = add_menu_item(PopupMenu, portfolio_items::RemoveAnalyzerMI,
                                     QStringLiteral("Remove Analyzer"), this, &T::RemoveAnalyzerMIClick);
    PopupMenu->addSeparator();
    // Disabled in every view: there is no alarm to delete from here.
    DeleteAlarmMI = add_menu_item(PopupMenu, portfolio_items::DeleteAlarmMI, QStringLiteral("Delete Alarm"));
    PopupMenu->addSeparator();
    PrintCurrentTableMI = add_menu_item(PopupMenu, portfolio_items::PrintCurrentTableMI,
                                        QStringLiteral("Print Current Table"), this,
                                        &T::PrintCurrentTableMIClick);
    PopupMenu->addSeparator();
    CreateAccountMI = hidden_item(add_menu_item(PopupMenu, portfolio_items::CreateAccountMI,
                                                QStringLiteral("Create Account"), this,
                                                &T::CreateAccountMIClick));
    SetDefaultAccountMI = hidden_item(add_menu_item(PopupMenu, portfolio_items::SetDefaultAccountMI,
                                                    QStringLiteral("Set Default Account"), this,
                                                    &T::SetDefaultAccountPMIClick));
    PhoneBrokerMI = hidden_item(
        add_menu_item(PopupMenu, portfolio_items::PhoneBrokerMI, QStringLiteral("Phone Broker")));
    // The states come from the core from the start; ShowView sets them again after each command.
    apply_menu_states();
}

// The core decides which commands fit the present view, and this copies its answer onto the items.
// A new item in portfolio_menu_states takes effect only once it has a line here.
void TPortfolioForm::apply_menu_states()
{
    const portfolio_menu_states& s = core_->menu_states();
    InspectTradeMI->setEnabled(s.inspect_trade);
    EstimatePositionMI->setEnabled(s.estimate_position);
    CloseTradeMI->setEnabled(s.close_trade);
    DeleteTradeMI->setEnabled(s.delete_trade);
    ShowReportMI->setEnabled(s.show_report);
    ExportAnalyzerMI->setEnabled(s.export_analyzer);
    RemoveAnalyzerMI->setEnabled(s.remove_analyzer);
    DeleteAlarmMI->setEnabled(s.delete_alarm);
    CreateAccountMI->setEnabled(s.create_account);
    SetDefaultAccountMI->setEnabled(s.set_default_account);
    PhoneBrokerMI->setEnabled(s.phone_broker);
}

// Rebuilds the whole window from the core: captions, table, totals, menu states, notices and
// selection. It changes nothing in the core, so it can be called after any command, even one that
// did nothing.
void TPortfolioForm::ShowView()
{
    const portfolio_view& view = *core_;
    setWindowTitle(platform::cp1252_to_qstring(view.caption()));
    GridBox->setTitle(platform::cp1252_to_qstring(view.group_caption()));
    const int columns = view.column_count();
    // The core counts its heading row, the table does not: a core with 5 rows gives 4 table rows,
    // and the core's row 0 goes into the horizontal header.
    const int rows = view.row_count() - 1;
    // Painting is held back until the table is complete, so the user does not see it emptied and
    // filled again.
    InfoGrid->setUpdatesEnabled(false);
    InfoGrid->clearContents();
    InfoGrid->setColumnCount(columns);
    InfoGrid->setRowCount(rows);
    QStringList headings;
    for (int c = 0; c < columns; ++c)
        headings << platform::cp1252_to_qstring(view.cell(c, 0));
    InfoGrid->setHorizontalHeaderLabels(headings);
    // The view may give fewer widths than it has columns; the remaining columns keep the width
    // they have.
    const auto& widths = view.column_widths();
    for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c)
        InfoGrid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // setItem takes ownership of the new item, and clearContents above has deleted the old ones.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            InfoGrid->setItem(r, c, new QTableWidgetItem(platform::cp1252_to_qstring(view.cell(c, r + 1))));
    // Has to come after both the widths and the cells are set, as it compares the one with the
    // other.
    widen_columns_to_their_texts(*InfoGrid);
    InfoGrid->setUpdatesEnabled(true);
    StatusProfit->setText(platform::cp1252_to_qstring(view.profit_text()));
    StatusPosition->setText(platform::cp1252_to_qstring(view.position_text()));
    // The shares left out of the total, whole even where the panel is narrow.
    StatusPosition->setToolTip(StatusPosition->text());
    apply_menu_states();
    show_notices();
    show_selection();
}

// Puts each notice on a line of its own. With no notices the label is hidden and takes no room
// above the table.
void TPortfolioForm::show_notices()
{
    QStringList lines;
    for (const std::string& notice : core_->notices())
        lines << platform::cp1252_to_qstring(notice);
    NoticeLabel->setText(lines.join(QLatin1Char('\n')));
    NoticeLabel->setVisible(!lines.isEmpty());
}

// Enough where the texts stay the same: the painter asks the core for each visible cell's colours
// and weight again. Much cheaper than ShowView, which makes every item anew.
void TPortfolioForm::show_selection()
{
    InfoGrid->viewport()->update();
}

// ---- buttons ----------------------------------------------------------------------------------

void TPortfolioForm::LoadPortfolioBtnClick()
{
    const auto picked = PfolioListBox->selectedItems();
    if (picked.isEmpty() || picked.front()->text().isEmpty()) {
        // An empty list has two explanations, portfolios still loading or none made yet, and each
        // calls for a different step from the user; a filled list means that just the pick is
        // missing.
        const QString why =
            PfolioListBox->count() == 0
                ? (core_->loading() ? QStringLiteral("No user is listed yet: the portfolios are "
                                                     "still loading. Pick a user once listed, "
                                                     "then press Load User.")
                                    : QStringLiteral("No user is listed: make a portfolio "
                                                     "with the main window's New Portfolio, "
                                                     "then pick its user and press Load User."))
                : QStringLiteral("No user is picked: click a user's name in the list, then "
                                 "press Load User.");
        platform::show_message(platform::qstring_to_cp1252(why));
        return;
    }
    // The list shows names converted from cp1252, so the name is converted back before the core
    // looks for it.
    core_->load_user(platform::qstring_to_cp1252(picked.front()->text()));
    ShowView();
}

// Like the other buttons that switch views: the core changes what it shows, and ShowView then
// brings the table, captions and menu states into line.
void TPortfolioForm::TradeHistoryBtnClick()
{
    core_->show_trading_history();
    ShowView();
}

void TPortfolioForm::AnalysisBtnClick()
{
    core_->show_analysis();
    ShowView();
}

void TPortfolioForm::BrokerInfoBtnClick()
{
    core_->show_broker_accounts();
    ShowView();
}

// Nothing is redrawn here; a trade that is added reaches the window through the change listener.
void TPortfolioForm::TradeBtnClick()
{
    core_->create_trade();
}

// Names the window itself as the sender, which FormClose takes as a wish to hide and not as the
// owner's close.
void TPortfolioForm::QuitBtnClick()
{
    FormClose(this);
}

// ---- menus ------------------------------------------------------------------------------------

void TPortfolioForm::WhatisthisMIClick()
{
    QDialog* view = show_text_view(this, QStringLiteral("Portfolio"),
                                   QString::fromLatin1(what_is_this), 400, 175);
    show_window_in_corner(*view, screen_corner::bottom_right);
}

void TPortfolioForm::ImportAnalyzerMIClick()
{
    if (core_->current_portfolio() == nullptr) {
        core_->import_analyzers({});  // tells the user why nothing happens
        return;
    }
    // Before the file is asked for: analysers that could not be saved are not imported.
    if (!core_->current_portfolio()->refuse_change("Import Analyzer").empty())
        return;
    const std::string path = platform::current_dialogs().open_file(
        "Import Analyzer", core_->import_folder(), "Analyzer files (*.anl)");
    // An empty path means that no file was chosen, and nothing is imported.
    if (path.empty())
        return;
    core_->import_analyzers(path);
}

void TPortfolioForm::testemail1Click()
{
    // The item waits while the mail is being sent, as a window's command does while its job
    // runs.
    if (core_->send_test_email(platform::Now(), [this](job&) { testemail1->setEnabled(true); }) != 0)
        testemail1->setEnabled(false);
}

void TPortfolioForm::InspectSelectedTradeMIClick()
{
    core_->inspect_trade();
}

// The table is redrawn before the message appears, so the figures behind it are already the new
// ones. An empty estimate brings no message.
void TPortfolioForm::EstimateOpenPositionsMIClick()
{
    const std::string estimate = core_->estimate_position();
    ShowView();
    if (!estimate.empty())
        platform::show_message(estimate);
}

void TPortfolioForm::CloseTradeCompositeMIClick()
{
    core_->close_trade();
    ShowView();
}

void TPortfolioForm::DeleteTradePMIClick()
{
    core_->delete_trade();
    ShowView();
}

void TPortfolioForm::ShowReportMIClick()
{
    // An empty path or a missing file is explained to the user in a message and ends the method;
    // what goes wrong beyond that is thrown and ends in the log.
    try {
        const std::string path = core_->report_path();
        if (path.empty()) {
            platform::show_message("Select an analyser's row in the Predictive Analysis view, "
                                   "then choose Show Analyzer Report.");
            return;
        }
        // With an error code is_regular_file does not throw: a path that cannot be examined counts
        // as having no report, and the user gets the message below.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            // Analysers write no report of their own: one is a text file put in their place.
            platform::show_message("There is no report for this analyser: its report would be "
                                   "the text file " + path + ", and there is none. Its figures "
                                   "are in the Predictive Analysis view and on the stock chart; "
                                   "Export Analyzer saves them to a file.");
            return;
        }
        // Someone else's text file: read as every outside file is.
        const outside_file report = read_outside_file(path);
        // Thrown to reach the handler at the end, so an unreadable file and any other failure are
        // logged in one place.
        if (!report.read())
            throw std::runtime_error("unreadable report " + path);
        QDialog* view = show_text_view(this, QStringLiteral("Analyzer Report"),
                                       platform::cp1252_to_qstring(report.text), 400, 300);
        QFont fixed(QStringLiteral("Courier"), 6);
        // Where Courier is not installed, the hint has Qt choose another fixed-width font, which
        // keeps the report's characters lined up.
        fixed.setStyleHint(QFont::Monospace);
        for (QWidget* child : view->findChildren<QWidget*>())
            child->setFont(fixed);
        show_window_in_corner(*view, screen_corner::bottom_right);
        // Reached only once the report is on the screen; the early returns above leave the user's
        // row selected.
        core_->clear_selection();
        show_selection();
    } catch (const std::exception&) {
        log_error("A report for this analysis is unavailable");
    }
}

void TPortfolioForm::ExportAnalyzerMIClick()
{
    // True means that there was nothing to export and the user has been told, so the file dialog
    // is not opened in vain.
    if (core_->tell_nothing_picked(portfolio_view_mode::predictive_analysis, "Export Analyzer"))
        return;
    // The folder to start in comes from the core, which is handed the user's documents folder to
    // work it out.
    const std::string path = platform::current_dialogs().save_file(
        "Export Analyzer", core_->export_folder(platform::user_documents_folder()), "");
    if (path.empty())
        return;
    core_->export_analyzer(path);
    show_selection();
}

void TPortfolioForm::RemoveAnalyzerMIClick()
{
    // The core drops the analyser first, so the creators told below look at candidates that no
    // longer include it.
    core_->remove_analyzer();
    // Open Trade Creators drop it from their candidates.
    for (TTradeCreator* creator : findChildren<TTradeCreator*>())
        creator->AnalyzersChanged();
    ShowView();
}

void TPortfolioForm::PrintCurrentTableMIClick()
{
    // Prints a picture of the group box as it stands on the screen, so rows that are scrolled out
    // of sight are not on the page. A failure is logged and the window goes on.
    try {
        const portfolio* current = core_->current_portfolio();
        // Without a loaded portfolio the title is the bare word, since there is no user name to
        // add.
        const std::string title =
            current != nullptr ? "Portfolio : " + current->get_user_name() : "Portfolio";
        // No picture means no printing; otherwise the picture is kept until print_bitmap has
        // returned.
        const auto picture = capture_group_box(this, GridBox);
        if (picture)
            print_bitmap(picture.get(), title, 1);
    } catch (const std::exception&) {
        log_error("Portfolio Form : could not print table");
    }
}

void TPortfolioForm::CreateAccountMIClick()
{
    core_->create_account();
}

void TPortfolioForm::SetDefaultAccountPMIClick()
{
    // Only the selection is repainted afterwards, not the whole table.
    core_->set_default_account();
    show_selection();
}

// ---- timers -----------------------------------------------------------------------------------

void TPortfolioForm::RefreshShownPortfolio()
{
    // Runs from a timer and from a queued call, where no caller could handle an exception and Qt
    // does not support one passing through its event loop. A failed refresh is therefore logged,
    // and the table stays as last drawn.
    try {
        core_->refresh_view(true);
        // The totals come before ShowView, which reads the profit and position texts for the
        // status bar; the other way round they would lag one refresh behind the table.
        core_->update_status_totals();
        ShowView();
    } catch (const std::exception& e) {
        log_error(std::string("Portfolio Form : refresh failed : ") + e.what());
    }
}

// The timer rests during the refresh, so the interval counts from its end: with 10 seconds set and
// a refresh that takes 3, refreshes begin about 13 seconds apart and cannot pile up. With no
// portfolio loaded the timer is left running and looks again at the next tick.
void TPortfolioForm::UpdateTimerTimer()
{
    if (core_->current_portfolio() == nullptr)
        return;
    UpdateTimer->stop();
    RefreshShownPortfolio();
    UpdateTimer->start();
}

void TPortfolioForm::PortfolioChanged()
{
    // Cleared first, so a change made while the refresh below runs posts a call of its own instead
    // of being lost.
    change_posted_ = false;
    // The call may have been posted before the owner closed the window or while a portfolio was
    // still loaded, so both are checked again here.
    if (closing_for_owner_ || core_->current_portfolio() == nullptr)
        return;
    // A new trade is valued at the prices held at once, not at the next capture.
    if (std::exchange(trades_added_, false))
        core_->value_trades_added();
    // Comes after the new trades are valued, so that the redraw already shows their values.
    RefreshShownPortfolio();
    // Open creators are found as children of this window; one opened under another parent would
    // not hear of the change.
    for (TTradeCreator* creator : findChildren<TTradeCreator*>())
        creator->AnalyzersChanged();
}

void TPortfolioForm::CheckForPortfolioTimerTimer()
{
    // Stopped first and started again at the end only if refill_names asked for it, so the polling
    // ends by itself once the portfolios are in.
    CheckForPortfolioTimer->stop();
    const bool again = core_->refill_names();
    QStringList names;
    for (const std::string& name : core_->portfolio_names())
        names << platform::cp1252_to_qstring(name);
    // A refill while the user is picking keeps the pick.
    const auto picked = PfolioListBox->selectedItems();
    // The pick is remembered by name, since a refill can move it to another row, and copied now
    // because clear deletes the items. A name that has gone from the list leaves nothing picked.
    const QString kept = picked.isEmpty() ? QString() : picked.front()->text();
    PfolioListBox->clear();
    PfolioListBox->addItems(names);
    if (!kept.isEmpty())
        for (QListWidgetItem* item : PfolioListBox->findItems(kept, Qt::MatchExactly))
            item->setSelected(true);
    // A refill can bring new notices, so they are shown here without waiting for the next
    // ShowView.
    show_notices();
    StatusLoading->setVisible(again);
    // Not started again once the owner is closing the window, even with loading unfinished.
    if (again && !closing_for_owner_)
        CheckForPortfolioTimer->start();
}

// For when the set of portfolios has changed after the polling ended. The list is refilled at
// once, and the timer is started whatever that refill answered, so at least one more follows an
// interval later.
void TPortfolioForm::PortfoliosChanged()
{
    if (closing_for_owner_)
        return;
    CheckForPortfolioTimerTimer();
    CheckForPortfolioTimer->start();
}

// Hands the keyboard focus back to the grid at each tick, from the list of users for instance.
// Nothing happens while the window is hidden.
void TPortfolioForm::ResetTimerTimer()
{
    if (!isVisible())
        return;
    // Active means this very window: while a dialog or a Trade Creator is in front, or the pop-up
    // menu is open, the focus is left where the user has it.
    if (QApplication::activeWindow() == this && PopupMenu->isHidden())
        InfoGrid->setFocus();
}

// ---- the grid ---------------------------------------------------------------------------------

void TPortfolioForm::InfoGridMouseUp(const QPoint& at)
{
    // A press on the first table row in column 2 reaches the core as (2, 1). One below the last
    // row in the same column goes as (2, -1), because 0 is the heading row and must not stand for
    // empty space. Right of the last column, columnAt gives -1 as well.
    const QModelIndex index = InfoGrid->indexAt(at);
    if (!index.isValid())
        core_->mouse_up(InfoGrid->columnAt(at.x()), -1);
    else
        core_->mouse_up(index.column(), index.row() + 1);
    show_selection();
}

// Headings are the core's row 0, so a click on column 3 goes as (3, 0). The whole view is redrawn,
// since a heading can change the order of the rows and not just the selection.
void TPortfolioForm::InfoGridHeaderClick(int column)
{
    core_->mouse_up(column, 0);
    ShowView();
}

bool TPortfolioForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == InfoGrid->viewport() && event->type() == QEvent::MouseButtonRelease)
        InfoGridMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A right button press picks the row before the pop-up menu opens.
    if (watched == InfoGrid->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        InfoGridMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The filter only looks on: the base class decides, so the grid still gets its mouse events
    // for scrolling and for the pop-up menu.
    return QMainWindow::eventFilter(watched, event);
}

// ---- trading windows and dialogs --------------------------------------------------------------

void TPortfolioForm::open_trade_creator(portfolio& entry)
{
    // The window passes itself along; open creators are later looked for among its children.
    OpenTradeCreator(this, context_, program_trade_creator_owner(), &entry);
}

void TPortfolioForm::inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy)
{
    // The creator is given a copy of the trade to work on. When no creator is returned, the copy
    // is still owned here and is freed on return.
    if (TTradeCreator* creator =
            OpenTradeCreator(this, context_, program_trade_creator_owner(), &entry))
        creator->ShowCompositeTrade(std::move(copy), 1);
}

close_trade_choice TPortfolioForm::close_trade(const std::string&,
                                               const std::vector<std::string>& shares)
{
    close_trade_request request;
    // When the user does not go through with it, a default close_trade_choice goes back and
    // nothing typed in the dialog is passed on.
    if (!ask_close_trade(this, request, shares))
        return {};
    // Filled by position, so the order here must follow the members of close_trade_choice.
    return {request.confirmed, request.use_estimated, request.bid, request.offer,
            request.quotes};
}

std::unique_ptr<broker_account> TPortfolioForm::new_account()
{
    return ask_new_broker_account(this, install_dir_);
}

// ---- closing ----------------------------------------------------------------------------------

void TPortfolioForm::FormClose(QObject* Sender)
{
    log_activity("Portfolio Closed");
    // A sender other than this window is its owner, closing for good. The window itself or a null
    // sender means hiding: the portfolio stays loaded and the timers run on, so the figures are
    // current when it is shown again.
    if (Sender != nullptr && Sender != this) {
        // Set before anything else: a change already posted is then ignored by PortfolioChanged,
        // the list's timer is not started again, and closeEvent lets a real close through.
        closing_for_owner_ = true;
        core_->forget_portfolio();
        CheckForPortfolioTimer->stop();
        UpdateTimer->stop();
        ResetTimer->stop();
    }
    // Done in both cases; the window is not destroyed here.
    hide();
}

void TPortfolioForm::closeEvent(QCloseEvent* event)
{
    // The close button of the frame comes here. Until the owner closes, FormClose hides the window
    // and the event is ignored, so that Qt does not close it; afterwards the base class handles
    // the close as usual.
    if (!closing_for_owner_) {
        FormClose(this);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
