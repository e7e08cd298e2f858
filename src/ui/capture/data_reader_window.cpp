#include "ui/capture/data_reader_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <mutex>

#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/source_factory.h"
#include "capture/source_presets.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "platform/data_path.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/price_text.h"
#include "ui/capture/create_file_price.h"
#include "ui/common/cell_painter.h"
#include "ui/common/standard_icons.h"
#include "ui/common/text_view.h"
#include "ui/capture/create_news_source.h"
#include "ui/capture/create_teletext_source.h"
#include "ui/capture/create_web_price_source.h"

namespace {

constexpr int type_column = 0;
constexpr int location_column = 1;
constexpr int status_column = 5;
constexpr int column_count = 6;

const QColor teletext_colour(215, 255, 235);
const QColor web_price_colour(198, 255, 226);
const QColor web_news_colour(220, 220, 237);
const QColor failed_fill(255, 205, 205);
const QColor failed_ink(128, 0, 0);

// A role of every cell of a row: true when the row's source's last update failed. The Type
// cell and the status cell then stand out, so a failure shows also at the window's narrowest.
constexpr int failed_role = Qt::UserRole + 1;

QString q(const std::string& s)
{
    return platform::cp1252_to_qstring(s);
}

QColor type_colour(const QString& type)
{
    if (type == QLatin1String("Teletext"))
        return teletext_colour;
    if (type == QLatin1String("Web Price"))
        return web_price_colour;
    if (type == QLatin1String("Web News"))
        return web_news_colour;
    return Qt::white;
}

QColor kind_colour(const std::string& kind)
{
    if (kind == teletext_kind)
        return teletext_colour;
    if (kind == web_price_kind)
        return web_price_colour;
    if (kind == web_news_kind)
        return web_news_colour;
    return Qt::white;
}

std::string clock_text(platform::TDateTime when)
{
    return platform::FormatDateTime("hh:nn:ss", when);
}

// What an OK update's text gave: "14 prices", "no price found", "3 articles"; "" when the
// receiver of the text did not say.
std::string yield_text(const capture_yield& yield)
{
    const auto counted = [&](const char* one, const char* many, const char* none) {
        if (yield.count <= 0)
            return std::string(none);
        return int_to_string(yield.count) + " " + (yield.count == 1 ? one : many);
    };
    switch (yield.what) {
    case capture_yield::unit::unknown: return {};
    case capture_yield::unit::prices: return counted("price", "prices", "no price found");
    case capture_yield::unit::articles: return counted("article", "articles", "no article found");
    }
    return {};
}

std::string status_text(const update_report& report)
{
    switch (report.outcome) {
    case update_report::state::none: return "not read yet";
    case update_report::state::ok:
        if (const std::string yielded = yield_text(report.yield); !yielded.empty())
            return "OK: " + yielded + ", " + clock_text(report.when);
        return "OK " + clock_text(report.when);
    case update_report::state::unchanged: return "unchanged " + clock_text(report.when);
    case update_report::state::failed:
        return "FAILED " + clock_text(report.when) + " : " + report.reason;
    }
    return {};
}

// The grid's cells: empty cells white; the selected row navy with bold white text; a failed
// status cell light red; every other cell in its row's kind colour with black text.
class source_cell_painter : public cell_painter {
public:
    explicit source_cell_painter(QObject* parent)
        : cell_painter(parent, 2, Qt::AlignLeft | Qt::AlignVCenter)
    {
    }

protected:
    // Web addresses begin alike ("http://127.0.0.1:1..."): a location shows its end.
    Qt::TextElideMode elide_mode(const QModelIndex& index) const override
    {
        return index.column() == location_column ? Qt::ElideLeft : Qt::ElideNone;
    }

    void choose(const QModelIndex& index, look& cell) const override
    {
        if (index.data(failed_role).toBool() &&
            (index.column() == type_column || index.column() == status_column)) {
            cell.fill = failed_fill;
            cell.ink = failed_ink;
            cell.font.setBold(true);
        } else {
            cell.fill = type_colour(index.sibling(index.row(), type_column).data().toString());
        }
    }
};

std::string installation_temp_folder()
{
    const std::string install = current_install_dir();
    return install.empty() ? std::string() : build_data_path(install, {"temp"});
}

bool european_region()
{
    const std::string region = current_region();
    return region == "UK" || region == "EU";
}

bool holds_teletext_source(data_reader& reader)
{
    std::lock_guard lock(reader.sources_lock());
    for (const auto& source : reader.sources())
        if (source_kind_name(*source) == teletext_kind)
            return true;
    return false;
}

} // namespace

