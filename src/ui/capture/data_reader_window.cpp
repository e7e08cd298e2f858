#include "ui/capture/data_reader_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <mutex>

#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "context/program_context.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/display_excerpt.h"
#include "ui/capture/create_file_price.h"
#include "ui/capture/create_news_source.h"
#include "ui/capture/create_teletext_source.h"
#include "ui/capture/create_web_price_source.h"
#include "ui/capture/status_line_label.h"
#include "ui/common/frame_placement.h"
#include "ui/common/text_view.h"
#include "ui/common/modal_box_scope.h"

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
    return text;
}

TDataReader::TDataReader(QWidget* parent, const program_context& context, data_capture_owner& owner,
                         stall_watchdog::clock_function clock, data_reader_waits timing)
    : QMainWindow(parent, Qt::Window), main_(owner),
      capture_(std::make_unique<data_reader>(context, std::move(clock), timing))
{
    setup_form(*this);
    StatusText->set_kept_head(QLatin1String(source_problem_prefix));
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

void TDataReader::connect_form()
{
    using T = TDataReader;
    const std::pair<QAction*, void (T::*)()> items[] = {
        {BBC2MI, &T::BBC2MIClick}, {C4MI, &T::C4MIClick}, {ARDMI, &T::ARDMIClick},
        {Yahoo2MI, &T::Yahoo2MIClick}, {Yahoo1MI, &T::Yahoo1MIClick},
        {LastConfigurationMI, &T::LastConfigurationMIClick}, {BroadBandMI, &T::BroadBandMIClick},
        {DialupMI, &T::DialupMIClick}, {TeletextDialupMI, &T::TeletextDialupMIClick},
        {TeletextMI, &T::TeletextMIClick}, {WebNewsMI, &T::WebNewsMIClick},
        {addTeletextSourceMI, &T::addTeletextSourceMIClick},
        {addWebPriceSourceMI, &T::addWebPriceSourceMIClick},
        {addWebNewsSourceMI, &T::addWebNewsSourceMIClick},
        {FileNewsSourceMI, &T::FileNewsSourceMIClick},
        {CreateFilePriceSourceMI, &T::CreateFilePriceSourceMIClick},
        {WhatisthisMI, &T::WhatisthisMIClick}, {TestrestartMI, &T::TestrestartMIClick},
        {HideMI, &T::HideMIClick}, {Delete2MI, &T::Delete2MIClick}};
    for (const auto& [action, handler] : items)
        connect(action, &QAction::triggered, this, handler);
    for (QAction* step : DecreaseRefreshPMI->actions())
        connect(step, &QAction::triggered, this, [this, step] { ShortenRate(step->text().toInt()); });
    for (QAction* step : IncreaseRefreshPMI->actions())
        connect(step, &QAction::triggered, this, [this, step] { LengthenRate(step->text().toInt()); });
    connect(DataSourceGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu->popup(DataSourceGrid->viewport()->mapToGlobal(at));
    });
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
    Delete2MI->setEnabled(off);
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
    Delete2MI->setStatusTip(off ? QStringLiteral("Delete the selected source") : locked);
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
        if (capture_->finish_stopping()) {
            StatusText->setText(QString::fromStdString(capture_status_text(capture_->status())));
            finish_stop();
        }
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : stop : ") + e.what());
    }
}

void TDataReader::finish_stop()
{
    StopWaitTimer->stop();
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
            StatusText->setText(QString::fromStdString(capture_status_text(status)));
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
        StatusText->setText(QString::fromStdString(capture_status_text(capture_->status())));
}

// ---- the grid ------------------------------------------------------------------------------

void TDataReader::FillSourceGrid()
{
    ClearGridSelection();
    std::vector<source_grid_row> rows;
    {
        // In the order the sources were listed: the capture thread reorders its list at every
        // pass, and rows that changed places would put one source's tooltip under the mouse
        // where another's was.
        std::lock_guard lock(capture_->sources_lock());
        for (const data_source* source : capture_->listed_sources())
            rows.push_back(describe_source(*source, capture_->decoder(), platform::Now()));
    }
    if (rows.empty()) {
        ShowEmptyGrid();
        return;
    }
    DataSourceGrid->show_rows(rows);
    fit_width_to_columns();
}

void TDataReader::ShowEmptyGrid()
{
    DataSourceGrid->show_empty();
    fit_width_to_columns();
}

