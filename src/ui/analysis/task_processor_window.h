#pragma once
// The Task Processor window: the background analyses the program runs, soonest to finish
// first, with their owner, start, progress and predicted finish; Pause, Resume and Delete Job
// on a row's pop-up menu. The main window creates it hidden at start and keeps it to the end;
// closing it by hand only hides it, and the jobs go on.
//
// The work is the core's (analysis/task_processor.h): it starts each job on the context's job
// owner, collects finished ones every 12 seconds and hands them back through the owner
// interface. The window refreshes every 2 seconds while shown and when the job owner
// announces a change.
#include <QMainWindow>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analysis/task_processor.h"

class QAction;
class QGroupBox;
class QTextEdit;
class QMenu;
class QTableWidget;
class QTimer;
class job_owner;
class program_context;

struct task_processor_timing {
    std::chrono::milliseconds display{2000};
    std::chrono::milliseconds completion{12000};
};

class TTaskProcessor : public QMainWindow {
    Q_OBJECT
public:
    // parent: the parent widget; owner: what the window asks of the rest of the program. The
    // context (job owner, installation folder) and the owner outlive the window.
    TTaskProcessor(QWidget* parent, const program_context& context, task_processor_owner& owner,
                   task_processor_timing timing = {});
    ~TTaskProcessor() override;

    task_processor& core() { return *core_; }

    // Submits a job, starts it and shows the window; null is ignored. A job whose result
    // could not be filed is not started: the window says why.
    void AddTask(std::unique_ptr<task> job);
    // Sorts the jobs and refills the grid and the status bar.
    void UpdateDisplay();
    void CheckCompletedTasks();
    // The label under the grid names the last job that failed, could not be filed or was not
    // started, and why.
    void ShowFailures();
    // Says which jobs failed or were not filed, and why (the core's take_failures).
    void show_failures(const std::vector<task_failure>& failures);
    void ClearSelection();
    // Sender null or this window: hides. Any other sender (the main window at shutdown): the
    // finished jobs are handed back, the others killed and destroyed.
    void FormClose(QObject* Sender);

    void WhatisthisMIClick();
    void HideMIClick();
    void StopJobMIClick();   // "Pause"
    void StartJobMIClick();  // "Resume"
    void KillJobMIClick();   // "Delete Job"
    void PreviewPMIClick() {}
    // Selects the job row under a point of the grid's viewport (a heading or empty row clears
    // the selection).
    void JobGridMouseUp(const QPoint& at);
    // The job of the row (0 for the first) selected, or none for -1 or a row without a job.
    void choose_job_row(int row);
    // The grid row of the job last clicked, which follows the job when a refresh moves it;
    // -1 for none.
    int selected_row() const { return selected_row_; }

    // Under the grid, hidden until a job fails or a result is not filed: which one and why,
    // wrapped, as tall as its lines up to a few, with a scroll bar for the rest.
    QTextEdit* FailureText = nullptr;
    QGroupBox* JobListGroupBox = nullptr;
    QTableWidget* JobGrid = nullptr;
    QMenu* ActionMI = nullptr;
    QAction* WhatisthisMI = nullptr;
    QAction* HideMI = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* PreviewPMI = nullptr;
    QAction* StopJobMI = nullptr;
    QAction* StartJobMI = nullptr;
    QAction* KillJobMI = nullptr;
    QTimer* UpdateDisplayTimer = nullptr;
    QTimer* CompletionCheckTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The failure text's height for its lines at the window's width.
    void fit_failure_text();
    void UpdateDisplayTimerTimer();
    void CompletionCheckTimerTimer();
    // The job index of the selected row, when that row shows a job.
    bool selected_job(std::size_t& index) const;

    job_owner& jobs_;
    std::unique_ptr<task_processor> core_;
    int listener_ = 0;
    int selected_row_ = -1;
    // The job of the selected row: a refresh re-sorts the rows (a second job may overtake it
    // while the pop-up menu is open), and the commands act on the job the user chose.
    std::string selected_id_;
    // The identifier of each row as of the last refresh.
    std::vector<std::string> row_ids_;
    bool closed_ = false;
    // The estimated finish of each row as of the last refresh; the Finish Time cells' colours.
    std::vector<double> finish_times_;
};