std::string bytes_received_text(std::int64_t count)
{
    return "Bytes Received : " + std::to_string(count);
}

TDataReader::TDataReader(QWidget* owner, data_capture_owner* main,
                         stall_watchdog::clock_function clock, data_reader_waits timing)
    : QMainWindow(owner, Qt::Window), main_(main), waits_(timing),
      capture_(std::make_unique<data_reader>()),
      decoder_(installation_temp_folder(), default_decoder_path()), watchdog_(std::move(clock))
{
    build_form();
    capture_->load_start_sources();
    // The exporter starts where teletext is broadcast, and wherever the sources read pages
    // (the bundled configurations of every region read the demonstration pages).
    if (european_region() || holds_teletext_source(*capture_)) {
        std::lock_guard lock(capture_->sources_lock());
        decoder_.write_decoder_script(capture_->sources());
        decoder_.launch_decoder(decoder_.argument());
        decoder_.move_decoder_window(0, 0, 400, 365);
    }
    FillSourceGrid();
    set_capture_controls(false);
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::Monospace);
    BufferEdit->setFont(font);
    selected_row_ = 0;
    ClearGridSelection();
    capture_->set_status_handler([this] { ShowCaptureStatus(); });
}

TDataReader::~TDataReader()
{
    // The thread's status call must not reach a window being destroyed.
    capture_->set_status_handler({});
    capture_->end_capture();
}

void TDataReader::build_form()
{
    setObjectName(QStringLiteral("DataReader"));
    setWindowTitle(QStringLiteral("Data Capture"));
    setMinimumSize(370, 440);
    // Wider than the five columns need, so that the update status can be brought into view.
    setMaximumWidth(760);
    move(0, 241);
    resize(382, 478);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* top_panel = new QWidget(central);
    top_panel->setObjectName(QStringLiteral("TopPanel"));
    auto* buttons = new QHBoxLayout(top_panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto make_button = [&](const char* name, const QString& caption, QStyle::StandardPixmap glyph) {
        auto* button = new QToolButton(top_panel);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(standard_icon(*style(), glyph));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(65, 51);
        buttons->addWidget(button);
        return button;
    };
    StartBtn = make_button("StartBtn", QStringLiteral("Start"), QStyle::SP_MediaPlay);
    StopBtn = make_button("StopBtn", QStringLiteral("Stop"), QStyle::SP_MediaStop);
    buttons->addStretch(1);
    column->addWidget(top_panel);
    connect(StartBtn, &QToolButton::clicked, this, [this] { StartBtnClick(); });
    connect(StopBtn, &QToolButton::clicked, this, [this] { StopBtnClick(); });

    SourcesBox = new QGroupBox(QStringLiteral("Data Sources"), central);
    SourcesBox->setObjectName(QStringLiteral("DataSourcesBox"));
    auto* sources_layout = new QVBoxLayout(SourcesBox);
    sources_layout->setContentsMargins(2, 2, 2, 2);
    DataSourceGrid = new QTableWidget(SourcesBox);
    DataSourceGrid->setObjectName(QStringLiteral("DataSourceGrid"));
    DataSourceGrid->setColumnCount(column_count);
    DataSourceGrid->verticalHeader()->hide();
    DataSourceGrid->verticalHeader()->setDefaultSectionSize(18);
    DataSourceGrid->horizontalHeader()->setDefaultSectionSize(90);
    DataSourceGrid->horizontalHeader()->setSectionsClickable(true);
    DataSourceGrid->horizontalHeader()->setHighlightSections(false);
    DataSourceGrid->horizontalHeader()->setStretchLastSection(true);
    DataSourceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The window decides what is selected (never while capture runs).
    DataSourceGrid->setSelectionMode(QAbstractItemView::NoSelection);
    DataSourceGrid->setFocusPolicy(Qt::NoFocus);
    DataSourceGrid->setShowGrid(true);
    DataSourceGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DataSourceGrid->setItemDelegate(new source_cell_painter(DataSourceGrid));
    DataSourceGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    DataSourceGrid->viewport()->installEventFilter(this);
    connect(DataSourceGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        if (!StartBtn->isEnabled())
            return;
        selected_row_ = 0;
        ClearGridSelection();
    });
    sources_layout->addWidget(DataSourceGrid);
    column->addWidget(SourcesBox, 3);

    BufferBox = new QGroupBox(QStringLiteral("Current Buffer"), central);
    BufferBox->setObjectName(QStringLiteral("CurrentBufferBox"));
    auto* buffer_layout = new QVBoxLayout(BufferBox);
    buffer_layout->setContentsMargins(2, 2, 2, 2);
    BufferEdit = new QTextEdit(BufferBox);
    BufferEdit->setObjectName(QStringLiteral("BufferEdit"));
    BufferEdit->setReadOnly(true);
    BufferEdit->setAcceptRichText(false);
    BufferEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    buffer_layout->addWidget(BufferEdit);
    column->addWidget(BufferBox, 2);
    setCentralWidget(central);

    StatusText = new QLabel(QStringLiteral("Bytes Received :"), statusBar());
    StatusText->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusText, 1);

    build_menus();

    StallCheckTimer = new QTimer(this);
    StallCheckTimer->setObjectName(QStringLiteral("StallCheckTimer"));
    StallCheckTimer->setInterval(300000);
    connect(StallCheckTimer, &QTimer::timeout, this, [this] { StallCheckTimerTimer(); });
    StallCheckTimer->start();

    StopWaitTimer = new QTimer(this);
    StopWaitTimer->setObjectName(QStringLiteral("StopWaitTimer"));
    StopWaitTimer->setInterval(50);
    connect(StopWaitTimer, &QTimer::timeout, this, [this] { StopWaitTimerTimer(); });
}

