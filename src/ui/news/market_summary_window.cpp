#include "ui/news/market_summary_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "context/program_context.h"
#include "news/article.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/price_text.h"
#include "ui/common/cell_painter.h"
#include "ui/common/frame_placement.h"
#include "ui/common/text_view.h"
#include "ui/common/wrapped_text.h"

namespace summary_items = market_summary_item;

namespace {

constexpr int stock_column = 0;
constexpr int group_column = 1;
constexpr int move_column = 3;

// The window's least size, which the movers' columns may widen (fit_movers_grid).
constexpr int least_width = 620;
constexpr int least_height = 369;

// The longest texts the key, price and move columns usually hold; a longer key is whole in
// its tip.
const char* const usual_longest[] = {"^FTMC.NYS", "", "99999.99", "-99.99"};

const QStringList grid_headings = {QStringLiteral("Stock"), QStringLiteral("Group"),
                                   QStringLiteral("Last Price"), QStringLiteral("Move on Day")};

const QColor navy(0, 0, 128);
const QColor maroon(128, 0, 0);
const QColor dark_green(0, 128, 0);
const QColor lime(0, 255, 0);
const QColor red(255, 0, 0);


QColor line_colour(headline_colour c)
{
    switch (c) {
    case headline_colour::maroon: return maroon;
    case headline_colour::navy: return navy;
    case headline_colour::green: return dark_green;
    case headline_colour::black: break;
    }
    return Qt::black;
}

// The cell painting of the movers grid: every cell is painted over the grid's own drawing,
// its text at the cell's top-left corner, clipped to the cell.
class movers_cell_painter : public cell_painter {
public:
    explicit movers_cell_painter(QObject* parent)
        : cell_painter(parent, 0, Qt::AlignLeft | Qt::AlignTop)
    {
    }

protected:
    void choose(const QModelIndex& index, look& cell) const override
    {
        if (index.column() == move_column) {
            bool ok = false;
            const double move = cell.shown.toDouble(&ok);
            if (ok) {
                cell.fill = move >= 0 ? lime : red;
                cell.ink = move >= 0 ? Qt::black : Qt::white;
                cell.font.setBold(true);
                cell.shown = QString::number(move, 'f', 2);
            }
        } else {
            const QString group = index.sibling(index.row(), group_column).data().toString();
            cell.fill = mover_group_colour(platform::qstring_to_cp1252(group));
        }
    }
};

} // namespace

namespace {

const std::map<std::string, QColor>& group_colours()
{
    static const std::map<std::string, QColor> colours = {
        {"FTSE_100", QColor(167, 241, 163)},     {"FTSE_250", QColor(204, 247, 202)},
        {"FTSE_AIM", QColor(234, 252, 233)},     {"DOW_JONES", QColor(183, 189, 249)},
        {"NAS_100", QColor(223, 226, 253)},      {"EUROSTOXX_50", QColor(251, 238, 151)},
        {"DAX_30", QColor(253, 248, 208)}};
    return colours;
}

} // namespace

std::vector<std::string> mover_group_names()
{
    std::vector<std::string> names;
    for (const auto& [name, colour] : group_colours())
        names.push_back(name);
    return names;
}

QColor mover_group_colour(const std::string& market_subgroup)
{
    const auto& colours = group_colours();
    const auto it = colours.find(market_subgroup);
    return it != colours.end() ? it->second : QColor(Qt::white);
}

TMarketSummary::TMarketSummary(QWidget* parent, const program_context& context,
                               market_summary_owner& owner, rss_feed_timing feed_timing)
    : QMainWindow(parent, Qt::Window), main_(owner),
      summary_(std::make_unique<market_summary>(context.jobs(), owner.GetMarketMovers(),
                                                context.install_dir(), feed_timing))
{
    summary_->set_view(this);
    build_form();
    setWindowTitle(QStringLiteral("Market Summary ")
                   + platform::cp1252_to_qstring(platform::FormatDateTime("dd mmm yyyy", platform::Now())));
    ResetMoversGrid();
    fit_movers_grid();
    ClearMoversSelection();
    RenderHeadlines();
}

TMarketSummary::~TMarketSummary()
{
    // The feed ends while the window is whole: its last calls may still arrive meanwhile.
    summary_->shutdown();
    summary_->set_view(nullptr);
}

