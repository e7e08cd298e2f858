#pragma once
// The Import Historical Data window: the price history of one share, opened from a CSV file
// or downloaded, shown in the left pane, then merged into the share's end-of-day file, written
// over it or converted into a file (archive_upkeep/eod_import.h does the work). The pane's
// text, edits included, is what is written; after Save to File the pane shows the file's
// converted rows, and the history that was converted is still what is written until other
// text is put in the pane (an edit of those rows is read in their layout).
//
// A download, a Merge and an Overwrite run as jobs of the context's job owner, shown under
// the controls with their Cancel; the controls are disabled meanwhile and the window refuses
// to close until the job has ended. Any number of these windows may be open; each frees itself when closed.
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "archive_upkeep/eod_import.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class archive_windows_owner;
class job_progress;
class program_context;

class TDataImport : public QMainWindow {
    Q_OBJECT
public:
    // owner: where the download's address comes from. The context (temporary folder, job
    // owner) and the owner outlive the window.
    TDataImport(QWidget* parent, const program_context& context, archive_windows_owner& owner);
    ~TDataImport() override;

    eod_import& core() { return *core_; }
    // The window set for one share: its symbol in the Symbol box and its market chosen.
    void TakeShare(const std::string& symbol, const std::string& market);

    void OpenBtnClick();
    void DownloadCSVBtnClick();
    void MergeBtnClick();
    void OverwriteBtnClick();
    void SaveFileBtnClick();
    void ClearBtnClick();
    void QuitBtnClick();
    // A short explanation of the window beside it.
    void WhatisthisMIClick();
    void ExitMIClick();

    QPlainTextEdit* DataRichEdit = nullptr;
    QPushButton* OpenBtn = nullptr;
    QPushButton* DownloadCSVBtn = nullptr;
    QLineEdit* SymbolEdit = nullptr;
    QListWidget* MarketListBox = nullptr;
    QPushButton* SaveFileBtn = nullptr;
    QPushButton* MergeBtn = nullptr;
    QPushButton* OverwriteBtn = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QAction* WhatisthisMI = nullptr;
    QAction* ExitMI = nullptr;
    QLabel* StatusText = nullptr;
    job_progress* Progress = nullptr;

Q_SIGNALS:
    // A download has ended and the pane shows its outcome.
    void DownloadEnded();
    // A Merge or Overwrite has ended and its outcome has been shown.
    void WriteEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void read_parameters();
    void set_controls_enabled(bool enabled);
    void download_ended();
    void start_write(import_write kind);
    void write_ended(const import_result& result);
    void report(const import_result& result);
    // The text of a file (or of a page kept in one) in the pane: its head only when it is too
    // long to lay out at once, the pane then read-only and Merge, Overwrite and Save reading
    // the file itself.
    void show_in_pane(const std::string& text, const std::string& file);
    // What Merge, Overwrite and Save work on: the history a Save to File converted while the
    // pane shows its converted rows, else the file behind a cut pane, else the pane.
    import_source pane_history() const;

    std::unique_ptr<eod_import> core_;
    std::string pane_file_;   // behind the pane while it shows a head only
    bool pane_cut_ = false;
    // The history the last Save to File converted, until other text is put in the pane.
    std::optional<import_source> saved_history_;
    bool filling_pane_ = false;
};
