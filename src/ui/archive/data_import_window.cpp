/*
 * Brings a share's price history into the pane and hands it on to be merged, written over or
 * saved, leaving the file work to core_. Text from Open, a download or a save passes through
 * show_in_pane, and pane_history later decides what the writing steps receive: a remembered
 * source, a file or the pane's own text. The members saved_history_, pane_cut_ and pane_file_
 * carry that decision and must change together with the pane. Downloads and writes run as jobs:
 * the controls go off once a job has started and come back in its end callback. The boxes reach
 * core_ only through read_parameters, so it has to run before a step that uses the share.
 */
#include "ui/archive/data_import_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "context/program_context.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "text/display_excerpt.h"
#include "ui/archive/archive_window_parts.h"
#include "ui/common/frame_placement.h"
#include "ui/common/job_progress.h"
#include "app/archive_of.h"
#include "ui/common/status_line_label.h"
#include "ui/common/text_view.h"
#include "ui/archive/data_import_menu_items.h"

namespace import_items = data_import_item;

namespace {

const char* const import_status_line =
    "Convert comma-separated end-of-day data files to Velmora format";

// Word wrap lets a long sentence break inside its grid cells; without it the label would ask for
// its full length and push the window wide.
QLabel* note(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// core_ is built in the initialiser list, before any widget exists, so every slot can use it
// without a null check.
TDataImport::TDataImport(QWidget* parent, const program_context& context,
                         archive_windows_owner& owner)
    : QMainWindow(parent, Qt::Window),
      core_(std::make_unique<eod_import>(context.jobs(), &owner, context.temp_folder(),
                                         archive_of(context)))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DataImport"));
    setWindowTitle(QStringLiteral("Import Historical Data"));

    QMenu* action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(import_items::ActionMenu.qt());
    WhatisthisMI = add_menu_item(action, import_items::WhatisthisMI, QStringLiteral("What is this?"), this,
                                 &TDataImport::WhatisthisMIClick);
    action->addSeparator();
    ExitMI = add_menu_item(action, import_items::ExitMI, QStringLiteral("Exit"), this,
                           &TDataImport::ExitMIClick);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    // Long lines are not wrapped, so one CSV row stays one line on screen.
    DataRichEdit = archive_windows::text_pane(central, "DataRichEdit", false);
    columns->addWidget(archive_windows::group_around(central, QString(), DataRichEdit), 1);

    auto* control = new QGroupBox(QStringLiteral("Control"), central);
    auto* grid = new QGridLayout(control);
    OpenBtn = archive_windows::named_button(control, "OpenBtn", "Open");
    DownloadCSVBtn = archive_windows::named_button(control, "DownloadCSVBtn", "Download");
    SymbolEdit = new QLineEdit(control);
    SymbolEdit->setObjectName(QStringLiteral("SymbolEdit"));
    MarketListBox = archive_windows::one_row_list(
        control, "MarketListBox", {"LSE", "NYS", "NAS", "GER", "AEX", "FRA", "MAD", "MIL", "PAR"});
    grid->addWidget(note(control, "Open CSV file on your hard drive"), 0, 0, 1, 2);
    grid->addWidget(OpenBtn, 0, 2);
    grid->addWidget(note(control, "Or download from the Internet"), 1, 0, 1, 2);
    grid->addWidget(DownloadCSVBtn, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Symbol"), control), 2, 0);
    grid->addWidget(SymbolEdit, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Market"), control), 3, 0);
    grid->addWidget(MarketListBox, 3, 1, 1, 2);
    grid->addWidget(note(control, "In the left pane you should see end of day price data in CSV "
                                  "(comma separated value) format; edit the data manually if "
                                  "required, then press overwrite to create a Velmora EOD (end "
                                  "of day) data file"),
                    4, 0, 1, 3);
    SaveFileBtn = archive_windows::named_button(control, "SaveFileBtn", "Save to File");
    MergeBtn = archive_windows::named_button(control, "MergeBtn", "Merge");
    OverwriteBtn = archive_windows::named_button(control, "OverwriteBtn", "Overwrite");
    grid->addWidget(SaveFileBtn, 5, 0);
    grid->addWidget(MergeBtn, 5, 1);
    grid->addWidget(OverwriteBtn, 5, 2);
    grid->addWidget(note(control, "The new file will be created; if necessary move the file "
                                  "manually to its correct location "),
                    6, 0, 1, 3);
    ClearBtn = archive_windows::named_button(control, "ClearBtn", "Clear");
    QuitBtn = archive_windows::named_button(control, "QuitBtn", "Quit");
    grid->addWidget(ClearBtn, 7, 1);
    grid->addWidget(QuitBtn, 7, 2);
    // The empty row 8 takes the spare height, which keeps the controls together at the top and the
    // progress display at the bottom.
    grid->setRowStretch(8, 1);
    Progress = new job_progress(control, context.jobs());
    grid->addWidget(Progress, 9, 0, 1, 3);
    columns->addWidget(control, 1);
    setCentralWidget(central);

    StatusText = new status_line_label(QString::fromLatin1(import_status_line), this);
    statusBar()->addWidget(StatusText, 1);

    connect(OpenBtn, &QPushButton::clicked, this, &TDataImport::OpenBtnClick);
    connect(DownloadCSVBtn, &QPushButton::clicked, this, &TDataImport::DownloadCSVBtnClick);
    connect(SaveFileBtn, &QPushButton::clicked, this, &TDataImport::SaveFileBtnClick);
    connect(MergeBtn, &QPushButton::clicked, this, &TDataImport::MergeBtnClick);
    connect(OverwriteBtn, &QPushButton::clicked, this, &TDataImport::OverwriteBtnClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TDataImport::ClearBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TDataImport::QuitBtnClick);
    // Any other text put in the pane is the history from then on.
    connect(DataRichEdit, &QPlainTextEdit::textChanged, this, [this] {
        // show_in_pane raises this flag while it sets the text itself; without the check, its own
        // change would at once undo the cut state it has just recorded.
        if (filling_pane_)
            return;
        saved_history_.reset();
        if (!pane_cut_)
            return;
        // A cut pane is read-only, so this change came from code, such as the Clear button. The
        // pane now holds the whole text again: the file behind it is forgotten and typing is
        // allowed.
        pane_cut_ = false;
        pane_file_.clear();
        DataRichEdit->setReadOnly(false);
    });

    resize(667, 418);
    open_window_centred_at_first_show(*this);
    SymbolEdit->setFocus();
}

// Members are destroyed before the base class deletes the child widgets, so core_ is already gone
// when Progress and the pane are.
TDataImport::~TDataImport() = default;

// The boxes are filled first and then read back, so core_ gets what the window shows. A market
// missing from the list is added to it: "LIFFE" is not among the nine here and would become a
// tenth item.
void TDataImport::TakeShare(const std::string& symbol, const std::string& market)
{
    SymbolEdit->setText(platform::cp1252_to_qstring(symbol));
    archive_windows::select_item(MarketListBox, market);
    read_parameters();
}

// Copies the boxes into core_. Status texts name the share from core_, so they show the values of
// the last call here, not later edits in the boxes.
void TDataImport::read_parameters()
{
    core_->read_parameters(platform::qstring_to_cp1252(SymbolEdit->text()),
                           archive_windows::selected_item(MarketListBox));
}

// Turned off when a job starts and on again when it ends. Progress is left out on purpose of its
// Cancel, which has to work during the job. A new control that could start work or change the pane
// belongs in this list.
void TDataImport::set_controls_enabled(bool enabled)
{
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(OpenBtn), static_cast<QWidget*>(DownloadCSVBtn),
                       static_cast<QWidget*>(SymbolEdit), static_cast<QWidget*>(MarketListBox),
                       static_cast<QWidget*>(SaveFileBtn), static_cast<QWidget*>(MergeBtn),
                       static_cast<QWidget*>(OverwriteBtn), static_cast<QWidget*>(ClearBtn),
                       static_cast<QWidget*>(QuitBtn), static_cast<QWidget*>(DataRichEdit)})
        w->setEnabled(enabled);
    // A menu action is not a QWidget, so it cannot join the list above.
    ExitMI->setEnabled(enabled);
}

// An empty message means there is nothing to say. Only a failed outcome gets the error box; any
// other outcome with a message gets the plain one.
void TDataImport::report(const import_result& result)
{
    if (result.message.empty())
        return;
    if (result.outcome != import_outcome::failed)
        platform::show_message(result.message);
    else
        platform::show_error(result.message);
}

void TDataImport::OpenBtnClick()
{
    const std::string path =
        platform::current_dialogs().open_file("Open", std::string(), "CSV files (*.csv)");
    std::string text;
    // The pane changes only when core_ reports success; otherwise its text, and any history
    // remembered from a save, stay in force.
    if (core_->open(path, text))
        show_in_pane(text, path);
}

// Starts the download and returns; download_ended finishes the work. The controls are turned off
// after the start, so the callback has to come later than this method's return: run inside
// start_download, it would enable them only for this method to disable them again.
void TDataImport::DownloadCSVBtnClick()
{
    read_parameters();
    if (!core_->start_download([this] { download_ended(); })) {
        // A job already running owns the status line and the progress display, so a second request
        // leaves both alone.
        if (core_->busy())
            return;
        // Nothing was fetched: the user is told why rather than left with an unchanged pane.
        const std::string why = core_->download_problem();
        // The line gives the short reason and the tooltip and message the full one. An empty
        // symbol gives "no symbol"; XYZ on LSE gives "no address for XYZ (LSE)".
        StatusText->setText(core_->symbol().empty()
                                ? QStringLiteral("The download did not start: no symbol")
                                : QStringLiteral("The download did not start: no address for %1 (%2)")
                                      .arg(platform::cp1252_to_qstring(core_->symbol()), platform::cp1252_to_qstring(core_->market())));
        StatusText->setToolTip(platform::cp1252_to_qstring(why));
        platform::show_message(why);
        return;
    }
    // Drops the reason left by an earlier refused start, which would otherwise hang on the new
    // text.
    StatusText->setToolTip(QString());
    set_controls_enabled(false);
    StatusText->setText(QStringLiteral("Downloading the price history of %1 (%2) ...")
                            .arg(platform::cp1252_to_qstring(core_->symbol()), platform::cp1252_to_qstring(core_->market())));
    Progress->bind(core_->job_id());
}

// Runs for every ending of the download. The pane is filled first, whatever the outcome, so that
// it already agrees with core_ when the status is set.
void TDataImport::download_ended()
{
    show_in_pane(core_->pane_text(), core_->current_file());
    // The download's job has already left the owner's list: its progress is said here.
    if (core_->download_problem().empty()) {
        Progress->show_ended(QStringLiteral("Downloaded"));
        StatusText->setText(QStringLiteral("Downloaded the price history of %1 (%2)")
                                .arg(platform::cp1252_to_qstring(core_->symbol()), platform::cp1252_to_qstring(core_->market())));
    } else if (core_->download_cancelled()) {
        // Cancellation is tested only after an empty problem text has been ruled out, and before
        // the general failure, which would otherwise report the user's own cancel as an error.
        Progress->show_ended(QStringLiteral("Download cancelled"), false);
        StatusText->setText(QStringLiteral("The download was cancelled: nothing changed"));
    } else {
        Progress->show_ended(QStringLiteral("Download failed: %1")
                                 .arg(platform::cp1252_to_qstring(core_->download_problem())),
                             false);
        StatusText->setText(QStringLiteral("The download failed: %1")
                                .arg(platform::cp1252_to_qstring(core_->download_problem())));
    }
    set_controls_enabled(true);
    // Sent last, so a listener finds the pane filled, the status set and the controls usable.
    Q_EMIT DownloadEnded();
}

void TDataImport::MergeBtnClick()
{
    start_write(import_write::merge);
}

void TDataImport::OverwriteBtnClick()
{
    start_write(import_write::overwrite);
}

// Shared by Merge and Overwrite, which differ here only in the kind passed on and the status text.
// The boxes are read first because they name the share whose file is written.
void TDataImport::start_write(import_write kind)
{
    read_parameters();
    import_result refused;
    if (!core_->start_write(kind, pane_history(),
                            [this](const import_result& result) { write_ended(result); },
                            refused)) {
        // Nothing was started, so no callback will come; returning before the controls are
        // disabled keeps the window usable.
        report(refused);
        return;
    }
    set_controls_enabled(false);
    StatusText->setToolTip(QString());
    StatusText->setText((kind == import_write::merge
                             ? QStringLiteral("Merging the price history of %1 (%2) ...")
                             : QStringLiteral("Writing the price history of %1 (%2) ..."))
                            .arg(platform::cp1252_to_qstring(core_->symbol()), platform::cp1252_to_qstring(core_->market())));
    Progress->bind(core_->job_id());
}

// The other half of start_write. The controls come back before any message box, so the window is
// usable again whichever way the write ended.
void TDataImport::write_ended(const import_result& result)
{
    Progress->refresh();
    set_controls_enabled(true);
    switch (result.outcome) {
    case import_outcome::succeeded:
        StatusText->setText(QStringLiteral("Written: the price history of %1 (%2)")
                                .arg(platform::cp1252_to_qstring(core_->symbol()), platform::cp1252_to_qstring(core_->market())));
        break;
    case import_outcome::stopped:
        StatusText->setText(platform::cp1252_to_qstring(eod_import::write_stopped_text));
        break;
    // Takes a failure and any outcome not named above.
    default:
        StatusText->setText(QStringLiteral("Nothing was written"));
        break;
    }
    // A stop is the user's own doing: the status line is enough. The message box runs an event
    // loop, in which the window may be closed (and deleted) by a shutdown.
    const QPointer<TDataImport> alive(this);
    if (result.outcome != import_outcome::stopped)
        report(result);
    // The pointer turns null if the window was destroyed while the box was open; then no member
    // may be touched and no signal sent.
    if (alive)
        Q_EMIT WriteEnded();
}

void TDataImport::SaveFileBtnClick()
{
    const std::string path = platform::current_dialogs().save_file(
        "Save to File", std::string(), "CSV files (*.csv)");
    if (path.empty())
        return;
    read_parameters();  // the file's header names the share in the boxes
    std::string converted;
    // Taken before show_in_pane replaces the text: read afterwards, it would give the converted
    // rows instead of the history they came from.
    const import_source history = pane_history();
    const import_result result = core_->save_to_file(history, path, converted);
    if (result.outcome == import_outcome::succeeded) {
        // The pane shows what the file holds; Merge, Overwrite and another Save still work on
        // the history that was converted, which the current file still is.
        show_in_pane(converted, path);
        // Has to follow show_in_pane, which resets saved_history_. The other way round, the next
        // Merge would read the converted rows.
        saved_history_ = history;
    }
    report(result);
}

// Sets the pane and the state that says what stands behind it, in one go. Whoever wants a
// remembered history must set it after this call.
void TDataImport::show_in_pane(const std::string& text, const std::string& file)
{
    // A history of decades is a few hundred kilobytes in short lines and shows whole. A longer
    // one is read from its file when it is written, so that no copy of it stays here.
    const std::string shown = display_excerpt(text, {1024 * 1024, 1024});
    filling_pane_ = true;
    saved_history_.reset();
    // The pane counts as cut only if the excerpt differs from the text and a real file can supply
    // the rest. Text that fits gives shown == text, so pane_file_ stays empty and the pane can be
    // edited.
    pane_cut_ = shown != text && !file.empty() && file != eod_import::no_file;
    pane_file_ = pane_cut_ ? file : std::string();
    DataRichEdit->setReadOnly(pane_cut_);
    DataRichEdit->setPlainText(platform::cp1252_to_qstring(shown));
    filling_pane_ = false;
}

// Fills one half of the pair: a file path with no text, or text with no path. The saved history
// comes first because the converted rows on show may be cut as well; testing pane_cut_ first would
// then return the converted file and not the original source.
import_source TDataImport::pane_history() const
{
    if (saved_history_)
        return *saved_history_;
    if (pane_cut_)
        return {pane_file_, std::string()};
    return {std::string(), platform::qstring_to_cp1252(DataRichEdit->toPlainText())};
}

void TDataImport::ClearBtnClick()
{
    SymbolEdit->clear();
    // Raises textChanged with filling_pane_ down, so the handler also drops the saved history and
    // unlocks a cut pane.
    DataRichEdit->clear();
    core_->clear();
    archive_windows::select_first(MarketListBox);
}

void TDataImport::QuitBtnClick()
{
    // closeEvent would refuse the close as well, but only after the files below had been removed
    // under the running job.
    if (core_->busy())
        return;
    core_->remove_own_files();
    close();
}

void TDataImport::WhatisthisMIClick()
{
    const QString text = QStringLiteral(
        "The Import Historical Data window brings the end-of-day price history of one share "
        "into the archive from a comma-separated price file.\nOpen a CSV file from disk, or "
        "download one for the symbol and market given, and its text shows in the left pane. "
        "Merge adds its days to the share's end-of-day file, Overwrite replaces that file with "
        "it, and Save File writes a converted copy to a file you name.");
    show_text_view(this, QStringLiteral("Import Historical Data"), text, 340, 220);
}

void TDataImport::ExitMIClick()
{
    // Goes through closeEvent, so a running job holds the window open here too.
    close();
}

void TDataImport::closeEvent(QCloseEvent* event)
{
    // A download ends through Cancel first: its end comes back to this window.
    if (core_->busy()) {
        // Ignoring the event keeps the window alive as well as visible, since an accepted close
        // would delete it while the job's callback still points to it.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
