/*
 * Builds the batch window and drives one download job at a time through the context's job owner.
 * Start gathers the group's shares, the servers and the chosen action into a request and hands it
 * over as a job. From then on the job owner's listener leads to follow_job, which copies news from
 * the job into the panes, and the job's end leads to batch_ended, which shows the summary and
 * frees the buttons. job_id_ keeps naming the last job after it has ended, so running_ is what
 * tells a live batch from a finished one.
 */
#include "ui/web_agents/batch_downloader_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "context/program_context.h"
#include "platform/text_codec.h"
#include "runtime/job_owner.h"
#include "text/display_excerpt.h"
#include "ui/common/frame_placement.h"
#include "ui/common/job_progress.h"
#include "app/archive_of.h"
#include "ui/common/status_line_label.h"

namespace {

// Without wrapping, each key or result stays on one line and the pane scrolls sideways.
QPlainTextEdit* read_only_pane(QWidget* parent, const char* name, bool wrap)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return edit;
}

// Adding the content to the layout makes the box its parent, whatever parent it was created with.
QGroupBox* group_with(QWidget* parent, const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TBatchDownloader::TBatchDownloader(QWidget* parent, const program_context& context,
                                   batch_downloader_owner& owner)
    : QMainWindow(parent, Qt::Window), context_(context), owner_(owner)
{
    setObjectName(QStringLiteral("BatchDownloader"));
    setWindowTitle(QStringLiteral("Batch Downloader"));
    resize(708, 470);
    // Left to itself it would open centred over the main window, which may stand low enough
    // to push this one past the bottom of the screen.
    open_window_centred_at_first_show(*this);

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);

    // Stocks, Action and Control side by side.
    auto* top = new QHBoxLayout;
    auto* stocks = new QGroupBox(QStringLiteral("Stocks"), central);
    auto* stocks_layout = new QVBoxLayout(stocks);
    stocks_layout->addWidget(new QLabel(QStringLiteral("Market Group"), stocks));
    MarketGrpListBox = new QComboBox(stocks);
    MarketGrpListBox->setObjectName(QStringLiteral("MarketGrpListBox"));
    // These texts are more than labels: Start passes the chosen one on as the group name to look
    // up, so rewording an entry changes which shares are found.
    MarketGrpListBox->addItems({"FTSE_100", "DOW_JONES", "EUROSTOXX_50", "NAS_100", "FTSE_250",
                                "DAX_30", "FTSE_AIM"});
    MarketGrpListBox->setCurrentIndex(0);
    stocks_layout->addWidget(MarketGrpListBox);
    stocks_layout->addStretch();
    top->addWidget(stocks);

    auto* action = new QGroupBox(QStringLiteral("Action"), central);
    auto* action_layout = new QGridLayout(action);
    DSButton = new QRadioButton(QStringLiteral("Download and Save"), action);
    DSButton->setObjectName(QStringLiteral("DSButton"));
    CSButton = new QRadioButton(QStringLiteral("Convert and Save"), action);
    CSButton->setObjectName(QStringLiteral("CSButton"));
    MergeButton = new QRadioButton(QStringLiteral("Convert and Merge"), action);
    MergeButton->setObjectName(QStringLiteral("MergeButton"));
    OverwriteButton = new QRadioButton(QStringLiteral("Convert and Overwrite"), action);
    OverwriteButton->setObjectName(QStringLiteral("OverwriteButton"));
    // Merging keeps the rows the archive already holds: a batch over a whole group cannot
    // then wipe a history that the server sends cut short.
    MergeButton->setChecked(true);
    auto* buttons = new QButtonGroup(this);
    for (QRadioButton* b : {DSButton, CSButton, MergeButton, OverwriteButton})
        buttons->addButton(b);
    action_layout->addWidget(DSButton, 0, 0);
    action_layout->addWidget(CSButton, 1, 0);
    action_layout->addWidget(MergeButton, 2, 0);
    action_layout->addWidget(OverwriteButton, 3, 0);
    auto* advice = new QLabel(
        QStringLiteral("Choose convert and merge if you want to preserve your old end of day "
                       "data, and overwrite otherwise. Use download only to test the historical "
                       "data server."),
        action);
    advice->setWordWrap(true);
    action_layout->addWidget(advice, 0, 1, 4, 1);
    action_layout->setColumnStretch(1, 1);
    top->addWidget(action, 1);

    auto* control = new QGroupBox(QStringLiteral("Control"), central);
    auto* control_layout = new QVBoxLayout(control);
    StartBtn = new QPushButton(QStringLiteral("Start"), control);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    QuitBtn = new QPushButton(QStringLiteral("Quit"), control);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    control_layout->addWidget(StartBtn);
    control_layout->addWidget(QuitBtn);
    control_layout->addStretch();
    top->addWidget(control);
    rows->addLayout(top);

    // The keys in processing order, what became of each, and the text in hand.
    auto* panes = new QHBoxLayout;
    StockListEdit = read_only_pane(central, "StockListEdit", false);
    ResultsEdit = read_only_pane(central, "ResultsEdit", false);
    DataEdit = read_only_pane(central, "DataEdit", false);
    // Spare width is shared 2 : 4 : 5, so 1100 spare pixels would go roughly 200, 400 and 500 to
    // the three panes.
    panes->addWidget(group_with(central, QStringLiteral("Stocks List"), StockListEdit), 2);
    panes->addWidget(group_with(central, QStringLiteral("Results"), ResultsEdit), 4);
    panes->addWidget(group_with(central, QStringLiteral("Download Data"), DataEdit), 5);
    rows->addLayout(panes, 1);

    Progress = new job_progress(central, context_.jobs());
    rows->addWidget(Progress);
    setCentralWidget(central);

    StatusText = new status_line_label(QStringLiteral("The batch downloader will get end-of-day price data "
                                           "from a download server for a complete market group"),
                            this);
    statusBar()->addWidget(StatusText, 1);

    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
    // Changing the choice fires toggled twice, off for the old button and on for the new one; only
    // the second is acted on. Connected after Merge was checked above, so the preset does not
    // count as a change.
    for (QRadioButton* b : {DSButton, CSButton, MergeButton, OverwriteButton})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ActionChanged();
        });
    // Registered last, when the controls follow_job writes to exist. The lambda holds this
    // window's pointer, so the id is kept for the destructor to remove it.
    listener_ = context_.jobs().add_listener([this] { follow_job(); });
}

