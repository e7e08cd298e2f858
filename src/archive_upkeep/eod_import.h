#pragma once
// The Import Historical Data window's core (ui/archive/data_import_window.h): the price
// history of one share, opened from a CSV file or downloaded from a historical price server,
// shown in the window's pane, then merged into the share's end-of-day file, written over it,
// or converted into a file of the user's choice (csv_import.h does the conversions).
//
// What is written is the pane's text as it stands, edits included; the current file only
// tells whether there is something to work on. A download runs as a job of the program's job
// owner with connection and transfer time-outs; its text is kept in a temporary file that this
// object creates exclusively under a name of its own, and only files it created are ever
// deleted by it (Quit). Merge and Overwrite run as jobs too (a history may be hundreds of
// megabytes, read from its file line by line): the new end-of-day file is a copy written
// through the command's writes (archive/share_file_writes.h) that takes the file's place only
// at their end, so a stop heard in any phase up to the rename (the history read, the share's
// turn awaited, the copy written, an overwrite's old file kept aside) leaves it as it was. Every Merge, Overwrite and Save to File says how
// it went.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "runtime/job.h"

class archive_windows_owner;
class job_owner;

namespace platform {
class http_client;
}

// The download of one address.
class csv_download_job : public job {
public:
    csv_download_job(std::string url, std::chrono::milliseconds connect_timeout,
                     std::chrono::milliseconds stall_timeout);
    ~csv_download_job() override;

    // Once the job has ended: the page when the fetch succeeded, else why it failed.
    bool succeeded() const;
    std::string text() const;
    std::string problem() const;

protected:
    void run() override;
    void on_stop() override;

private:
    // Why the text is no price history the import can store; "" when it is one.
    std::string not_a_price_history(const std::string& text) const;

    const std::string url_;
    std::unique_ptr<platform::http_client> client_;
    mutable std::mutex mutex_;
    bool succeeded_ = false;
    std::string text_;
    std::string problem_;
};

// A file created by the window, known by its identity on disk: a file put in its place
// under the same name is not the window's and is never deleted. The file stays open while
// this lives, so that its identity cannot pass to another file.
class owned_file {
public:
    owned_file() = default;
    ~owned_file();
    owned_file(owned_file&& other) noexcept;
    owned_file& operator=(owned_file&& other) noexcept;
    owned_file(const owned_file&) = delete;
    owned_file& operator=(const owned_file&) = delete;

    std::string path;
    unsigned long long device = 0;
    unsigned long long inode = 0;

private:
    friend bool create_unique_file(const std::string&, const std::string&, const std::string&,
                                   owned_file&);
    int fd_ = -1;
};

// Creates a new file "<prefix>XXXXXX.tmp" in the folder that did not exist before (never an
// existing one, whoever made it), holding the content; false when none could be written, errno
// then saying why.
bool create_unique_file(const std::string& folder, const std::string& prefix,
                        const std::string& content, owned_file& created);
// Deletes the file when it is still the one created; false otherwise.
bool remove_owned_file(const owned_file& file);

enum class import_outcome {
    nothing,    // no symbol or nothing to import: nothing done; the message says what is missing
    succeeded,
    failed,
    stopped,    // stopped by the user: nothing written
};

struct import_result {
    import_outcome outcome = import_outcome::nothing;
    std::string message;  // for the user's message box
};

// The history to write: a file read from disk line by line, else the text.
struct import_source {
    std::string path;
    std::string text;
};

enum class import_write { merge, overwrite };

// Merge or Overwrite of one history into the share's end-of-day file.
class eod_write_job : public job {
public:
    eod_write_job(import_write kind, import_source source, std::string eod_path,
                  std::string symbol, std::string market);
    // Once the job has ended: how it went.
    import_result result() const;

protected:
    void run() override;

private:
    const import_write kind_;
    const import_source source_;
    const std::string eod_path_, symbol_, market_;
    mutable std::mutex mutex_;
    import_result result_;
};

// The work of that job on the calling thread; `progress` (0 to 100), asked at every look for
// a stop up to the rename, may stop it there.
import_result write_history_into_eod(import_write kind, const import_source& source,
                                     const std::string& eod_path, const std::string& symbol,
                                     const std::string& market,
                                     const std::function<bool(double percent)>& progress);

class eod_import {
public:
    static constexpr const char* no_file = "NONE";
    static constexpr const char* download_failed_text = "Error : Download Failed";
    static constexpr const char* download_cancelled_text = "Download cancelled : nothing was downloaded";
    static constexpr const char* import_succeeded_text =
        "Data Import : success - check the StockChart";
    static constexpr const char* import_failed_text =
        "Data import has failed - check the input source";
    static constexpr const char* conversion_failed_text =
        "CSV to EOD conversion error : check the input file";
    static constexpr const char* parameters_invalid_text =
        "Some parameters are invalid : try again";
    static const char* const write_stopped_text;

