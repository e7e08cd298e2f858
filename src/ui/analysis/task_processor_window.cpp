/*
 * The window shows the jobs held by a task_processor core and passes the user's pause, resume and
 * delete commands to it. UpdateDisplay refreshes the core and refills the grid together with two
 * parallel vectors, so that one row number means the same job in all of them. It is driven by a
 * display timer, by the job listener and by the window being shown, while a second timer collects
 * finished jobs even when the window is hidden. The selection is kept both as a row and as a job
 * id, because rows move between refreshes. Closing by the user just hides the window; FormClose
 * from another sender stops the timers and shuts the core down.
 */
#include "ui/analysis/task_processor_window.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QColor>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/task_colours.h"
#include "context/program_context.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"
#include "trades/trade_cell_text.h"
#include "ui/analysis/task_processor_menu_items.h"
#include "ui/common/cell_painter.h"
#include "ui/common/frame_placement.h"
#include "ui/common/grid_popup.h"
#include "ui/common/text_view.h"

namespace processor_items = task_processor_item;

namespace {

// The columns are ID, Owner, Start Time, Percent Complete and Finish Time, numbered from 0, so the
// last one is 4. The header labels, the put calls in UpdateDisplay and the cell reads elsewhere
// must keep this order.
constexpr int column_count = 5;
constexpr int finish_column = 4;

// TColor keeps red in the lowest byte and blue in the third, the reverse of the usual RGB
// notation: 0x102030 gives red 0x30, green 0x20 and blue 0x10.
QColor qcolour(platform::TColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Job rows in their kind's colour; the Finish Time cell in the colour of the time left.
class job_cell_painter : public cell_painter {
public:
    job_cell_painter(QObject* parent, const std::vector<double>& finish_times)
        : cell_painter(parent, 0, Qt::AlignLeft | Qt::AlignTop), finish_times_(finish_times)
    {
    }

protected:
    void choose(const QModelIndex& index, look& cell) const override
    {
        if (index.column() == finish_column) {
            try {
                const double now = platform::Now();
                const auto row = static_cast<std::size_t>(index.row());
                // The blank row of an empty list has no entry in the vector; it is coloured as if
                // it finished now, with no time left.
                const double finish = row < finish_times_.size() ? finish_times_[row] : now;
                cell.fill = qcolour(finish_time_colour(finish, now));
                cell.ink = Qt::white;
                cell.font.setBold(true);
            } catch (...) {
                // A cell must still be drawn when the time or colour lookup throws, so it falls
                // back to black on white.
                cell.fill = Qt::white;
                cell.ink = Qt::black;
            }
            return;
        }
        // The colour depends on the row's ID cell, whichever column is being painted. Its first
        // two characters name the kind, so the readable form of an id put there has to keep them
        // in front.
        const QString id = index.sibling(index.row(), 0).data().toString();
        cell.fill = qcolour(task_kind_colour(platform::qstring_to_cp1252(id.left(2))));
        cell.ink = Qt::black;
    }

private:
    // A reference, not a copy: each refill by UpdateDisplay is seen at the next paint without
    // telling the painter.
    const std::vector<double>& finish_times_;
};

// Time of day alone, with nn for the minutes; a finish after midnight looks no different from one
// today.
QString clock_text(double t)
{
    return platform::cp1252_to_qstring(platform::FormatDateTime("hh:nn:ss", t));
}

} // namespace

TTaskProcessor::TTaskProcessor(QWidget* parent, const program_context& context,
                               task_processor_owner& owner, task_processor_timing timing)
    : QMainWindow(parent, Qt::Window),
      jobs_(context.jobs()),
      // The jobs are handed the installation folder with its closing "/".
      core_(std::make_unique<task_processor>(jobs_, context.installation_file(""), &owner))
{
    setObjectName(QStringLiteral("TaskProcessor"));
    setWindowTitle(QStringLiteral("Task Processor"));
    resize(546, 216);
    // Equal minimum and maximum pin the width at 546, so just the height can change, which
    // fit_failure_text makes use of.
    setMinimumWidth(546);
    setMaximumWidth(546);

    using T = TTaskProcessor;
    ActionMI = menuBar()->addMenu(QStringLiteral("Action"));
    ActionMI->setObjectName(processor_items::ActionMI.qt());
    WhatisthisMI = add_menu_item(ActionMI, processor_items::WhatisthisMI, QStringLiteral("What is this?"),
                                 this, &T::WhatisthisMIClick);
    ActionMI->addSeparator();
    HideMI = add_menu_item(ActionMI, processor_items::HideMI, QStringLiteral("Hide"), this, &T::HideMIClick);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    JobListGroupBox = new QGroupBox(QStringLiteral("Processing"), central);
    auto* inner = new QVBoxLayout(JobListGroupBox);
    inner->setContentsMargins(2, 2, 2, 2);
    JobGrid = new QTableWidget(1, column_count, JobListGroupBox);
    JobGrid->setObjectName(QStringLiteral("JobGrid"));
    JobGrid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Owner"),
                                        QStringLiteral("Start Time"),
                                        QStringLiteral("Percent Complete"),
                                        QStringLiteral("Finish Time")});
    // The form's small font: identifiers of 17 characters and "Percent Complete" fit their
    // columns.
    QFont small = JobGrid->font();
    small.setPointSize(8);
    JobGrid->setFont(small);
    QFont heading = small;
    heading.setPointSize(7);
    JobGrid->horizontalHeader()->setFont(heading);
    JobGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    JobGrid->verticalHeader()->hide();
    JobGrid->verticalHeader()->setDefaultSectionSize(18);
    JobGrid->horizontalHeader()->setDefaultSectionSize(105);
    JobGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JobGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    JobGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    JobGrid->setItemDelegate(new job_cell_painter(JobGrid, finish_times_));
    // Mouse events of a table go to its viewport, not to the table itself, so the filter has to
    // sit there for eventFilter to see a release.
    JobGrid->viewport()->installEventFilter(this);
    // Its headings and a row at the least: a failure's text below takes the rest.
    JobGrid->setMinimumHeight(3 * 18);
    inner->addWidget(JobGrid);
    outer->addWidget(JobListGroupBox);
    FailureText = new QTextEdit(central);
    FailureText->setObjectName(QStringLiteral("FailureText"));
    FailureText->setReadOnly(true);
    FailureText->setAcceptRichText(false);
    FailureText->setFrameShape(QFrame::NoFrame);
    // A kept file's path has no spaces to break at: it breaks where the line ends.
    FailureText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FailureText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FailureText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette plain = FailureText->palette();
    plain.setColor(QPalette::Base, plain.color(QPalette::Window));
    plain.setColor(QPalette::Text, QColor(0xb0, 0, 0));
    FailureText->setPalette(plain);
    FailureText->hide();
    outer->addWidget(FailureText);
    setCentralWidget(central);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(processor_items::PopupMenu.qt());
    PreviewPMI = disabled_item(add_menu_item(PopupMenu, processor_items::PreviewPMI, QStringLiteral("Preview")));
    PopupMenu->addSeparator();
    StopJobMI = add_menu_item(PopupMenu, processor_items::StopJobMI, QStringLiteral("Pause"), this,
                              &T::StopJobMIClick);
    StartJobMI = add_menu_item(PopupMenu, processor_items::StartJobMI, QStringLiteral("Resume"), this,
                               &T::StartJobMIClick);
    KillJobMI = add_menu_item(PopupMenu, processor_items::KillJobMI, QStringLiteral("Delete Job"), this,
                              &T::KillJobMIClick);
    // The pop-up's row becomes the selection, because Pause, Resume and Delete Job act on
    // selected_row_.
    connect_grid_popup(*JobGrid, *PopupMenu, [this](int row) { choose_job_row(row); });

    statusBar()->showMessage(QStringLiteral("Pending : 0 Completed : 0"));

    UpdateDisplayTimer = new QTimer(this);
    UpdateDisplayTimer->setInterval(timing.display);
    connect(UpdateDisplayTimer, &QTimer::timeout, this, [this] { UpdateDisplayTimerTimer(); });
    UpdateDisplayTimer->start();
    CompletionCheckTimer = new QTimer(this);
    CompletionCheckTimer->setInterval(timing.completion);
    connect(CompletionCheckTimer, &QTimer::timeout, this,
            [this] { CompletionCheckTimerTimer(); });
    CompletionCheckTimer->start();

    // Progress shows as the job owner announces it, not only at the next tick.
    listener_ = jobs_.add_listener([this] {
        // A hidden window skips the work; showEvent brings the grid up to date when it appears
        // again.
        if (isVisible())
            UpdateDisplay();
    });
    UpdateDisplay();
}