// The listener goes first, so that discarding the job cannot call back into a window being
// destroyed. The id is 0 when no batch was ever started, or when the last start was turned down,
// and then there is nothing to discard.
TBatchDownloader::~TBatchDownloader()
{
    job_owner& jobs = context_.jobs();
    jobs.remove_listener(listener_);
    // Nothing of the batch runs or is delivered to this window after this.
    if (job_id_ != 0)
        jobs.discard(job_id_);
}

// Merge is the answer when none of the other three is checked, so the fallback is the action that
// keeps existing rows.
batch_action TBatchDownloader::SelectedAction() const
{
    if (DSButton->isChecked())
        return batch_action::download_and_save;
    if (CSButton->isChecked())
        return batch_action::convert_and_save;
    if (OverwriteButton->isChecked())
        return batch_action::convert_and_overwrite;
    return batch_action::convert_and_merge;
}

// Looked up afresh on each call instead of keeping a pointer, since the job belongs to the job
// owner. Null before the first Start, and when the id no longer leads to a batch job; callers must
// test for it.
batch_download_job* TBatchDownloader::current_job() const
{
    if (job_id_ == 0)
        return nullptr;
    return dynamic_cast<batch_download_job*>(context_.jobs().find(job_id_));
}

void TBatchDownloader::ActionChanged()
{
    // Applies from the next share on, as the choice is read for every share.
    if (batch_download_job* job = current_job(); job != nullptr && running_)
        job->set_action(SelectedAction());
}