void TDataReader::build_menus()
{
    Sources = menuBar()->addMenu(QStringLiteral("Edit"));
    Sources->setObjectName(QStringLiteral("Sources"));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             void (TDataReader::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };

    DefaultsMI = Sources->addMenu(QStringLiteral("Preset Configurations"));
    DefaultsMI->setObjectName(QStringLiteral("DefaultsMI"));
    TestMI = DefaultsMI->addMenu(QStringLiteral("By Provider"));
    TestMI->setObjectName(QStringLiteral("TestMI"));
    BBC2MI = item(TestMI, "BBC2MI", QStringLiteral("BBC2 CEEFAX"), &TDataReader::BBC2MIClick);
    C4MI = item(TestMI, "C4MI", QStringLiteral("C4 Teletext"), &TDataReader::C4MIClick);
    ARDMI = item(TestMI, "ARDMI", QStringLiteral("ZDF Videotext"), &TDataReader::ARDMIClick);
    Yahoo2MI = item(TestMI, "Yahoo2MI", QStringLiteral("Yahoo"), &TDataReader::Yahoo2MIClick);
    Yahoo1MI = item(TestMI, "Yahoo1MI", QStringLiteral("Yahoo"), &TDataReader::Yahoo1MIClick);
    Yahoo1MI->setVisible(false);
    LastConfigurationMI = item(DefaultsMI, "LastConfigurationMI",
                               QStringLiteral("Last Configuration"),
                               &TDataReader::LastConfigurationMIClick);
    BroadBandMI = item(DefaultsMI, "BroadBandMI", QStringLiteral("Internet BroadBand Modem (fast)"),
                       &TDataReader::BroadBandMIClick);
    BroadBandMI->setStatusTip(QStringLiteral("Always On modem; >128k download"));
    BroadBandMI->setVisible(false);
    DialupMI = item(DefaultsMI, "DialupMI", QStringLiteral("Internet Dial-Up Modem (slow)"),
                    &TDataReader::DialupMIClick);
    DialupMI->setStatusTip(QStringLiteral("<= 56k modem"));
    DialupMI->setVisible(false);
    DefaultsMI->addSeparator()->setObjectName(QStringLiteral("N4"));
    TeletextDialupMI = item(DefaultsMI, "TeletextDialupMI", QStringLiteral("Teletext + Dial-Up Modem"),
                            &TDataReader::TeletextDialupMIClick);
    TeletextDialupMI->setVisible(false);
    TeletextMI = item(DefaultsMI, "TeletextMI", QStringLiteral("Teletext Prices Only"),
                      &TDataReader::TeletextMIClick);
    TeletextMI->setStatusTip(QStringLiteral("Teletext ONLY"));
    TeletextMI->setVisible(false);
    WebNewsMI = item(DefaultsMI, "WebNewsMI", QStringLiteral("Web News Only"),
                     &TDataReader::WebNewsMIClick);
    WebNewsMI->setVisible(false);
    DefaultsMI->addSeparator()->setObjectName(QStringLiteral("N7"));
    Sources->addSeparator()->setObjectName(QStringLiteral("N3"));

    AddMI = Sources->addMenu(QStringLiteral("Add New Datasource"));
    AddMI->setObjectName(QStringLiteral("AddMI"));
    addTeletextSourceMI = item(AddMI, "addTeletextSourceMI", QStringLiteral("Teletext Source"),
                               &TDataReader::addTeletextSourceMIClick);
    addWebPriceSourceMI = item(AddMI, "addWebPriceSourceMI", QStringLiteral("Web Price Source"),
                               &TDataReader::addWebPriceSourceMIClick);
    addWebNewsSourceMI = item(AddMI, "addWebNewsSourceMI", QStringLiteral("Web News Source"),
                              &TDataReader::addWebNewsSourceMIClick);
    addWebNewsSourceMI->setEnabled(false);
    AddMI->addSeparator()->setObjectName(QStringLiteral("N2"));
    FileNewsSourceMI = item(AddMI, "FileNewsSourceMI", QStringLiteral("File News Source"),
                            &TDataReader::FileNewsSourceMIClick);
    FileNewsSourceMI->setEnabled(false);
    CreateFilePriceSourceMI = item(AddMI, "CreateFilePriceSourceMI", QStringLiteral("File Price Source"),
                                   &TDataReader::CreateFilePriceSourceMIClick);
    Sources->addSeparator()->setObjectName(QStringLiteral("N5"));
    WhatisthisMI = item(Sources, "WhatisthisMI", QStringLiteral("What is this?"),
                        &TDataReader::WhatisthisMIClick);
    Sources->addSeparator()->setObjectName(QStringLiteral("N6"));
    TestrestartMI = item(Sources, "TestrestartMI", QStringLiteral("Reset Data Capture"),
                         &TDataReader::TestrestartMIClick);
    HideMI = item(Sources, "HideMI", QStringLiteral("Hide"), &TDataReader::HideMIClick);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    DecreaseRefreshPMI = PopupMenu->addMenu(QStringLiteral("Increase Rate"));
    DecreaseRefreshPMI->setObjectName(QStringLiteral("DecreaseRefreshPMI"));
    IncreaseRefreshPMI = PopupMenu->addMenu(QStringLiteral("Decrease Rate"));
    IncreaseRefreshPMI->setObjectName(QStringLiteral("IncreaseRefreshPMI"));
    for (const int step : {30, 60, 120, 180}) {
        QAction* shorter = DecreaseRefreshPMI->addAction(QString::number(step));
        shorter->setObjectName(QStringLiteral("N%1PMI").arg(step));
        connect(shorter, &QAction::triggered, this, [this, step] { ShortenRate(step); });
        QAction* longer = IncreaseRefreshPMI->addAction(QString::number(step));
        longer->setObjectName(QStringLiteral("N") + QString::number(step) + QStringLiteral("2PMI"));
        connect(longer, &QAction::triggered, this, [this, step] { LengthenRate(step); });
    }
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    Delete2MI = PopupMenu->addAction(QStringLiteral("Delete"));
    Delete2MI->setObjectName(QStringLiteral("Delete2MI"));
    connect(Delete2MI, &QAction::triggered, this, [this] { Delete2MIClick(); });
    connect(DataSourceGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu->popup(DataSourceGrid->viewport()->mapToGlobal(at));
    });
}