void TDataReader::fit_width_to_columns()
{
    // The last column says whether a source works: the window opens wide enough for all the
    // columns side by side, and can always be widened to show them. Once shown, its width is
    // the user's or the program's arrangement's: a refill of the grid (each pass of capture,
    // Start) never widens it, and the location gives up room first. The last column
    // stretches over whatever room the window gives it, so only the widths the columns asked
    // for count; counting the stretch would raise the bound again at every refill.
    const QMargins central = centralWidget()->layout()->contentsMargins();
    const QMargins box = SourcesBox->contentsMargins();
    const QMargins inside = SourcesBox->layout()->contentsMargins();
    const int needed = DataSourceGrid->columns_width()
                       + DataSourceGrid->verticalScrollBar()->sizeHint().width()
                       + 2 * DataSourceGrid->frameWidth() + central.left() + central.right()
                       + box.left() + box.right() + inside.left() + inside.right()
                       + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (needed > maximumWidth())
        setMaximumWidth(needed);
    if (!isVisible() && needed > width())
        resize(needed, height());
}

void TDataReader::change_selected_rate(int change, const char* failure)
{
    try {
        if (const int row = DataSourceGrid->selected_row(); DataSourceGrid->row_shows_source(row)) {
            capture_->change_update_rate(static_cast<std::size_t>(row - 1), change);
            FillSourceGrid();
        }
    } catch (...) {
        log_error(failure);
    }
    ClearGridSelection();
}

void TDataReader::Delete2MIClick()
{
    try {
        const int row = DataSourceGrid->selected_row();
        if (DataSourceGrid->row_shows_source(row) &&
            capture_->delete_source(static_cast<std::size_t>(row - 1)))
            FillSourceGrid();
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : could not delete source : ") + e.what());
    }
    ClearGridSelection();
}

// ---- adding sources ------------------------------------------------------------------------

// Shows the source's creation dialog modally; the source joins the list after a Create that
// went through and is destroyed otherwise. `context`: what the dialog takes before the source.
template <class Dialog, class Source, class... Context>
void TDataReader::add_through_dialog(std::unique_ptr<Source> source, const Context&... context)
{
    bool result = false;
    {
        Dialog dialog(this, context..., *source, result);
        const modal_box_scope box;  // the parent stays until the dialog has ended
        dialog.exec();
    }
    if (result) {
        capture_->add_source(std::move(source));
        FillSourceGrid();
        // A status line that said the source file gave no source would now be wrong.
        draw_source_file_problem();
    }
}

void TDataReader::addTeletextSourceMIClick()
{
    auto source = std::make_unique<teletext_source>();
    source->set_export_folder(capture_->temp_folder());
    add_through_dialog<TCreateTeletextSource>(std::move(source), capture_->context());
}

void TDataReader::addWebPriceSourceMIClick()
{
    auto source = std::make_unique<web_price_source>(capture_->context().market());
    source->attach_http(&capture_->http());
    add_through_dialog<TCreateWebPriceSource>(std::move(source), capture_->context());
}

void TDataReader::addWebNewsSourceMIClick()
{
    auto source = std::make_unique<web_news_source>();
    source->attach_http(&capture_->http());
    add_through_dialog<TCreateWebNewsSource>(std::move(source));
}

void TDataReader::FileNewsSourceMIClick()
{
    add_through_dialog<TCreateFileNews>(std::make_unique<file_news_source>());
}

void TDataReader::CreateFilePriceSourceMIClick()
{
    add_through_dialog<TCreateFilePrice>(std::make_unique<file_price_source>(), capture_->context());
}

// ---- presets, other commands ---------------------------------------------------------------

void TDataReader::run_preset(const char* handler, const QAction* item)
{
    try {
        const source_preset* preset = find_source_preset(handler);
        if (preset == nullptr)
            return;
        const std::string caption =
            platform::qstring_to_cp1252(item->text().remove(QLatin1Char('&')));
        if (capture_->choose_preset(*preset, caption, [this] { FillSourceGrid(); }) ==
            preset_outcome::loaded)
            draw_source_file_problem();
        if (preset->finish == preset_finish::teletext_then_front) {
            raise();
            activateWindow();
        }
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : preset : ") + handler + " : " + e.what());
    }
}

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
    show_window_beside(*view, *this);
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
    const bool restarted = capture_->restart();
    draw_capture_state();
    if (restarted)
        StartBtnClick();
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