void TMarketSummary::build_form()
{
    setObjectName(QStringLiteral("MarketSummary"));
    // At least this, and as wide as the movers' columns and the headline buttons need
    // (fit_movers_grid).
    setMinimumSize(least_width, least_height);
    resize(least_width, least_height);

    auto* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status_panel_0 = new QLabel(QStringLiteral("Today's action on the Markets"), status);
    status_panel_0->setMinimumWidth(306);
    status_panel_1 = new QLabel(QStringLiteral("Article Selected : "), status);
    status_panel_1->setMinimumWidth(50);
    status->addWidget(status_panel_0);
    status->addWidget(status_panel_1, 1);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(4, 4, 4, 4);

    GroupBox1 = new QGroupBox(QStringLiteral("Movers"), central);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* left = new QVBoxLayout(GroupBox1);
    left->setContentsMargins(2, 2, 2, 2);
    MoversGrid = new QTableWidget(GroupBox1);
    MoversGrid->setObjectName(QStringLiteral("MoversGrid"));
    MoversGrid->setColumnCount(4);
    MoversGrid->setHorizontalHeaderLabels(grid_headings);
    MoversGrid->verticalHeader()->setVisible(false);
    MoversGrid->verticalHeader()->setDefaultSectionSize(18);
    MoversGrid->horizontalHeader()->setDefaultSectionSize(75);
    MoversGrid->horizontalHeader()->setStretchLastSection(true);
    MoversGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MoversGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MoversGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MoversGrid->setItemDelegate(new movers_cell_painter(MoversGrid));
    MoversGrid->viewport()->installEventFilter(this);
    left->addWidget(MoversGrid);
    columns->addWidget(GroupBox1, 0);

    GroupBox2 = new QGroupBox(QStringLiteral("Headlines"), central);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* right = new QVBoxLayout(GroupBox2);
    right->setContentsMargins(2, 2, 2, 2);
    NewsEdit = new QTextEdit(GroupBox2);
    NewsEdit->setObjectName(QStringLiteral("NewsEdit"));
    NewsEdit->setReadOnly(true);
    NewsEdit->setAcceptRichText(false);
    // A headline wraps at the box's edge rather than being cut there.
    NewsEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    NewsEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    NewsEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NewsEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    NewsEdit->viewport()->installEventFilter(this);
    right->addWidget(NewsEdit);
    // The path and the example line are there to be copied; a path wider than the line
    // breaks at its end rather than widen the window.
    FeedHintLabel = new wrapped_label(QString(), GroupBox2);
    FeedHintLabel->setObjectName(QStringLiteral("FeedHintLabel"));
    FeedHintLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FeedHintLabel->setText(platform::cp1252_to_qstring(no_feed_hint(summary_->sources_file())));
    right->addWidget(FeedHintLabel);
    columns->addWidget(GroupBox2, 1);

    // Two rows of two at the box's right: the box then leaves the movers their room on a
    // screen where the window stands beside the Data Capture window.
    auto* buttons = new QGridLayout;
    buttons->setColumnStretch(0, 1);
    int placed = 0;
    auto make_button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), GroupBox2);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(74, 25);
        buttons->addWidget(b, placed / 2, 1 + placed % 2);
        ++placed;
        return b;
    };
    ClearButton = make_button("ClearButton", "Clear");
    ResetButton = make_button("ResetButton", "Reset");
    ReloadButton = make_button("ReloadButton", "Reload");
    // One caption for each state of the feed, from the start on (show_feed_state).
    FeedButton = make_button("FeedButton", "Start Feed");
    right->addLayout(buttons);
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
    connect(ReloadButton, &QPushButton::clicked, this, [this] { ReloadButtonClick(); });
    connect(FeedButton, &QPushButton::clicked, this, [this] { FeedButtonClick(); });
    setCentralWidget(central);

    using T = TMarketSummary;
    QMenu* action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(summary_items::ActionMenu.qt());
    add_menu_item(action, summary_items::WhatisthisMI, QStringLiteral("What is this?"), this,
                  &T::WhatisthisMIClick);
    action->addSeparator();
    // The click itself is the inversion the handlers make: the item shows the feed's state.
    checkable_item(add_menu_item(action, summary_items::NewsFeedOnMI, QStringLiteral("News Feed On"), this,
                                 [this] {
                                     menu_item(summary_items::NewsFeedOnMI)->toggle();
                                     NewsFeedOnMIClick();
                                 }));
    add_menu_item(action, summary_items::ReloadNewsSourcesMI, QStringLiteral("Reload News Sources"), this,
                  &T::ReloadNewsSourcesMIClick);
    hidden_item(checkable_item(add_menu_item(action, summary_items::PauseNewsMI,
                                             QStringLiteral("Pause News Reader"), this, [this] {
                                                 menu_item(summary_items::PauseNewsMI)->toggle();
                                                 PauseNewsMIClick();
                                             })));
    add_menu_item(action, summary_items::ResetNewsReaderMI, QStringLiteral("Reset News Reader"), this,
                  &T::ResetNewsReaderMIClick);
    add_menu_item(action, summary_items::ClearNewsMI, QStringLiteral("Clear News"), this,
                  &T::ClearNewsMIClick);
    action->addSeparator();
    add_menu_item(action, summary_items::HideMI, QStringLiteral("Hide"), this, &T::HideMIClick);

    PopupMenu = new QMenu(NewsEdit);
    PopupMenu->setObjectName(summary_items::PopupMenu.qt());
    add_menu_item(PopupMenu, summary_items::OpenSourceURLPMI, QStringLiteral("Open Origin URL"), this,
                  &T::OpenSourceURLPMIClick);
    add_menu_item(PopupMenu, summary_items::OpenLink1PMI, QStringLiteral("Open Link 1"), this,
                  &T::OpenLink1PMIClick);
    add_menu_item(PopupMenu, summary_items::OpenLink2PMI, QStringLiteral("Open Link 2"), this,
                  &T::OpenLink2PMIClick);
    PopupMenu->addSeparator()->setVisible(false);
    hidden_item(add_menu_item(PopupMenu, summary_items::DeleteSelectedPMI, QStringLiteral("Delete Selected"),
                              this, &T::DeleteSelectedMIClick));
    hidden_item(add_menu_item(PopupMenu, summary_items::EditSelectedPMI, QStringLiteral("Edit Selected")));
    connect(NewsEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(NewsEdit->mapToGlobal(at)); });

    UpdateMoversTimer = new QTimer(this);
    UpdateMoversTimer->setSingleShot(true);
    connect(UpdateMoversTimer, &QTimer::timeout, this, [this] { UpdateMoversTimerTimer(); });
    schedule_movers_update();
    StallCheckTimer = new QTimer(this);
    StallCheckTimer->setInterval(60000);
    connect(StallCheckTimer, &QTimer::timeout, this, [this] { StallCheckTimerTimer(); });
    StallCheckTimer->start();
}

