#include "app/stock_initialisation_job.h"

#include <exception>
#include <mutex>

#include "app/main_services.h"
#include "equity/equity.h"
#include "runtime/logs.h"

stock_initialisation_job::stock_initialisation_job(int days, string_matrix rows,
                                                   main_services& main)
    : job("Stock Initialisation"), main_(main), rows_(std::move(rows)), days_(days)
{
}

void stock_initialisation_job::load_share(const std::string& key)
{
    traded_entity* entity = nullptr;
    {
        std::lock_guard guard(main_.entity_map_lock);
        const auto found = main_.get_traded_entities().find(key);
        if (found != main_.get_traded_entities().end())
            entity = found->second.get();
    }
    if (entity == nullptr)
        return;
    std::lock_guard hold(*entity);
    if (auto* share = dynamic_cast<equity*>(entity)) {
        share->load_recent_intraday(days_);
        ++loaded_;
    }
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
    if (!stop_requested())
        main_.stock_initialisation_finished();
    log_activity("StockInitialisation thread : finished");
}