TTaskProcessor::~TTaskProcessor()
{
    // The listener captures this window and uses core_, so it has to go before the core is
    // destroyed: a job announcement during that shutdown would otherwise reach a half-destroyed
    // window.
    jobs_.remove_listener(listener_);
    // Jobs still held are collected, killed and destroyed by the core.
    core_.reset();
}

void TTaskProcessor::AddTask(std::unique_ptr<task> job)
{
    // After FormClose has shut the core down a new job is refused; it is destroyed with the
    // parameter, as nothing has taken it over.
    if (!job || closed_)
        return;
    // A false answer has its failures shown straight away and does not wait for the next
    // completion check.
    const bool started = core_->add_task(std::move(job));
    show();
    if (!started)
        ShowFailures();
    UpdateDisplay();
}

void TTaskProcessor::UpdateDisplay()
{
    // The core is asked before the vectors are cleared, so a throw here leaves the former display
    // whole. Everything below is filled in the order of rows, which is what lets a grid row serve
    // as an index into the core.
    const std::vector<task_row> rows = core_->refresh();
    finish_times_.clear();
    row_ids_.clear();
    // The grid keeps at least one row: no jobs give one blank row, three jobs give three.
    const int shown = std::max<int>(1, static_cast<int>(rows.size()));
    JobGrid->setRowCount(shown);
    for (int c = 0; c < column_count; ++c)
        JobGrid->setColumnWidth(c, 105);
    // Both sets of widths add up to 525: five times 105, or 125 + 95 + 95 + 105 + 105. The ID
    // column gains what Owner and Start Time give up.
    if (!rows.empty()) {
        JobGrid->setColumnWidth(0, 125);
        JobGrid->setColumnWidth(1, 95);
        JobGrid->setColumnWidth(2, 95);
    }
    const auto put = [this](int r, int c, const QString& text) {
        QTableWidgetItem* item = JobGrid->item(r, c);
        // A cell gets its item the first time it is filled and keeps it; setItem passes the
        // ownership to the table.
        if (item == nullptr) {
            item = new QTableWidgetItem;
            JobGrid->setItem(r, c, item);
        }
        item->setText(text);
    };
    // Wipes what the last job left in the remaining row. The empty ID cell is also how
    // selected_job and choose_job_row recognise that there is no job.
    if (rows.empty())
        for (int c = 0; c < column_count; ++c)
            put(0, c, QString());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const task_row& row = rows[i];
        const int r = static_cast<int>(i);
        put(r, 0, platform::cp1252_to_qstring(readable_analyzer_id(row.id)));
        put(r, 1, platform::cp1252_to_qstring(row.owner));
        put(r, 2, clock_text(row.created));
        put(r, 3, platform::cp1252_to_qstring(platform::FloatToStrF(row.percent, 2)));
        put(r, 4, clock_text(row.finish));
        finish_times_.push_back(row.finish);
        // The id is stored as the core gives it, not in the readable form shown, so the selection
        // is matched against the real one.
        row_ids_.push_back(row.id);
    }
    if (!selected_id_.empty()) {
        // The selection stays with its job wherever the sort has put it.
        const auto at = std::find(row_ids_.begin(), row_ids_.end(), selected_id_);
        // The selected job has left the list; without clearing, the highlight would pass to
        // whichever job took its row.
        if (at == row_ids_.end()) {
            ClearSelection();
        } else {
            selected_row_ = static_cast<int>(at - row_ids_.begin());
            JobGrid->selectRow(selected_row_);
        }
    }
    statusBar()->showMessage(platform::cp1252_to_qstring(core_->status_text()));
    // The finish colour depends on the current time, so cells need repainting even when their text
    // has not changed.
    JobGrid->viewport()->update();
}

