#pragma once
// The batch end-of-day download: the price history of every share of one market group, one
// share after the other, each from a historical price server drawn at random, then saved,
// converted, merged into or written over the share's end-of-day file, as the user chose.
// Shares for which no price history came back are listed in "data_archive/not_found.list".
//
// It runs as a job of the program's job owner (runtime/job.h): a stop request ends the
// download in hand (the HTTP request is aborted) and the batch after that share. The window
// (ui/web_agents/batch_downloader_window.h) shows the job and reads its outcomes.
//
// A download is bounded like every page the program reads for its data (page_size_limit of
// platform/http.h): a larger one is refused while it comes in, and nothing is written.
// A downloaded text touches the archive only when it is a price history (price_csv_check.h):
// it is converted into a file of the temporary folder first, and only a conversion that
// produced rows is merged or written over the archive's file. A history whose lines are days
// but for a few (a footer, a day with an empty cell) is stored without those lines, and its
// outcome names them. Every share gets an outcome that says what happened to it.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "market/market_tables.h"
#include "runtime/job.h"
#include "web_agents/endpoints.h"

namespace platform {
class http_client;
}

enum class batch_action {
    download_and_save,      // the text as "<symbol>.<market>.csv" in the temporary folder
    convert_and_save,       // converted rows as "<symbol>.<market>.eod" in the temporary folder
    convert_and_merge,      // merged into the share's end-of-day file
    convert_and_overwrite,  // written over the share's end-of-day file
};

// What became of one share.
enum class batch_result {
    stored,          // the action was carried out
    no_data,         // nothing came back (no server, empty, a status of 400 or above)
    transfer_failed, // the transfer broke off or never began (a stall, no connection): failed
    not_prices,      // a page came back but it is no price history: nothing was written
    too_large,       // the page went past the bound on outside data: refused, nothing written
    write_failed,    // a file could not be written, or the conversion gave no rows
};

struct batch_share_outcome {
    std::string key;
    batch_result result = batch_result::no_data;
    std::string message;  // one line for the user
};

// The group's share keys in the tables (unknown group, or no tables: none) in a uniform random
// order.
std::vector<std::string> shuffled_group_members(market_tables tables, const std::string& group);

struct batch_download_request {
    std::string install_dir;   // no trailing "/"
    std::string temp_folder;   // the temporary folder, ending with "/"
    market_tables tables;      // the download symbols of the shares
    archive_location archive;  // where the end-of-day files are merged or replaced
    std::vector<historical_downloader> servers;  // a copy: the job never reads the main lists
    std::vector<std::string> keys;               // share keys in the order they are processed
    batch_action action = batch_action::convert_and_merge;
    // Limits of each download: on the connection, and on a stall (nothing came in for that
    // long). A download that keeps moving is never cut, however slow the line.
    int connect_timeout_ms = 15000;
    int stall_timeout_ms = 30000;
};

class batch_download_job : public job {
public:
    explicit batch_download_job(batch_download_request request);
    ~batch_download_job() override;

    const std::vector<std::string>& keys() const { return request_.keys; }
    // Any thread; applies from the next share on (the window's radio buttons).
    void set_action(batch_action action) { action_.store(action); }
    batch_action action() const { return action_.load(); }

    // --- Any thread: what the window shows ---------------------------------------------------
    std::vector<batch_share_outcome> outcomes() const;
    std::size_t outcome_count() const;
    // The text of the share last processed: the download, its converted rows, or the error.
    std::string shown_text() const;
    // "Processing Current Stock : <key> : <n>" while a share is in hand.
    std::string current_caption() const;

    // The summary for the window's caption once the job has ended.
    std::string summary() const;

protected:
    void run() override;
    void on_stop() override;

private:
    batch_share_outcome process_share(const std::string& key);
    batch_share_outcome store(const std::string& symbol, const std::string& market,
                              const std::string& text, batch_action action);
    void note_not_found(const std::string& symbol, const std::string& market);
    void show_text(std::string text);

    const batch_download_request request_;
    std::atomic<batch_action> action_;
    std::unique_ptr<platform::http_client> client_;

    mutable std::mutex mutex_;
    std::vector<batch_share_outcome> outcomes_;
    std::string shown_text_;
    std::string caption_;
};

// The outcome's line in the window: key, " : ", message.
std::string batch_outcome_line(const batch_share_outcome& outcome);
