#include "ui/capture/data_reader_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <mutex>
#include <tuple>
#include <utility>

#include "context/program_context.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/display_excerpt.h"
#include "ui/common/frame_placement.h"
#include "ui/common/grid_popup.h"
#include "ui/common/text_view.h"
#include "ui/common/modal_box_scope.h"

namespace capture_items = data_capture_item;

namespace {

constexpr const char* source_problem_prefix = "Sources not loaded: ";

} // namespace

std::string bytes_received_text(std::int64_t count)
{
    return "Bytes Received : " + std::to_string(count);
}

std::string capture_status_text(const capture_status& status)
{
    std::string text = bytes_received_text(status.received_bytes);
    if (status.unsaved_shares > 0)
        text += "   NOT SAVED: prices of " + std::to_string(status.unsaved_shares) +
                (status.unsaved_shares == 1 ? " share" : " shares") +
                " could not be written to the archive";
    if (!status.left_undone.empty())
        text += "   LEFT UNDONE: " + status.left_undone;
    return text;
}

TDataReader::TDataReader(QWidget* parent, const program_context& context, data_capture_owner& owner,
                         stall_watchdog::clock_function clock, data_reader_waits timing)
    : QMainWindow(parent, Qt::Window), main_(owner),
      capture_(std::make_unique<data_reader>(context, std::move(clock), timing))
{
    setup_form(*this);
    build_menus();
    connect_form();
    capture_->open();
    FillSourceGrid();
    draw_source_file_problem();
    draw_capture_state();
    ClearGridSelection();
    capture_->set_status_handler([this] { ShowCaptureStatus(); });
}

TDataReader::~TDataReader()
{
    // The thread's status call must not reach a window being destroyed.
    capture_->set_status_handler({});
    capture_->end_capture();
}