void TDataReader::set_capture_controls(bool capture_on)
{
    StartBtn->setEnabled(!capture_on);
    StopBtn->setEnabled(capture_on);
    DefaultsMI->setEnabled(!capture_on);
    DefaultsMI->menuAction()->setEnabled(!capture_on);
    AddMI->menuAction()->setEnabled(!capture_on);
    Delete2MI->setEnabled(!capture_on);
    TestMI->menuAction()->setEnabled(!capture_on);
}

// ---- start and stop ------------------------------------------------------------------------

void TDataReader::StartBtnClick()
{
    try {
        if (capture_->source_count() == 0) {
            platform::show_message("Please select some sources first! Try again ...");
            return;
        }
        if (main_ == nullptr)
            return;
        set_capture_controls(true);
        main_->SetDataCaptureOn();
        ClearGridSelection();
        capture_->start_capture();
        main_->SetDataGatherButtons(false, true);
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : start : ") + e.what());
    }
}

void TDataReader::StopBtnClick()
{
    try {
        StopBtn->setEnabled(false);
        if (!capture_->try_stop_capture(waits_.stop)) {
            // The thread is busy with a source (a slow server): abort its request and wait
            // for the pass to end, saying so meanwhile.
            capture_->stop_capture_soon();
            stopping_ = true;
            StatusText->setText(QStringLiteral("Capture stopping ..."));
            StopWaitTimer->start();
            return;
        }
        finish_stop();
    } catch (const std::exception& e) {
        StopBtn->setEnabled(true);
        log_error(std::string("DataReader : stop : ") + e.what());
    }
}