void TTaskProcessor::CheckCompletedTasks()
{
    // Failures are fetched after the check so that those it finds are included. Showing them can
    // open the window, and the visibility test then lets the grid refresh too.
    core_->check_completed_tasks();
    ShowFailures();
    if (isVisible())
        UpdateDisplay();
}

void TTaskProcessor::ShowFailures()
{
    show_failures(core_->take_failures());
}

void TTaskProcessor::show_failures(const std::vector<task_failure>& failures)
{
    // With no new failures the earlier text stays as it is; a new batch replaces it.
    if (failures.empty())
        return;
    // A job that failed or a result not filed leaves the list; the window says which and why
    // (and where a result not filed is kept) rather than letting it vanish.
    FailureText->setPlainText(platform::cp1252_to_qstring(task_failures_text(failures)));
    // The text must be visible before it is fitted, because a layout leaves hidden widgets out of
    // its minimum size.
    FailureText->show();
    fit_failure_text();
    show();
}

void TTaskProcessor::fit_failure_text()
{
    // As tall as its lines at the window's width, up to eight of them (a longer text scrolls):
    // the grid gives up its room down to its headings and a row, and the window grows by what
    // it still lacks.
    constexpr int most_lines = 8;
    // The text gets the window width less the margins and the frame: 546 - 2 - 2 - 0 = 542 pixels.
    const QMargins around = centralWidget()->layout()->contentsMargins();
    const int width = this->width() - around.left() - around.right() - 2 * FailureText->frameWidth();
    const auto height_of = [this, width](const QString& text) {
        // A scratch document does the measuring. Font, margin and wrapping are copied from the
        // real one, since a difference in any of them could break the lines elsewhere and give a
        // wrong height.
        QTextDocument measure;
        measure.setDefaultFont(FailureText->font());
        measure.setDocumentMargin(FailureText->document()->documentMargin());
        measure.setDefaultTextOption(FailureText->document()->defaultTextOption());
        measure.setPlainText(text);
        measure.setTextWidth(width);
        return static_cast<int>(std::ceil(measure.size().height())) + 2 * FailureText->frameWidth();
    };
    // Eight one-letter lines give the ceiling: a three-line text gets its own height, a
    // twenty-line one gets that of eight and scrolls.
    const int most = height_of(QStringList(most_lines, QStringLiteral("x")).join(QLatin1Char('\n')));
    FailureText->setFixedHeight(std::min(height_of(FailureText->toPlainText()), most));
    if (QLayout* layout = centralWidget()->layout()) {
        // The layout has to take in the new fixed height first, or minimumSize would still answer
        // with the old one.
        layout->activate();
        // If the layout needs 200 pixels and the central widget has 150, the window grows by 50.
        // With room to spare it keeps its height; it is not shrunk here.
        const int short_by = layout->minimumSize().height() - centralWidget()->height();
        if (short_by > 0)
            resize(this->width(), height() + short_by);
    }
}

