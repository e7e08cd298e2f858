#pragma once
// The Batch Downloader window: the end-of-day price history of every share of a market group,
// downloaded as a job of the program's job owner (web_agents/batch_downloader.h) and shown
// share by share. While a batch runs Start and Quit are disabled and closing is refused; the
// job's Cancel ends it after the download in hand. Each share's outcome is listed under
// Results; the caption names the share in hand and, at the end, what the batch did.
//
// The main window makes a new one for every use of Research > "Batch Price Download"; Quit
// only hides it. Destroyed with a batch running, it stops and joins the batch first.
#include <QMainWindow>
#include <chrono>
#include <string>

#include "web_agents/batch_downloader.h"
#include "web_agents/batch_downloader_owner.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class job_progress;
class program_context;

class TBatchDownloader : public QMainWindow {
    Q_OBJECT
public:
    // The context (folders, job owner) outlives the window.
    TBatchDownloader(QWidget* parent, const program_context& context, batch_downloader_owner& owner);
    ~TBatchDownloader() override;

    void StartBtnClick();
    void QuitBtnClick();
    // True while a batch runs.
    bool Running() const { return job_id_ != 0 && running_; }
    // The batch job's id on the owner's job owner; 0 before the first Start.
    int JobId() const { return job_id_; }
    // The radio button chosen.
    batch_action SelectedAction() const;
    // How long a transfer may bring nothing before it ends as failed, from the next Start on.
    void set_stall_timeout(std::chrono::milliseconds bound) { stall_timeout_ = bound; }

    QLabel* StatusText = nullptr;
    QComboBox* MarketGrpListBox = nullptr;
    QRadioButton* DSButton = nullptr;
    QRadioButton* CSButton = nullptr;
    QRadioButton* MergeButton = nullptr;
    QRadioButton* OverwriteButton = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QPlainTextEdit* StockListEdit = nullptr;
    QPlainTextEdit* ResultsEdit = nullptr;
    QPlainTextEdit* DataEdit = nullptr;
    job_progress* Progress = nullptr;

Q_SIGNALS:
    // A batch has ended (finished or cancelled) and the window shows its summary.
    void BatchEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ActionChanged();
    // Shows what the job did since the last call: caption, new outcomes, the text in hand.
    void follow_job();
    void batch_ended();
    batch_download_job* current_job() const;

    const program_context& context_;
    batch_downloader_owner& owner_;
    std::string group_;
    int job_id_ = 0;
    bool running_ = false;
    int listener_ = 0;
    std::size_t outcomes_shown_ = 0;
    std::string text_shown_;
    std::chrono::milliseconds stall_timeout_{batch_download_request{}.stall_timeout_ms};
};