void TDataReader::StopWaitTimerTimer()
{
    if (!stopping_ || !capture_->capture_halted())
        return;
    StopWaitTimer->stop();
    try {
        // The thread rests at its gate: the ordinary Stop now goes through at once.
        capture_->try_stop_capture(std::chrono::milliseconds(0));
        finish_stop();
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : stop : ") + e.what());
    }
}

void TDataReader::finish_stop()
{
    if (stopping_)
        StatusText->setText(
            QString::fromStdString(bytes_received_text(capture_->status().received_bytes)));
    stopping_ = false;
    StopWaitTimer->stop();
    set_capture_controls(false);
    if (main_ != nullptr) {
        main_->SetDataCaptureOff();
        main_->SetDataGatherButtons(true, false);
    }
}

void TDataReader::ShowCaptureStatus()
{
    try {
        const capture_status status = capture_->status();
        BufferEdit->setPlainText(q(status.buffer_text));
        if (isVisible())
            FillSourceGrid();
        if (!stopping_)
            StatusText->setText(QString::fromStdString(bytes_received_text(status.received_bytes)));
        QPalette palette = BufferEdit->palette();
        palette.setColor(QPalette::Base, kind_colour(status.last_kind));
        BufferEdit->setPalette(palette);
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : status : ") + e.what());
    }
}

// ---- the grid ------------------------------------------------------------------------------

void TDataReader::write_source_row(int row, const data_source& source)
{
    const std::string kind = source_kind_name(source);
    std::string type, location, third = " ";
    if (kind == teletext_kind) {
        const auto& teletext = static_cast<const teletext_source&>(source);
        type = "Teletext";
        location = teletext.get_channel();
        third = int_to_string(teletext.get_page());
    } else if (kind == web_price_kind) {
        type = "Web Price";
        location = static_cast<const web_price_source&>(source).get_base_url();
    } else if (kind == web_news_kind) {
        type = "Web News";
        location = static_cast<const web_news_source&>(source).get_base_url();
    } else if (kind == file_price_kind) {
        type = "File Price";
        location = static_cast<const file_source&>(source).get_filename();
    } else if (kind == file_news_kind) {
        type = "File News";
        location = static_cast<const file_source&>(source).get_filename();
    } else {
        type = "Unknown";
        location = source.get_identifier();
    }
    const update_report report = source.get_update_report();
    std::string status = status_text(report);
    const bool failed = report.outcome == update_report::state::failed;
    const bool read_ok = report.outcome == update_report::state::ok ||
                         report.outcome == update_report::state::unchanged;
    if (kind == teletext_kind && !read_ok && !decoder_.serves_channel(location))
        status = (decoder_.path().empty() ? std::string("no page exporter configured")
                                          : "no exporter for channel " + location) +
                 (failed ? " (" + status + ")" : std::string());
    else if (const std::string resting = source.resting_reason(platform::Now()); !resting.empty())
        status = "resting: " + resting;
    const std::string cells[column_count] = {type,
                                             location,
                                             third,
                                             int_to_string(source.get_update_rate()),
                                             short_number_text(source.get_due_factor()),
                                             status};
    for (int c = 0; c < column_count; ++c) {
        auto* cell = new QTableWidgetItem(q(cells[c]));
        cell->setData(failed_role, failed);
        // Every cell of a row tells how the source's last update went; the location of a
        // source that did not fail shows its whole address, which the cell may cut short.
        cell->setToolTip(q(c == location_column && !failed && location != status
                               ? location + "\n" + status
                               : status));
        DataSourceGrid->setItem(row, c, cell);
    }
}