// Row and id go together: with the id left behind, the next UpdateDisplay would select the job
// again.
void TTaskProcessor::ClearSelection()
{
    selected_row_ = -1;
    selected_id_.clear();
    JobGrid->clearSelection();
}

void TTaskProcessor::FormClose(QObject* Sender)
{
    // No sender, or the window itself, stands for the user's close and just hides. Another sender
    // means the real end.
    if (Sender == nullptr || Sender == this) {
        hide();
        return;
    }
    // The timers stop first so that no tick starts work on a core that is shutting down, and
    // closed_ is set before the shutdown so that AddTask already refuses jobs.
    UpdateDisplayTimer->stop();
    CompletionCheckTimer->stop();
    closed_ = true;
    core_->shutdown();
}

void TTaskProcessor::closeEvent(QCloseEvent* event)
{
    // The user's close only hides: the jobs go on.
    event->ignore();
    FormClose(this);
}

void TTaskProcessor::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    UpdateDisplay();
}

void TTaskProcessor::WhatisthisMIClick()
{
    const QString text = QStringLiteral(
        "The TaskProcessor shows the current jobs being processed, ordered according to their "
        "predicted time of completion.\nAs some of the analyzers in Velmora are computationally "
        "intensive, processing them in separate threads of execution allows the program to "
        "function without freezing or slowing-down.\nFrom this window the jobs may be deleted "
        "if necessary.");
    QDialog* view = show_text_view(this, QStringLiteral("Task Processor"), text, 300, 190);
    show_window_in_corner(*view, screen_corner::bottom_right);
}

