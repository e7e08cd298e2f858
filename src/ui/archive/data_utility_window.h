#pragma once
// The Data Utilities window: bad-tick filtering, end-of-day rebuild and removal of empty day
// files for one share or a stock group, and deletion of the log files
// (archive_upkeep/data_utility.h). Each operation runs as a job of the program's job owner,
// shown under the controls with its Cancel, under a working caption and with the four
// operation buttons disabled; closing is refused until it has ended. An unreadable Number of
// Days runs nothing and leaves the window as it was.
#include <QMainWindow>
#include <string>

#include "archive_upkeep/data_utility.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class job_progress;
class program_context;

class TDataUtility : public QMainWindow {
    Q_OBJECT
public:
    // The context (installation folder, job owner) outlives the window.
    TDataUtility(QWidget* parent, const program_context& context);
    ~TDataUtility() override;

    void FilterBtnClick();
    void UpdateBtnClick();
    void RemoveBtnClick();
    void DeleteOldLogBtnClick();
    void ExitMIClick();
    void DisableButtons();
    void EnableButtons();

    // True while an operation runs.
    bool Busy() const { return job_id_ != 0; }
    // What the last operation did, as the status bar says it.
    const std::string& LastSummary() const { return last_summary_; }

    QListWidget* SingleMultiListBox = nullptr;
    QLineEdit* SymbolEdit = nullptr;
    QListWidget* MarketListBox = nullptr;
    QLineEdit* NumDaysEdit = nullptr;
    QPushButton* FilterBtn = nullptr;
    QPushButton* UpdateBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QPushButton* DeleteOldLogBtn = nullptr;
    QAction* ExitMI = nullptr;
    QLabel* StatusText = nullptr;
    job_progress* Progress = nullptr;

Q_SIGNALS:
    // An operation has ended (or was not started because its inputs could not be read).
    void OperationEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void run_operation(utility_operation operation);
    void operation_ended();
    // The window's status line says `text`, and the window grows as tall as its lines then
    // need (within its screen), keeping its width.
    void show_status(const QString& text);
    void fit_height_to_lines();

    const program_context& context_;
    // The inputs of the last operation stay between clicks.
    std::string symbol_;
    std::string market_;
    std::string group_;
    int days_ = 1;
    int job_id_ = 0;
    QString caption_;
    std::string last_summary_;
};