void TDataReader::FillSourceGrid()
{
    ClearGridSelection();
    std::lock_guard lock(capture_->sources_lock());
    const source_list& sources = capture_->sources();
    if (sources.empty()) {
        ShowEmptyGrid();
        return;
    }
    set_grid_headings();
    DataSourceGrid->setRowCount(static_cast<int>(sources.size()));
    int row = 0;
    for (const auto& source : sources)
        write_source_row(row++, *source);
    set_column_widths({60, 110, 30, 80, 150, 240});
}

void TDataReader::set_grid_headings()
{
    DataSourceGrid->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Location"),
                                               QString(), QStringLiteral("Refresh(secs)"),
                                               QStringLiteral("Priority"),
                                               QStringLiteral("Last Update")});
}

void TDataReader::set_column_widths(const std::array<int, 6>& widths)
{
    // The widths are the least each column gets; the header and the short cells (type, page,
    // rate) are never cut off, whatever the font.
    // Bold: the selected row and a failed Type cell are drawn in bold.
    QFont bold = DataSourceGrid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QFontMetrics header_metrics(DataSourceGrid->horizontalHeader()->font());
    int columns = 0;
    for (int c = 0; c < column_count; ++c) {
        int width = widths[static_cast<std::size_t>(c)];
        if (const QTableWidgetItem* heading = DataSourceGrid->horizontalHeaderItem(c))
            width = std::max(width, header_metrics.horizontalAdvance(heading->text()) + 16);
        if (c == type_column || c == 2 || c == 3)
            for (int r = 0; r < DataSourceGrid->rowCount(); ++r)
                if (const QTableWidgetItem* item = DataSourceGrid->item(r, c))
                    width = std::max(width, metrics.horizontalAdvance(item->text()) + 8);
        DataSourceGrid->setColumnWidth(c, width);
        columns += width;
    }
    fit_width_to_columns(columns);
}

void TDataReader::fit_width_to_columns(int columns)
{
    // The last column says whether a source works: the window is never narrower than all the
    // columns side by side (it only grows here, so a width the user chose that shows them all
    // is kept). `columns` is the sum of the widths the columns asked for: the last column
    // stretches over whatever room the window gives it, and counting that would widen the
    // window again at every refill of the grid.
    const QMargins central = centralWidget()->layout()->contentsMargins();
    const QMargins box = SourcesBox->contentsMargins();
    const QMargins inside = SourcesBox->layout()->contentsMargins();
    const int needed = columns + DataSourceGrid->verticalScrollBar()->sizeHint().width()
                       + 2 * DataSourceGrid->frameWidth() + central.left() + central.right()
                       + box.left() + box.right() + inside.left() + inside.right()
                       + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (needed > maximumWidth())
        setMaximumWidth(needed);
    if (needed > width())
        resize(needed, height());
}

void TDataReader::ShowEmptyGrid()
{
    set_grid_headings();
    for (int r = 0; r < DataSourceGrid->rowCount(); ++r)
        for (int c = 0; c < column_count; ++c)
            DataSourceGrid->setItem(r, c, new QTableWidgetItem(QString()));
    set_column_widths({70, 160, 40, 80, 100, 150});
}

void TDataReader::ClearGridSelection()
{
    DataSourceGrid->clearSelection();
}

void TDataReader::select_grid_row(int row)
{
    const QModelIndex first = DataSourceGrid->model()->index(row, 0);
    const QModelIndex last = DataSourceGrid->model()->index(row, column_count - 1);
    DataSourceGrid->selectionModel()->select(QItemSelection(first, last),
                                             QItemSelectionModel::ClearAndSelect);
}

void TDataReader::DataSourceGridMouseUp(QMouseEvent* event)
{
    if (!StartBtn->isEnabled())
        return;
    const QModelIndex index = DataSourceGrid->indexAt(event->position().toPoint());
    if (!index.isValid()) {
        log_error("Data Grid : MouseToCell failed");
        return;
    }
    selected_row_ = index.row() + 1;
    const QTableWidgetItem* type = DataSourceGrid->item(index.row(), type_column);
    if (type != nullptr && !type->text().isEmpty())
        select_grid_row(index.row());
    else
        ClearGridSelection();
}