void TDataReader::build_menus()
{
    using T = TDataReader;
    const auto submenu = [](QMenu* menu, menu_item_name name, const QString& caption) {
        QMenu* sub = menu->addMenu(caption);
        sub->setObjectName(name.qt());
        return sub;
    };
    Sources = menuBar()->addMenu(QStringLiteral("Edit"));
    Sources->setObjectName(capture_items::Sources.qt());
    DefaultsMI = submenu(Sources, capture_items::DefaultsMI, QStringLiteral("Preset Configurations"));
    TestMI = submenu(DefaultsMI, capture_items::TestMI, QStringLiteral("By Provider"));
    add_menu_item(TestMI, capture_items::BBC2MI, QStringLiteral("BBC2 CEEFAX"), this, &T::BBC2MIClick);
    add_menu_item(TestMI, capture_items::C4MI, QStringLiteral("C4 Teletext"), this, &T::C4MIClick);
    add_menu_item(TestMI, capture_items::ARDMI, QStringLiteral("ZDF Videotext"), this, &T::ARDMIClick);
    add_menu_item(TestMI, capture_items::Yahoo2MI, QStringLiteral("Yahoo"), this, &T::Yahoo2MIClick);
    hidden_item(
        add_menu_item(TestMI, capture_items::Yahoo1MI, QStringLiteral("Yahoo"), this, &T::Yahoo1MIClick));
    add_menu_item(DefaultsMI, capture_items::LastConfigurationMI, QStringLiteral("Last Configuration"),
                  this, &T::LastConfigurationMIClick);
    hidden_item(add_menu_item(DefaultsMI, capture_items::BroadBandMI,
                              QStringLiteral("Internet BroadBand Modem (fast)"), this,
                              &T::BroadBandMIClick))
        ->setStatusTip(QStringLiteral("Always On modem; >128k download"));
    hidden_item(add_menu_item(DefaultsMI, capture_items::DialupMI,
                              QStringLiteral("Internet Dial-Up Modem (slow)"), this,
                              &T::DialupMIClick))
        ->setStatusTip(QStringLiteral("<= 56k modem"));
    DefaultsMI->addSeparator();
    hidden_item(add_menu_item(DefaultsMI, capture_items::TeletextDialupMI,
                              QStringLiteral("Teletext + Dial-Up Modem"), this,
                              &T::TeletextDialupMIClick));
    hidden_item(add_menu_item(DefaultsMI, capture_items::TeletextMI, QStringLiteral("Teletext Prices Only"),
                              this, &T::TeletextMIClick))
        ->setStatusTip(QStringLiteral("Teletext ONLY"));
    hidden_item(add_menu_item(DefaultsMI, capture_items::WebNewsMI, QStringLiteral("Web News Only"), this,
                              &T::WebNewsMIClick));
    DefaultsMI->addSeparator();
    Sources->addSeparator();

    AddMI = submenu(Sources, capture_items::AddMI, QStringLiteral("Add New Datasource"));
    add_menu_item(AddMI, capture_items::addTeletextSourceMI, QStringLiteral("Teletext Source"), this,
                  &T::addTeletextSourceMIClick);
    add_menu_item(AddMI, capture_items::addWebPriceSourceMI, QStringLiteral("Web Price Source"), this,
                  &T::addWebPriceSourceMIClick);
    disabled_item(add_menu_item(AddMI, capture_items::addWebNewsSourceMI, QStringLiteral("Web News Source"),
                                this, &T::addWebNewsSourceMIClick));
    AddMI->addSeparator();
    disabled_item(add_menu_item(AddMI, capture_items::FileNewsSourceMI, QStringLiteral("File News Source"),
                                this, &T::FileNewsSourceMIClick));
    add_menu_item(AddMI, capture_items::CreateFilePriceSourceMI, QStringLiteral("File Price Source"), this,
                  &T::CreateFilePriceSourceMIClick);
    Sources->addSeparator();
    add_menu_item(Sources, capture_items::WhatisthisMI, QStringLiteral("What is this?"), this,
                  &T::WhatisthisMIClick);
    Sources->addSeparator();
    add_menu_item(Sources, capture_items::TestrestartMI, QStringLiteral("Reset Data Capture"), this,
                  &T::TestrestartMIClick);
    add_menu_item(Sources, capture_items::HideMI, QStringLiteral("Hide"), this, &T::HideMIClick);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(capture_items::PopupMenu.qt());
    QMenu* shorter = submenu(PopupMenu, capture_items::DecreaseRefreshPMI, QStringLiteral("Increase Rate"));
    QMenu* longer = submenu(PopupMenu, capture_items::IncreaseRefreshPMI, QStringLiteral("Decrease Rate"));
    const std::tuple<int, menu_item_name, menu_item_name> steps[] = {
        {30, capture_items::N30PMI, capture_items::N302PMI},
        {60, capture_items::N60PMI, capture_items::N602PMI},
        {120, capture_items::N120PMI, capture_items::N1202PMI},
        {180, capture_items::N180PMI, capture_items::N1802PMI}};
    for (const auto& [seconds, shorten, lengthen] : steps) {
        const QString number = QString::number(seconds);
        add_menu_item(shorter, shorten, number, this, [this, s = seconds] { ShortenRate(s); });
        add_menu_item(longer, lengthen, number, this, [this, s = seconds] { LengthenRate(s); });
    }
    PopupMenu->addSeparator();
    add_menu_item(PopupMenu, capture_items::Delete2MI, QStringLiteral("Delete"), this, &T::Delete2MIClick);
}

void TDataReader::connect_form()
{
    using T = TDataReader;
    // The pop-up menu works on the row it opened over, or on none, while capture runs too (the
    // rate commands stay), whatever refill of the grid comes before a command is chosen.
    connect_grid_popup(*DataSourceGrid, *PopupMenu, [this](int row) {
        choose_row(row);
        DataSourceGrid->show_chosen_row(row);
    });
    connect(DataSourceGrid, &source_grid::row_chosen, this, [this](int row) { choose_row(row); });
    connect(DataSourceGrid, &source_grid::columns_measured, this, [this] { fit_width_to_columns(); });
    connect(DataSourceGrid, &source_grid::tallest_row_changed, this,
            [this] { fit_height_to_rows(); });
    connect(StartBtn, &QToolButton::clicked, this, &T::StartBtnClick);
    connect(StopBtn, &QToolButton::clicked, this, &T::StopBtnClick);
    connect(StallCheckTimer, &QTimer::timeout, this, &T::StallCheckTimerTimer);
    connect(StopWaitTimer, &QTimer::timeout, this, &T::StopWaitTimerTimer);
    connect(ExporterWatchTimer, &QTimer::timeout, this, &T::ExporterWatchTimerTimer);
    StallCheckTimer->start();
    ExporterWatchTimer->start();
}