QAction* TMarketSummary::open_item(int which) const
{
    return menu_item(which == 0   ? summary_items::OpenSourceURLPMI
                     : which == 1 ? summary_items::OpenLink1PMI
                                  : summary_items::OpenLink2PMI);
}

QString TMarketSummary::selection_text() const
{
    return status_panel_1->text();
}

bool TMarketSummary::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MoversGrid->viewport()) {
        if (event->type() == QEvent::Wheel)
            return true;  // the wheel never scrolls the grid
        if (event->type() == QEvent::MouseButtonRelease)
            MoversGridMouseUp(static_cast<QMouseEvent*>(event));
    } else if (watched == NewsEdit->viewport() && event->type() == QEvent::MouseButtonPress) {
        NewsEditMouseDown(static_cast<QMouseEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMarketSummary::closeEvent(QCloseEvent* event)
{
    FormClose(this);
    event->accept();
}

void TMarketSummary::FormClose(QObject* Sender)
{
    if (Sender == nullptr || Sender == this) {
        hide();
        return;
    }
    shutting_down_ = true;
    UpdateMoversTimer->stop();
    StallCheckTimer->stop();
    summary_->shutdown();
    hide();
}

// --- movers --------------------------------------------------------------------------------

void TMarketSummary::schedule_movers_update()
{
    constexpr int minute_ms = 60000;
    constexpr int waiting_ms = 1000;
    UpdateMoversTimer->start(summary_->movers().empty() ? waiting_ms : minute_ms);
}

void TMarketSummary::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Hidden, the window takes no movers; shown, it takes those that came meanwhile at once.
    if (!shutting_down_)
        UpdateMoversTimer->start(0);
}

void TMarketSummary::UpdateMoversTimerTimer()
{
    UpdateMoversTimer->stop();
    if (!isVisible() || shutting_down_) {
        if (!shutting_down_)
            schedule_movers_update();
        return;
    }
    log_activity("Market Summary : price movers update : start");
    try {
        summary_->take_movers();
        FillMoversGrid();
        setWindowTitle(QStringLiteral("Market Summary : Price Movers Update - ")
                       + platform::cp1252_to_qstring(platform::FormatDateTime("hh:mm", platform::Now())));
        log_activity("Market Summary : price movers update : finish");
    } catch (...) {
        log_error("Error loading price movers in Market Summary");
        log_activity("Market Summary : price movers : finish - error");
    }
    schedule_movers_update();
}

void TMarketSummary::ResetMoversGrid()
{
    MoversGrid->clearContents();
    MoversGrid->setColumnCount(4);
    MoversGrid->setHorizontalHeaderLabels(grid_headings);
    MoversGrid->setRowCount(1);
    for (int c = 0; c < 4; ++c)
        MoversGrid->setItem(0, c, new QTableWidgetItem(QString()));
}

void TMarketSummary::FillMoversGrid()
{
    // Between midnight and the new day's first prices the list is of the last trading day:
    // the box says which.
    const platform::TDateTime day = summary_->movers_day();
    GroupBox1->setTitle(day == 0 || day == platform::Date()
                            ? QStringLiteral("Movers")
                            : QStringLiteral("Movers of ") +
                                  platform::cp1252_to_qstring(platform::FormatDateTime("ddd dd mmm yyyy", day)));
    const std::vector<mover>& movers = summary_->movers();
    if (movers.empty()) {
        ResetMoversGrid();
    } else {
        MoversGrid->setUpdatesEnabled(false);
        MoversGrid->clearContents();
        MoversGrid->setColumnCount(4);
        MoversGrid->setRowCount(static_cast<int>(movers.size()));
        MoversGrid->setHorizontalHeaderLabels(grid_headings);
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const mover& m = movers[i];
            const int row = static_cast<int>(i);
            auto* key = new QTableWidgetItem(platform::cp1252_to_qstring(dotted_name(m)));
            key->setToolTip(key->text());  // a long key is cut by its column
            MoversGrid->setItem(row, 0, key);
            MoversGrid->setItem(row, 1, new QTableWidgetItem(platform::cp1252_to_qstring(m.market_subgroup)));
            MoversGrid->setItem(row, 2, new QTableWidgetItem(platform::cp1252_to_qstring(price_text(m.last_price))));
            MoversGrid->setItem(row, 3,
                                new QTableWidgetItem(platform::cp1252_to_qstring(news_number_text(m.day_change_percent, 15))));
        }
        fit_movers_grid();
        // Keys longer than the column (an index's or an exchange's) stay readable.
        MoversGrid->setUpdatesEnabled(true);
    }
    ClearMoversSelection();
}