bool TDataReader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DataSourceGrid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            DataSourceGridMouseUp(mouse);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TDataReader::ShortenRate(int seconds)
{
    change_selected_rate(-seconds, "DataReader : could not increase update rate");
}

void TDataReader::LengthenRate(int seconds)
{
    change_selected_rate(seconds, "DataReader : could not decrease update rate");
}

void TDataReader::change_selected_rate(int change, const char* failure)
{
    try {
        const QTableWidgetItem* type = DataSourceGrid->item(selected_row_ - 1, type_column);
        if (capture_->source_count() == 0 || type == nullptr || type->text().isEmpty()) {
            ClearGridSelection();
            return;
        }
        {
            // The capture thread reorders the list while capture runs.
            std::lock_guard lock(capture_->sources_lock());
            source_list& sources = capture_->sources();
            if (selected_row_ >= 1 && selected_row_ <= static_cast<int>(sources.size())) {
                data_source& source = *sources[static_cast<std::size_t>(selected_row_ - 1)];
                int rate = source.get_update_rate() + change;
                // A shorter interval never goes under the floor; a longer one has no limit.
                if (change < 0)
                    rate = std::max(minimum_update_rate, rate);
                source.set_update_rate(rate);
            }
        }
        FillSourceGrid();
    } catch (...) {
        log_error(failure);
    }
    ClearGridSelection();
}

void TDataReader::Delete2MIClick()
{
    try {
        const QTableWidgetItem* type = DataSourceGrid->item(selected_row_ - 1, type_column);
        if (capture_->source_count() > 0 && type != nullptr && !type->text().isEmpty() &&
            selected_row_ >= 1 && capture_->delete_source(static_cast<std::size_t>(selected_row_ - 1)))
            FillSourceGrid();
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : could not delete source : ") + e.what());
    }
    ClearGridSelection();
}

// ---- adding sources ------------------------------------------------------------------------

// Shows the source's creation dialog modally; the source joins the list after a Create that
// went through and is destroyed otherwise.
template <class Dialog, class Source>
void TDataReader::add_through_dialog(std::unique_ptr<Source> source)
{
    bool result = false;
    {
        Dialog dialog(this, *source, result);
        dialog.exec();
    }
    if (result)
        capture_->add_source(std::move(source));
}

void TDataReader::addTeletextSourceMIClick()
{
    add_through_dialog<TCreateTeletextSource>(std::make_unique<teletext_source>());
}

void TDataReader::addWebPriceSourceMIClick()
{
    auto source = std::make_unique<web_price_source>();
    source->attach_reader(capture_.get());
    add_through_dialog<TCreateWebPriceSource>(std::move(source));
}

void TDataReader::addWebNewsSourceMIClick()
{
    auto source = std::make_unique<web_news_source>();
    source->attach_reader(capture_.get());
    add_through_dialog<TCreateWebNewsSource>(std::move(source));
}

void TDataReader::FileNewsSourceMIClick()
{
    add_through_dialog<TCreateFileNews>(std::make_unique<file_news_source>());
}

void TDataReader::CreateFilePriceSourceMIClick()
{
    add_through_dialog<TCreateFilePrice>(std::make_unique<file_price_source>());
}

// ---- presets -------------------------------------------------------------------------------

void TDataReader::run_preset(const char* handler)
{
    try {
        const source_preset* preset = find_source_preset(handler);
        if (preset == nullptr)
            return;
        load_source_preset(*capture_, decoder_, *preset, [this] { FillSourceGrid(); });
        if (preset->finish == preset_finish::teletext_then_front) {
            raise();
            activateWindow();
        }
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : preset : ") + handler + " : " + e.what());
    }
}