void TDataReader::draw_capture_state()
{
    const capture_state state = capture_->state();
    const bool off = state == capture_state::off;
    StartBtn->setEnabled(off);
    StopBtn->setEnabled(state == capture_state::running);
    DefaultsMI->setEnabled(off);
    DefaultsMI->menuAction()->setEnabled(off);
    AddMI->menuAction()->setEnabled(off);
    menu_item(capture_items::Delete2MI)->setEnabled(off);
    TestMI->menuAction()->setEnabled(off);
    DataSourceGrid->set_selectable(off);

    // The capture thread works through the sources while capture runs, so they change only
    // while it is off: the greyed commands say so, and so does the status line.
    const QString locked =
        state == capture_state::running
            ? QStringLiteral("Capture is running: press Stop to change the sources")
            : QStringLiteral("Capture is stopping: the sources can be changed once it has stopped");
    DefaultsMI->menuAction()->setStatusTip(
        off ? QStringLiteral("Replace the sources in use by a preset list") : locked);
    AddMI->menuAction()->setStatusTip(off ? QStringLiteral("Make a new source") : locked);
    menu_item(capture_items::Delete2MI)->setStatusTip(off ? QStringLiteral("Delete the selected source") : locked);
    SourcesLockedText->setToolTip(locked);
    SourcesLockedText->setVisible(state == capture_state::running);
}

// ---- start and stop ------------------------------------------------------------------------

void TDataReader::StartBtnClick()
{
    try {
        if (capture_->source_count() == 0) {
            // Why the list is empty, when a source file is to blame.
            const std::string problem = capture_->source_file_problem();
            platform::show_message("Please select some sources first! Try again ..." +
                                   (problem.empty() ? std::string() : "\n\n" + problem));
            return;
        }
        if (!main_.is_main_window())
            return;
        main_.SetDataCaptureOn();
        ClearGridSelection();
        capture_->start();
        draw_capture_state();
        main_.SetDataGatherButtons(false, true);
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : start : ") + e.what());
    }
}

void TDataReader::StopBtnClick()
{
    try {
        if (capture_->stop() == capture_state::stopping) {
            // The thread is busy with a source (a slow server): its request is aborted, and
            // the window says so until the pass has ended.
            StatusText->setText(QStringLiteral("Capture stopping ..."));
            StopWaitTimer->start();
            draw_capture_state();
            return;
        }
        finish_stop();
    } catch (const std::exception& e) {
        draw_capture_state();
        log_error(std::string("DataReader : stop : ") + e.what());
    }
}

void TDataReader::StopWaitTimerTimer()
{
    try {
        if (capture_->finish_stopping())
            finish_stop();
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : stop : ") + e.what());
    }
}

void TDataReader::finish_stop()
{
    StopWaitTimer->stop();
    // The thread may have come to rest before it posted its last status: the grid shows what
    // each source's last read gave.
    if (isVisible())
        FillSourceGrid();
    // Says what capture left undone, if anything.
    StatusText->setText(platform::cp1252_to_qstring(capture_status_text(capture_->status())));
    draw_capture_state();
    if (main_.is_main_window()) {
        main_.SetDataCaptureOff();
        main_.SetDataGatherButtons(true, false);
    }
}

void TDataReader::ShowCaptureStatus()
{
    try {
        const capture_status status = capture_->status();
        // Only the head of a long page: the box lays out its whole text on this thread. A few
        // screens of it are what the box is for.
        show_buffer(
            platform::cp1252_to_qstring(display_excerpt(status.buffer_text, {4 * 1024, 1024})));
        if (isVisible())
            FillSourceGrid();
        if (!stopping())
            StatusText->setText(platform::cp1252_to_qstring(capture_status_text(status)));
        const QColor colour = source_grid::kind_colour(status.last_kind);
        if (BufferEdit->palette().color(QPalette::Base) != colour) {
            QPalette palette = BufferEdit->palette();
            palette.setColor(QPalette::Base, colour);
            BufferEdit->setPalette(palette);
        }
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : status : ") + e.what());
    }
}

