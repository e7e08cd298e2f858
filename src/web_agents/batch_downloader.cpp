#include "web_agents/batch_downloader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "archive/eod_file.h"
#include "archive_upkeep/csv_import.h"
#include "market/market_tables.h"
#include "platform/data_path.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/number_text.h"
#include "platform/random_numbers.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "web/http_fetch.h"
#include "archive_upkeep/price_csv_check.h"
#include "web_agents/web_agent_urls.h"

namespace {

constexpr const char* no_data_text = "Error : No DATA found for this stock";

// Each batch keeps its download in a file of its own: two windows may run batches at once.
std::string download_file_name()
{
    static std::atomic<unsigned> next{0};
    return "bdtemp_" + std::to_string(next.fetch_add(1) + 1) + ".tmp";
}

void remove_file(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::string read_whole(const std::string& path)
{
    std::string text;
    append_file_to_string(text, path);
    return text;
}

} // namespace

std::vector<std::string> shuffled_group_members(market_tables tables, const std::string& group)
{
    std::vector<std::string> keys = tables.read([&](const market_info& info) {
        auto members = info.get_group_members(group);
        return members ? *members : std::vector<std::string>{};
    });
    random_source::with_engine([&](random_source::engine_type& engine) {
        std::shuffle(keys.begin(), keys.end(), engine);
        return 0;
    });
    return keys;
}

batch_download_job::batch_download_job(batch_download_request request)
    : job("Batch Price Download"), request_(std::move(request)), action_(request_.action),
      client_(std::make_unique<platform::http_client>())
{
    client_->set_connect_timeout(std::chrono::milliseconds(request_.connect_timeout_ms));
    client_->set_transfer_timeout(std::chrono::milliseconds(0));
    client_->set_stall_timeout(std::chrono::milliseconds(request_.stall_timeout_ms));
    client_->set_max_body_size(platform::page_size_limit);
}

batch_download_job::~batch_download_job() = default;

std::vector<batch_share_outcome> batch_download_job::outcomes() const
{
    std::lock_guard hold(mutex_);
    return outcomes_;
}

std::size_t batch_download_job::outcome_count() const
{
    std::lock_guard hold(mutex_);
    return outcomes_.size();
}

std::string batch_download_job::shown_text() const
{
    std::lock_guard hold(mutex_);
    return shown_text_;
}

std::string batch_download_job::current_caption() const
{
    std::lock_guard hold(mutex_);
    return caption_;
}

std::string batch_download_job::summary() const
{
    std::lock_guard hold(mutex_);
    int stored = 0;
    int no_data = 0;
    int not_prices = 0;
    int too_large = 0;
    int failed = 0;
    for (const batch_share_outcome& outcome : outcomes_) {
        switch (outcome.result) {
        case batch_result::stored: ++stored; break;
        case batch_result::no_data: ++no_data; break;
        case batch_result::not_prices: ++not_prices; break;
        case batch_result::too_large: ++too_large; break;
        case batch_result::transfer_failed:
        case batch_result::write_failed: ++failed; break;
        }
    }
    std::string text = outcomes_.size() == request_.keys.size()
                           ? std::string("Finished")
                           : "Stopped after " + std::to_string(outcomes_.size()) + " of " +
                                 std::to_string(request_.keys.size());
    text += " : " + std::to_string(stored) + " stored, " + std::to_string(no_data) +
            " without data, " + std::to_string(not_prices) + " not price data, " +
            std::to_string(failed) + " failed";
    if (too_large > 0)
        text += ", " + std::to_string(too_large) + " too large";
    return text;
}

void batch_download_job::on_stop()
{
    client_->abort();
}

void batch_download_job::show_text(std::string text)
{
    std::lock_guard hold(mutex_);
    shown_text_ = std::move(text);
}

void batch_download_job::run()
{
    const std::size_t total = request_.keys.size();
    for (std::size_t n = 0; n < total; ++n) {
        if (!pause_point())
            return;
        const std::string& key = request_.keys[n];
        const std::string caption =
            "Processing Current Stock : " + key + " : " + std::to_string(n + 1);
        {
            std::lock_guard hold(mutex_);
            caption_ = caption;
        }
        set_status(caption);
        batch_share_outcome outcome = process_share(key);
        // A download cut short by a stop says nothing about the share.
        if (stop_requested())
            return;
        {
            std::lock_guard hold(mutex_);
            outcomes_.push_back(std::move(outcome));
        }
        set_progress(100.0 * static_cast<double>(n + 1) / static_cast<double>(total));
    }
    set_status(summary());
}

batch_share_outcome batch_download_job::process_share(const std::string& key)
{
    batch_share_outcome outcome;
    outcome.key = key;
    const share_key_parts parts = split_share_key(key);

    std::string text;
    bool refused = false;
    std::string unread_encoding;
    if (!request_.servers.empty()) {
        const int draw = random_int(0, static_cast<int>(request_.servers.size()) - 1);
        refused = !download_prices(request_.tables,
                                   request_.servers[static_cast<std::size_t>(draw)],
                                   parts.symbol, parts.market, text, client_.get(),
                                   &unread_encoding);
    }
    if (stop_requested())
        return outcome;
    if (!unread_encoding.empty()) {
        outcome.result = batch_result::not_prices;
        outcome.message = unread_encoding + ", nothing written";
        show_text("Error : " + outcome.message);
        return outcome;
    }
    if (refused && client_->reason_phrase() == platform::reply_too_large_reason) {
        // Found, but more than any price history needs: not listed as not found.
        outcome.result = batch_result::too_large;
        outcome.message = "page too large (over " +
                          platform::byte_size_text(platform::page_size_limit) +
                          "), nothing written";
        show_text("Error : " + outcome.message);
        return outcome;
    }
    if (refused && !client_->transfer_error().empty()) {
        // The server was not heard out: that says nothing of the share, which is not listed
        // as one without data.
        outcome.result = batch_result::transfer_failed;
        outcome.message = "download failed: " + client_->transfer_error() + ", nothing written";
        show_text("Error : " + outcome.message);
        return outcome;
    }
    if (text.empty()) {
        show_text(no_data_text);
        note_not_found(parts.symbol, parts.market);
        outcome.result = batch_result::no_data;
        outcome.message = "no data";
        return outcome;
    }
    const price_csv_check check = check_price_csv(text);
    if (!check.valid) {
        std::string shown = no_data_text;
        shown.append(" (the page is no price history: ").append(check.problem).append(")\r\n\r\n");
        shown.append(text);
        show_text(std::move(shown));
        note_not_found(parts.symbol, parts.market);
        outcome.result = batch_result::not_prices;
        outcome.message = "not price data (" + check.problem + "), nothing written";
        return outcome;
    }
    show_text(text);
    const batch_action action = action_.load();
    outcome = store(parts.symbol, parts.market, text, action);
    outcome.key = key;
    // The lines the conversion left out (a footer, a day with an empty cell) are named, as
    // Import Historical Data names them.
    if (outcome.result == batch_result::stored && check.left_out.lines_left_out > 0 &&
        action != batch_action::download_and_save)
        outcome.message += "; " + csv_left_out_text(check.left_out);
    return outcome;
}

batch_share_outcome batch_download_job::store(const std::string& symbol,
                                              const std::string& market, const std::string& text,
                                              batch_action action)
{
    batch_share_outcome outcome;
    outcome.result = batch_result::write_failed;

    const std::string base_name = symbol + "." + market;
    const std::string download_path =
        build_data_path(request_.temp_folder, {download_file_name()});
    const std::string csv_path = build_data_path(request_.temp_folder, {base_name + ".csv"});
    const std::string eod_path = build_data_path(request_.temp_folder, {base_name + ".eod"});
    if (download_path.empty() || csv_path.empty() || eod_path.empty()) {
        outcome.message = "the share's key names no file";
        return outcome;
    }
    if (!platform::replace_file_contents(download_path, text)) {
        outcome.message = "could not write " + download_path;
        return outcome;
    }

    switch (action) {
    case batch_action::download_and_save:
        if (platform::replace_file_contents(csv_path, text)) {
            outcome.result = batch_result::stored;
            outcome.message = "saved as " + csv_path;
        } else {
            outcome.message = "could not write " + csv_path;
        }
        break;
    case batch_action::convert_and_save:
        if (convert_csv_to_eod(download_path, eod_path)) {
            show_text(read_whole(eod_path));
            outcome.result = batch_result::stored;
            outcome.message = "converted into " + eod_path;
        } else {
            outcome.message = "could not convert into " + eod_path;
        }
        break;
    case batch_action::convert_and_merge:
    case batch_action::convert_and_overwrite: {
        // Converted beside the download first: the archive's file is touched only when the
        // conversion gave rows.
        const std::string converted_path = download_path + ".eod";
        const bool converted = convert_csv_to_eod(download_path, converted_path);
        remove_file(converted_path);
        if (!converted) {
            outcome.message = "the conversion gave no rows, the archive is unchanged";
            break;
        }
        const std::string archive_path = eod_file_path(request_.archive, symbol, market);
        if (archive_path.empty()) {
            outcome.message = "the share has no archive folder, the archive is unchanged";
            break;
        }
        // Merging into a share without an end-of-day file starts one.
        const bool merge = action == batch_action::convert_and_merge &&
                           std::filesystem::exists(archive_path);
        std::string kept;
        // A stop heard up to the file's rename leaves it as it was.
        const std::function<bool()> stop = [this] { return stop_requested(); };
        const bool written =
            merge ? merge_csv_into_eod_file(request_.archive, download_path, symbol, market, stop)
                  : overwrite_eod_from_csv(request_.archive, download_path, symbol, market, &kept,
                                           stop);
        if (written) {
            outcome.result = batch_result::stored;
            outcome.message = merge          ? "merged into " + archive_path
                              : kept.empty() ? "written over " + archive_path
                                             : "written over " + archive_path +
                                                   ", the old file kept as " + kept;
        } else {
            outcome.message = "could not write " + archive_path + ", the archive is unchanged";
        }
        break;
    }
    }
    remove_file(download_path);
    return outcome;
}

void batch_download_job::note_not_found(const std::string& symbol, const std::string& market)
{
    const std::string path =
        build_data_path(request_.install_dir, {"data_archive", "not_found.list"});
    if (!path.empty())
        platform::append_to_file(path, symbol + " " + market + "\n");
}

std::string batch_outcome_line(const batch_share_outcome& outcome)
{
    return outcome.key + " : " + outcome.message;
}