void TDataReader::BBC2MIClick() { run_preset("BBC2MIClick"); }
void TDataReader::C4MIClick() { run_preset("C4MIClick"); }
void TDataReader::ARDMIClick() { run_preset("ARDMIClick"); }
void TDataReader::Yahoo2MIClick() { run_preset("Yahoo2MIClick"); }
void TDataReader::Yahoo1MIClick() { run_preset("Yahoo1MIClick"); }
void TDataReader::LastConfigurationMIClick() { run_preset("LastConfigurationMIClick"); }
void TDataReader::BroadBandMIClick() { run_preset("BroadBandMIClick"); }
void TDataReader::DialupMIClick() { run_preset("DialupMIClick"); }
void TDataReader::TeletextDialupMIClick() { run_preset("TeletextDialupMIClick"); }
void TDataReader::TeletextMIClick() { run_preset("TeletextMIClick"); }
void TDataReader::WebNewsMIClick() { run_preset("WebNewsMIClick"); }

// ---- other commands ------------------------------------------------------------------------

void TDataReader::WhatisthisMIClick()
{
    const QString text = QStringLiteral(
        "The DataReader window shows the current datasources, their priorities, update rates "
        "and various other information. From here, the user may start or stop the "
        "data-capture process, alter the priorities and status of the datasources, and also "
        "create new kinds of datasource.\n"
        "\n"
        "Currently, we have available the following datasources -\n"
        "\n"
        "- Teletext Price sources for 15 minute price data (- UK and EU only)\n"
        "- Web Price sources\n"
        "- Web News sources\n"
        "\n"
        "Outwith the control of the Data Reader, there are also sophisticated web agents to "
        "find specifically relevant news and company information. These can be accessed from "
        "the Stock Chart window or from the utilities menu within Main.");
    QDialog* view = show_text_view(this, QStringLiteral("Data Reader"), text, 400, 280);
    const QRect frame = frameGeometry();
    view->move(frame.right() + 2, frame.bottom() + 1 - view->frameGeometry().height());
}

void TDataReader::TestrestartMIClick()
{
    RestartCapture();
}

void TDataReader::HideMIClick()
{
    hide();
}

// ---- the stall watchdog --------------------------------------------------------------------

void TDataReader::StallCheckTimerTimer()
{
    const bool capture_on = !StartBtn->isEnabled();
    StallCheckTimer->stop();
    try {
        watchdog_.tick(
            capture_on,
            [this] { return capture_->any_source_in_time_window(watchdog_.now()); },
            [this] { return RestartCapture(); });
    } catch (const std::exception& e) {
        log_error(std::string("datacapture : stall check : ") + e.what());
    }
    StallCheckTimer->start();
}

bool TDataReader::RestartCapture()
{
    if (stopping_)
        return false;  // Stop is under way; the thread is coming to rest already
    log_activity("datacapture : restart datacapture : begin");
    if (!capture_->reading_event().wait_for(waits_.restart)) {
        log_error("datareader : stalled : could not restart : IsReading not signaled");
        return false;
    }
    StartBtn->setEnabled(false);
    StopBtn->setEnabled(false);
    bool replaced = false;
    try {
        replaced = capture_->replace_capture_thread(waits_.join);
    } catch (...) {
        log_error("datareader : could not terminate");
    }
    if (!replaced) {
        // The old thread is still told to end; capture counts as on, so the next tick tries
        // again once it has.
        log_error("datareader : stalled : could not restart : capture thread did not end");
        StopBtn->setEnabled(true);
        return false;
    }
    StartBtn->setEnabled(true);
    StopBtn->setEnabled(false);
    StartBtnClick();
    return true;
}

// ---- closing, showing, hiding ---------------------------------------------------------------

void TDataReader::FormClose(QObject* Sender)
{
    hide();
    if (Sender == nullptr || Sender == this || closed_)
        return;
    closed_ = true;
    StallCheckTimer->stop();
    StopWaitTimer->stop();
    stopping_ = false;
    decoder_.stop_decoder();
    const std::string path = capture_->locale_file("last_datasource.info");
    capture_->set_status_handler({});
    capture_->end_capture();
    if (!path.empty())
        capture_->write_sources(path);
    {
        std::lock_guard lock(capture_->sources_lock());
        capture_->sources().clear();
    }
    log_activity("Datasources Destroyed : OK");
}

void TDataReader::closeEvent(QCloseEvent* event)
{
    event->ignore();
    FormClose(this);
}

void TDataReader::showEvent(QShowEvent* event)
{
    decoder_.show_decoder_window();
    QMainWindow::showEvent(event);
}

void TDataReader::hideEvent(QHideEvent* event)
{
    decoder_.hide_decoder_window();
    QMainWindow::hideEvent(event);
}