void TBatchDownloader::StartBtnClick()
{
    // The disabled button stops clicks, but this method is public and can be called directly; a
    // second batch would overwrite the id of the first.
    if (running_)
        return;
    StockListEdit->clear();
    ResultsEdit->clear();
    DataEdit->clear();
    // With nothing selected the index is -1 and the group of the previous Start is kept.
    if (MarketGrpListBox->currentIndex() >= 0)
        group_ = platform::qstring_to_cp1252(MarketGrpListBox->currentText());

    // This exit and the one for an empty group come before anything is marked as running, so the
    // buttons stay usable and no job is made.
    std::vector<historical_downloader> servers = owner_.GetHistoricalDownloaders();
    if (servers.empty())
        return;
    std::vector<std::string> keys = shuffled_group_members(context_.market(), group_);
    if (keys.empty())
        return;

    batch_download_request request;
    request.install_dir = context_.install_dir();
    request.temp_folder = context_.temp_folder();
    request.tables = context_.market();
    request.archive = archive_of(context_);
    request.servers = std::move(servers);
    request.keys = std::move(keys);
    request.action = SelectedAction();
    request.stall_timeout_ms = static_cast<int>(stall_timeout_.count());

    // Built from the request's own keys, so the pane shows the order the job receives. It must be
    // done before the request is moved into the job below.
    QString list;
    for (const std::string& key : request.keys)
        list += platform::cp1252_to_qstring(key) + QLatin1Char('\n');
    StockListEdit->setPlainText(list);

    job_owner& jobs = context_.jobs();
    // The previous batch's job is kept until a new one is really about to start, then released.
    if (job_id_ != 0)
        jobs.remove(job_id_);
    // Both marks belong to the previous job. Left at 30, say, the count would make follow_job skip
    // the first 30 outcomes of the new batch.
    outcomes_shown_ = 0;
    text_shown_.clear();
    // Set before the job starts, because batch_ended ignores an end that arrives while this is
    // false.
    running_ = true;
    StartBtn->setEnabled(false);
    QuitBtn->setEnabled(false);
    job_id_ = jobs.start(std::make_unique<batch_download_job>(std::move(request)),
                         [this](job&) { batch_ended(); });
    // No job was taken on, so no end will be reported; the state set above has to be undone here
    // or the window could never be closed.
    if (job_id_ == 0) {  // the owner is shutting down
        running_ = false;
        StartBtn->setEnabled(true);
        QuitBtn->setEnabled(true);
        return;
    }
    Progress->bind(job_id_);
}

void TBatchDownloader::follow_job()
{
    batch_download_job* job = current_job();
    if (job == nullptr)
        return;
    // After the end the title holds the summary, which a late notification must not replace with a
    // share's caption. An empty caption leaves the title as it is.
    if (running_) {
        const std::string caption = job->current_caption();
        if (!caption.empty())
            setWindowTitle(platform::cp1252_to_qstring(caption));
    }
    // Only what is new: a long batch appends line by line, never redraws its list.
    const std::vector<batch_share_outcome> outcomes = job->outcomes();
    // With 3 outcomes shown and 5 in the job, this appends those at index 3 and 4, and the count
    // then becomes 5.
    for (std::size_t i = outcomes_shown_; i < outcomes.size(); ++i)
        ResultsEdit->appendPlainText(platform::cp1252_to_qstring(batch_outcome_line(outcomes[i])));
    outcomes_shown_ = outcomes.size();
    std::string text = job->shown_text();
    // The whole text is compared and remembered, not the excerpt, so an unchanged text leaves the
    // pane alone and keeps the reader's scroll position.
    if (text != text_shown_) {
        // A server's page can be megabytes on one line: its head only, as the import shows.
        DataEdit->setPlainText(platform::cp1252_to_qstring(display_excerpt(text, {1024 * 1024, 1024})));
        text_shown_ = std::move(text);
    }
}

void TBatchDownloader::batch_ended()
{
    if (!running_)
        return;
    // Fetches outcomes that came in after the last notification. It runs before the summary is
    // set, as it may still write a share's caption into the title.
    follow_job();
    Progress->refresh();
    running_ = false;
    if (batch_download_job* job = current_job())
        setWindowTitle(platform::cp1252_to_qstring(job->summary()));
    StartBtn->setEnabled(true);
    QuitBtn->setEnabled(true);
    // Sent last, so that whoever receives it finds the summary in the title, the buttons enabled
    // and Running() false.
    Q_EMIT BatchEnded();
}

// close() goes through closeEvent, so calling this during a batch is refused just as closing by
// the window frame is.
void TBatchDownloader::QuitBtnClick()
{
    close();
}

void TBatchDownloader::closeEvent(QCloseEvent* event)
{
    // A batch ends through Cancel first; the window stays until it has.
    if (running_) {
        // Ignoring the event is what keeps the window open; close() then returns false.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