void TTaskProcessor::HideMIClick()
{
    hide();
}

// Turns the selected row into the core's index for that job. It answers false for no selection, an
// empty core or the blank row, and index is to be used just after a true answer.
bool TTaskProcessor::selected_job(std::size_t& index) const
{
    if (selected_row_ < 0 || core_->size() == 0)
        return false;
    const QTableWidgetItem* id = JobGrid->item(selected_row_, 0);
    if (id == nullptr || id->text().isEmpty())
        return false;
    index = static_cast<std::size_t>(selected_row_);
    // The core may hold fewer jobs than at the last refresh, so the row is checked against its
    // present size.
    return index < core_->size();
}

void TTaskProcessor::StopJobMIClick()
{
    std::size_t index = 0;
    if (selected_job(index))
        core_->pause_task(index);
}

void TTaskProcessor::StartJobMIClick()
{
    std::size_t index = 0;
    if (selected_job(index))
        core_->resume_task(index);
}

void TTaskProcessor::KillJobMIClick()
{
    std::size_t index = 0;
    if (!selected_job(index))
        return;
    // The decision rests on the percentage the user sees, read back from column 3 as text and not
    // asked of the core.
    const QTableWidgetItem* percent = JobGrid->item(selected_row_, 3);
    if (percent == nullptr || !task_processor::may_delete(platform::qstring_to_cp1252(percent->text())))
        return;
    // The grid is refilled before the selection is dropped, so no row stays selected afterwards,
    // whether or not the deleted job is still listed.
    core_->delete_task(index);
    UpdateDisplay();
    ClearSelection();
}

void TTaskProcessor::JobGridMouseUp(const QPoint& at)
{
    choose_job_row(grid_row_at(*JobGrid, at));
}

void TTaskProcessor::choose_job_row(int row)
{
    // A negative row, meaning no row was hit, and the blank row both clear the selection.
    const QTableWidgetItem* id = row >= 0 ? JobGrid->item(row, 0) : nullptr;
    if (id == nullptr || id->text().isEmpty()) {
        ClearSelection();
        return;
    }
    selected_row_ = row;
    // A row without a stored id is still selected, but with an empty id UpdateDisplay does not
    // follow it.
    selected_id_ = static_cast<std::size_t>(row) < row_ids_.size()
                       ? row_ids_[static_cast<std::size_t>(row)]
                       : std::string();
    JobGrid->selectRow(row);
}

bool TTaskProcessor::eventFilter(QObject* watched, QEvent* event)
{
    // The release is noted and then passed on, so the grid still does its own handling.
    if (watched == JobGrid->viewport() && event->type() == QEvent::MouseButtonRelease)
        JobGridMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QMainWindow::eventFilter(watched, event);
}

void TTaskProcessor::UpdateDisplayTimerTimer()
{
    if (!isVisible())
        return;
    // Stopped while it works, so the refresh cannot be entered again from a nested event loop, and
    // the interval counts from the end of the work. The catch below makes sure the restart is
    // reached.
    UpdateDisplayTimer->stop();
    try {
        UpdateDisplay();
    } catch (...) {
    }
    UpdateDisplayTimer->start();
}

void TTaskProcessor::CompletionCheckTimerTimer()
{
    // There is no visibility test here, unlike the display timer: finished jobs have to be
    // collected while the window is hidden too. An error is logged, and the timer starts again for
    // another try.
    CompletionCheckTimer->stop();
    try {
        CheckCompletedTasks();
    } catch (...) {
        log_error("Task Processor : check job status");
    }
    CompletionCheckTimer->start();
}
