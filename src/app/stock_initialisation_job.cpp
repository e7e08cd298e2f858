#include "app/stock_initialisation_job.h"

#include <exception>
#include <mutex>

#include "app/share_registry.h"
#include "equity/equity.h"
#include "equity/share_files.h"
#include "runtime/logs.h"

stock_initialisation_job::stock_initialisation_job(int days, string_matrix rows,
                                                   share_registry& shares,
                                                   std::function<void()> on_all_read)
    : job("Stock Initialisation"), shares_(shares), on_all_read_(std::move(on_all_read)),
      rows_(std::move(rows)), days_(days)
{
}

void stock_initialisation_job::load_share(const std::string& key)
{
    shares_.with_equity_alone(key, [this](equity& share) {
        // Made in place: a command that rebuilds the share meanwhile reads these days too.
        share.edit_series([this](series_editor& edited) {
            load_recent_intraday(edited, days_);
            ++loaded_;
        });
    });
}

void stock_initialisation_job::run()
{
    log_activity("Stock Initialisation thread : started");
    std::size_t done = 0;
    for (const auto& row : rows_) {
        if (stop_requested())
            break;
        set_progress(100.0 * static_cast<double>(done++) / static_cast<double>(rows_.size()));
        // The share list reader gives rows of one cell too; such a row names no share.
        if (row.size() >= 2) {
            const std::string key = row[0] + "." + row[1];
            set_status("Loading " + key);
            try {
                load_share(key);
            } catch (const std::exception& error) {
                log_error("Stock Initialisation thread : " + key + " : " + error.what());
            } catch (...) {
                log_error("Stock Initialisation thread : " + key + " : unknown error");
            }
        }
    }
    if (!stop_requested() && on_all_read_)
        on_all_read_();
    log_activity("StockInitialisation thread : finished");
}