void TMarketSummary::fit_movers_grid()
{
    // Every heading and text whole: each column as wide as its heading and its longest text
    // (a subgroup's name such as EUROSTOXX_50 among them, the move drawn bold with two
    // decimals), and the grid as wide as its columns beside the scroll bar, so that neither
    // the last column nor the bar is cut by the box.
    const QFontMetrics heading_metrics(MoversGrid->horizontalHeader()->font());
    const int heading_margin =
        2 * MoversGrid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                             MoversGrid->horizontalHeader()) + 4;
    QFont bold = MoversGrid->font();
    bold.setBold(true);
    const QFontMetrics metrics(MoversGrid->font());
    const QFontMetrics bold_metrics(bold);
    constexpr int cell_room = 6;  // the text's start and a little room past its end
    const int least_widths[] = {70, 70, 70, 90};
    int width = MoversGrid->verticalScrollBar()->sizeHint().width() + 2 * MoversGrid->frameWidth();
    for (int c = 0; c < MoversGrid->columnCount(); ++c) {
        int needed = std::max(least_widths[c], heading_metrics.horizontalAdvance(grid_headings[c]) +
                                                   heading_margin);
        if (c == group_column)
            for (const std::string& group : mover_group_names())
                needed = std::max(needed, metrics.horizontalAdvance(platform::cp1252_to_qstring(group)) +
                                              cell_room);
        if (c != group_column)
            needed = std::max(needed, (c == move_column ? bold_metrics : metrics)
                                              .horizontalAdvance(QLatin1String(usual_longest[c])) +
                                          cell_room);
        for (int r = 0; r < MoversGrid->rowCount() && c != stock_column; ++r) {
            const QTableWidgetItem* item = MoversGrid->item(r, c);
            if (item == nullptr || item->text().isEmpty())
                continue;
            bool number = false;
            const double move = item->text().toDouble(&number);
            const int text = c == move_column && number
                                 ? bold_metrics.horizontalAdvance(QString::number(move, 'f', 2))
                                 : metrics.horizontalAdvance(item->text());
            needed = std::max(needed, text + cell_room);
        }
        MoversGrid->setColumnWidth(c, needed);
        width += needed;
    }
    MoversGrid->setMinimumWidth(width);
    // The window holds the grid beside the headlines' buttons.
    setMinimumWidth(std::max(least_width, minimumSizeHint().width()));
}