void TDataReader::show_buffer(const QString& text)
{
    // The status comes after every pass, most often with the text the box already shows:
    // setting it again would take away the user's scroll position and selection.
    if (text == buffer_shown_)
        return;
    buffer_shown_ = text;
    // A new text keeps them too, as far as it reaches, so that a page can be read while
    // capture runs.
    QScrollBar* vertical = BufferEdit->verticalScrollBar();
    QScrollBar* horizontal = BufferEdit->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    const QTextCursor was = BufferEdit->textCursor();
    const int anchor = was.anchor();
    const int position = was.position();
    BufferEdit->setPlainText(text);
    QTextCursor cursor(BufferEdit->document());
    const int end = static_cast<int>(text.size());
    cursor.setPosition(std::min(anchor, end));
    cursor.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    BufferEdit->setTextCursor(cursor);
    vertical->setValue(top);
    horizontal->setValue(left);
}

void TDataReader::draw_source_file_problem()
{
    const std::string problem = capture_->source_file_problem();
    StatusText->setToolTip(platform::cp1252_to_qstring(problem));
    if (!problem.empty())
        StatusText->setText(platform::cp1252_to_qstring(source_problem_prefix + problem));
    else if (StatusText->text().startsWith(QLatin1String(source_problem_prefix)))
        StatusText->setText(platform::cp1252_to_qstring(capture_status_text(capture_->status())));
}

// ---- the grid ------------------------------------------------------------------------------

void TDataReader::FillSourceGrid()
{
    ClearGridSelection();
    std::vector<source_grid_row> rows;
    row_sources_.clear();
    {
        // In the order the sources were listed: the capture thread reorders its list at every
        // pass, and rows that changed places would put one source's tooltip under the mouse
        // where another's was.
        std::lock_guard lock(capture_->sources_lock());
        for (const data_source* source : capture_->listed_sources()) {
            rows.push_back(describe_source(*source, capture_->decoder(), platform::Now()));
            row_sources_.push_back(source);
        }
    }
    // The chosen source stays chosen through a refill (after every capture pass) as long as it
    // is listed.
    if (std::find(row_sources_.begin(), row_sources_.end(), chosen_source_) == row_sources_.end())
        chosen_source_ = nullptr;
    if (rows.empty()) {
        ShowEmptyGrid();
        return;
    }
    DataSourceGrid->show_rows(rows);
    DataSourceGrid->show_chosen_row(selected_row() - 1);
}

void TDataReader::ShowEmptyGrid()
{
    row_sources_.clear();
    chosen_source_ = nullptr;
    DataSourceGrid->show_empty();
}

void TDataReader::fit_width_to_columns()
{
    // The last column says whether a source works: the window opens wide enough for all the
    // columns side by side, and can always be widened to show them. Once shown, its width is
    // the user's or the program's arrangement's: a refill of the grid (each pass of capture,
    // Start) never widens it, and the location gives up room first. The last column
    // takes whatever room the window gives it, so only the widths the columns asked
    // for count; counting the stretch would raise the bound again at every refill.
    const QMargins central = centralWidget()->layout()->contentsMargins();
    const QMargins box = SourcesBox->contentsMargins();
    const QMargins inside = SourcesBox->layout()->contentsMargins();
    const int around = DataSourceGrid->verticalScrollBar()->sizeHint().width()
                       + 2 * DataSourceGrid->frameWidth() + central.left() + central.right()
                       + box.left() + box.right() + inside.left() + inside.right()
                       + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int needed = DataSourceGrid->columns_width() + around;
    // Never so narrow that a heading or a status is cut: the window's least width holds their
    // least widths, the status on as many lines as it takes.
    setMinimumWidth(std::max(data_reader_form::least_width,
                             DataSourceGrid->least_columns_width() + around));
    if (needed > maximumWidth())
        setMaximumWidth(needed);
    if (!isVisible() && needed > width())
        resize(needed, height());
}