    // jobs: the program's job owner, which runs the download and outlives this object.
    // owner: null gives a window that cannot download. temp_folder ends with "/".
    // archive: where the imported rows are written.
    eod_import(job_owner& jobs, archive_windows_owner* owner, std::string temp_folder,
               archive_location archive);
    // A download in hand is discarded; no file is deleted.
    ~eod_import();
    eod_import(const eod_import&) = delete;
    eod_import& operator=(const eod_import&) = delete;

    const std::string& current_file() const { return current_file_; }
    const std::string& symbol() const { return symbol_; }
    const std::string& market() const { return market_; }
    // True while a download, a merge or an overwrite runs.
    bool busy() const { return job_id_ != 0; }
    int job_id() const { return job_id_; }
    // The temporary files of downloads that this object created, oldest first.
    const std::vector<owned_file>& own_files() const { return own_files_; }
    // Why the last download failed or the last Download could not start (no symbol, no
    // address); "" after a good one.
    const std::string& download_problem() const { return download_problem_; }
    // The last download was cancelled (then download_problem() is "cancelled").
    bool download_cancelled() const { return download_cancelled_; }

    // The Symbol box's text in upper case; the Market item, kept when none is selected ("").
    void read_parameters(const std::string& symbol_text, const std::string& market_item);

    // A file chosen with Open ("" when the dialog was cancelled: no current file). True when
    // a file was chosen; its text is then in `text`.
    bool open(const std::string& path, std::string& text);

    // Starts the download of the symbol's price history; `ended` runs on the window thread
    // once the outcome is in (current file, pane_text()). False while one runs; false, with
    // download_problem() saying why and nothing else changed, without a symbol or without an
    // address (no owner, or none it can build).
    bool start_download(std::function<void()> ended);
    // The text for the pane after the last download: the page or the failure line.
    const std::string& pane_text() const { return pane_text_; }

    // The pane's text merged into the share's end-of-day file (one is started when the share
    // has none) or written over it. A pasted history needs no current file. A failure says
    // which line and column could not be read and what is expected, and goes to the error
    // log; a success says how many days were written and which lines were left out, and for
    // a merge which of the days were new and which replaced stored ones (named), how many the
    // file held with the same figures already (unchanged, not counted as written), and which
    // lines were dropped for repeating a day an earlier line gave.
    import_result merge(const std::string& pane);
    import_result overwrite(const std::string& pane);
    // The same as a job of the job owner, the history read from the source. False, with
    // `refused` saying why (as merge() would), when it cannot start; else `ended` runs on the
    // window thread with the outcome once the job has ended.
    bool start_write(import_write kind, import_source source,
                     std::function<void(const import_result&)> ended, import_result& refused);
    // The pane's text converted into an end-of-day file of the symbol and market in the
    // chosen file (header block, then the rows); `converted` then holds what the file holds.
    import_result save_to_file(const std::string& pane, const std::string& output_path,
                               std::string& converted);
    import_result save_to_file(const import_source& source, const std::string& output_path,
                               std::string& converted);

    // Symbol empty, market "LSE", no current file.
    void clear();
    // Deletes the temporary files this object's downloads created and still stand as
    // created; how many.
    int remove_own_files();

    // Limits of a download (tests shorten them): on the connection, and on a stall (nothing
    // came in for that long); a download that keeps moving is never cut.
    std::chrono::milliseconds connect_timeout{15000};
    std::chrono::milliseconds stall_timeout{30000};

private:
    // Checks what the write needs; the path of the share's end-of-day file, else "" with
    // `refused` saying why.
    std::string write_target(const import_source& source, import_write kind,
                             import_result& refused) const;
    void write_ended();
    // What the user must give before `command` can run; "" when nothing is missing.
    std::string missing_input(const std::string& pane, const char* command) const;
    void download_ended();

    job_owner& jobs_;
    archive_windows_owner* owner_;
    const std::string temp_folder_;
    const archive_location archive_;
    std::string current_file_ = no_file;
    std::string symbol_;
    std::string market_ = "LSE";
    std::string pane_text_;
    std::string download_problem_;
    bool download_cancelled_ = false;
    std::vector<owned_file> own_files_;
    int job_id_ = 0;
    std::function<void()> ended_;
    std::function<void(const import_result&)> write_ended_;
};