void TMarketSummary::ClearMoversSelection()
{
    MoversGrid->clearSelection();
    MoversGrid->setCurrentItem(nullptr);
}

void TMarketSummary::MoversGridMouseUp(QMouseEvent* event)
{
    try {
        const QModelIndex cell = MoversGrid->indexAt(event->position().toPoint());
        if (cell.isValid() && cell.row() < static_cast<int>(summary_->movers().size())) {
            const QTableWidgetItem* key = MoversGrid->item(cell.row(), stock_column);
            if (key && !key->text().isEmpty())
                main_.OpenChart(platform::qstring_to_cp1252(key->text()));
        }
        ClearMoversSelection();
    } catch (...) {
        log_error("Market Summary : open stock chart failed");
    }
}

void TMarketSummary::WhatisthisMIClick()
{
    QDialog* view = show_text_view(
        this, QStringLiteral("Market Summary"),
        QStringLiteral("The market summary window shows the most actively moving stocks of the "
                       "day, along with the general financial news headlines. Absolute "
                       "direction of the move is indicated by red or green; movements are "
                       "quoted in percentages.\n\nUse the market summary window as a basis for "
                       "further enquiry into the days events."),
        350, 180);
    show_window_in_corner(*view, screen_corner::top_left);
}

void TMarketSummary::HideMIClick()
{
    close();
}

// --- headlines -----------------------------------------------------------------------------

void TMarketSummary::LoadNewsSources()
{
    summary_->load_news_sources();
}

void TMarketSummary::RenderHeadlines()
{
    headline_list& headlines = summary_->headlines();
    std::lock_guard guard(headlines.section());
    const std::vector<news_article> list = headlines.snapshot();
    headline_starts.clear();
    FeedHintLabel->setVisible(summary_->sources().empty());
    NewsEdit->setUpdatesEnabled(false);
    NewsEdit->clear();
    if (list.empty()) {
        NewsEdit->setPlainText(
            platform::cp1252_to_qstring(summary_->empty_headlines_text(how_to_switch_on())));
        NewsEdit->setUpdatesEnabled(true);
        return;
    }
    QTextCursor cursor(NewsEdit->document());
    cursor.movePosition(QTextCursor::End);
    bool first_line = true;
    auto add_line = [&](const QString& text, const QColor& colour) {
        if (!first_line)
            cursor.insertBlock();
        first_line = false;
        QTextCharFormat format;
        format.setForeground(colour);
        // Plain text: a title is never read as markup.
        cursor.insertText(text, format);
    };
    headline_starts.reserve(list.size());
    for (const news_article& h : list) {
        add_line(QStringLiteral(" "), Qt::black);
        headline_starts.push_back(cursor.position() + 1);
        for (const headline_line& line : headline_lines(h))
            add_line(platform::cp1252_to_qstring(line.text), line_colour(line.colour));
    }
    NewsEdit->setTextCursor(cursor);
    NewsEdit->ensureCursorVisible();
    NewsEdit->setUpdatesEnabled(true);
}

void TMarketSummary::NewsUpdateFinished()
{
    try {
        RenderHeadlines();
        setWindowTitle(QStringLiteral("Market Summary : RSS Update - ")
                       + platform::cp1252_to_qstring(platform::FormatDateTime("hh:mm", platform::Now())));
        show_feed_report();
        log_activity("Market Summary : news update : finish - OK");
    } catch (...) {
        log_activity("Market Summary : news update : finish - error");
    }
}