void TDataReader::fit_height_to_rows()
{
    // The grid keeps room for its tallest row (a long failure reason on many lines in a narrow
    // window): the window grows taller for it, never wider, and no taller than its screen's
    // free height holds; beyond that the grid scrolls through the row.
    int extra = std::max(0, DataSourceGrid->tallest_row() - grid_row_room);
    if (const QScreen* shown_on = screen()) {
        const int title = std::max(frameGeometry().height() - height(), 30);
        extra = std::min(extra, std::max(0, shown_on->availableGeometry().height() - title -
                                                data_reader_form::least_height));
    }
    DataSourceGrid->setMinimumHeight(grid_least_height + extra);
    const int was = height();
    setMinimumHeight(data_reader_form::least_height + extra);
    // Grown past the foot of the screen: moved up as far as it needs.
    if (isVisible() && height() > was)
        place_window_frame(*this, frameGeometry().x(), frameGeometry().y(), width(), height());
}

void TDataReader::choose_row(int row)
{
    chosen_source_ = row >= 0 && static_cast<std::size_t>(row) < row_sources_.size()
                         ? row_sources_[static_cast<std::size_t>(row)]
                         : nullptr;
}

int TDataReader::selected_row() const
{
    const auto at = std::find(row_sources_.begin(), row_sources_.end(), chosen_source_);
    return chosen_source_ == nullptr || at == row_sources_.end()
               ? 0
               : static_cast<int>(at - row_sources_.begin()) + 1;
}

void TDataReader::change_selected_rate(int change, const char* failure)
{
    // The command works on the source once: the next one needs a row chosen again.
    const data_source* source = std::exchange(chosen_source_, nullptr);
    try {
        if (source == nullptr || !capture_->change_source_update_rate(source, change))
            platform::show_message("No source chosen : open this menu over a source's row to "
                                   "change its rate.");
        else
            FillSourceGrid();
    } catch (...) {
        log_error(failure);
    }
    ClearGridSelection();
}

void TDataReader::Delete2MIClick()
{
    const data_source* source = std::exchange(chosen_source_, nullptr);
    try {
        if (source == nullptr)
            platform::show_message("No source chosen : open this menu over a source's row to "
                                   "delete that source.");
        else if (capture_->delete_listed_source(source))
            FillSourceGrid();
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : could not delete source : ") + e.what());
    }
    ClearGridSelection();
}

// ---- the page exporter ---------------------------------------------------------------------

void TDataReader::ExporterWatchTimerTimer()
{
    try {
        capture_->watch_page_exporter();
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : page exporter : ") + e.what());
    }
}

// ---- the stall watchdog --------------------------------------------------------------------

void TDataReader::StallCheckTimerTimer()
{
    StallCheckTimer->stop();
    try {
        capture_->check_stall([this] { return RestartCapture(); });
    } catch (const std::exception& e) {
        log_error(std::string("datacapture : stall check : ") + e.what());
    }
    StallCheckTimer->start();
}

bool TDataReader::RestartCapture()
{
    // A reset leaves capture as it found it: running on the new thread, or off.
    const capture_state before = capture_->state();
    const bool restarted = capture_->restart();
    draw_capture_state();
    if (restarted && before == capture_state::running)
        StartBtnClick();
    else if (restarted)
        StatusText->setText(QStringLiteral("Capture reset: a new capture thread waits, capture stays off until Start"));
    else if (before == capture_state::stopping)
        StatusText->setText(QStringLiteral("Capture is stopping: reset it once it has stopped"));
    return restarted;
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
    capture_->close();
}

void TDataReader::closeEvent(QCloseEvent* event)
{
    event->ignore();
    FormClose(this);
}

void TDataReader::showEvent(QShowEvent* event)
{
    capture_->decoder().show_decoder_window();
    QMainWindow::showEvent(event);
}

void TDataReader::hideEvent(QHideEvent* event)
{
    capture_->decoder().hide_decoder_window();
    QMainWindow::hideEvent(event);
}