void TMarketSummary::show_feed_report()
{
    // An address can be a page wide: the panel shows what fits, the tip the whole report.
    const QString report = summary_->feed_report().empty()
                               ? QStringLiteral("Today's action on the Markets")
                               : platform::cp1252_to_qstring(summary_->feed_report());
    const int width = std::max(status_panel_0->width(), status_panel_0->minimumWidth());
    status_panel_0->setText(status_panel_0->fontMetrics().elidedText(report, Qt::ElideMiddle, width));
    status_panel_0->setToolTip(report);
}

void TMarketSummary::NewsFeedStopped()
{
    show_feed_state();
    RenderHeadlines();  // an empty box no longer says a feed is being read
}

void TMarketSummary::NewsEditMouseDown(QMouseEvent* event)
{
    const int caret = NewsEdit->cursorForPosition(event->position().toPoint()).position();
    std::lock_guard guard(summary_->headlines().section());
    int before = 0;
    for (int start : headline_starts) {
        if (start < caret)
            ++before;
    }
    const int selected = before - 1;
    summary_->select_headline(selected);
    if (selected == -1)
        status_panel_1->setText(QStringLiteral("No Article Selected"));
    else
        // Counted from 1, as the user counts the headlines in the box.
        status_panel_1->setText(QStringLiteral("Article Selected : %1 of %2")
                                    .arg(selected + 1)
                                    .arg(headline_starts.size()));
}

void TMarketSummary::OpenSourceURLPMIClick() { summary_->open_selected(headline_link::origin); }
void TMarketSummary::OpenLink1PMIClick() { summary_->open_selected(headline_link::link1); }
void TMarketSummary::OpenLink2PMIClick() { summary_->open_selected(headline_link::link2); }

void TMarketSummary::ClearNewsMIClick()
{
    std::lock_guard guard(summary_->headlines().section());
    try {
        NewsEdit->clear();
        summary_->clear_headlines();
        RenderHeadlines();
    } catch (...) {
        log_error("Market Summary : clear news");
    }
}

void TMarketSummary::DeleteSelectedMIClick()
{
    summary_->delete_selected();
    RenderHeadlines();
}

void TMarketSummary::show_feed_state()
{
    // The menu's check mark and the button's caption say the same, whichever control (or the
    // feed's own end) switched it.
    const bool on = summary_->feed_on();
    menu_item(summary_items::NewsFeedOnMI)->setChecked(on);
    menu_item(summary_items::PauseNewsMI)->setChecked(summary_->feed_paused());
    FeedButton->setText(on ? QStringLiteral("Stop Feed") : QStringLiteral("Start Feed"));
}

void TMarketSummary::switch_feed(feed_control control)
{
    switched_by_ = control;
    summary_->set_feed(!summary_->feed_on());
    show_feed_state();
    RenderHeadlines();
}

std::string TMarketSummary::how_to_switch_on() const
{
    // The control the user switched the feed with last, named as it reads now.
    if (switched_by_ == feed_control::menu)
        return "choose News Feed On in the Action menu";
    return "press " + platform::qstring_to_cp1252(FeedButton->text());
}

void TMarketSummary::FeedButtonClick()
{
    switch_feed(feed_control::button);
}

void TMarketSummary::ReloadNewsSourcesMIClick()
{
    summary_->reload();
    show_feed_state();
    RenderHeadlines();
}

void TMarketSummary::ReloadButtonClick()
{
    ReloadNewsSourcesMIClick();
}

void TMarketSummary::ResetNewsReaderMIClick()
{
    summary_->reset_reader();
    RenderHeadlines();
}

void TMarketSummary::ResetButtonClick()
{
    ResetNewsReaderMIClick();
}

void TMarketSummary::ClearButtonClick()
{
    ClearNewsMIClick();
}

void TMarketSummary::StallCheckTimerTimer()
{
    summary_->check_stall(platform::Now());
}

void TMarketSummary::PauseNewsMIClick()
{
    if (summary_->set_feed_paused(!summary_->feed_paused())) {
        const bool paused = summary_->feed_paused();
        menu_item(summary_items::PauseNewsMI)->setChecked(paused);
        for (int which = 0; which < 3; ++which)
            open_item(which)->setEnabled(paused);
    }
    RenderHeadlines();
}
