#pragma once
// The work that fills every equity with the intraday prices of its last days once the main
// window is up: today's day file and those of the `days` days before. It walks its own copy of
// the share table's rows once and ends, or stops after the share it is on when told to. It
// runs as a job of the main window's services' job owner.
//
// Locks: for each share, the shares' map lock only for the look-up, then the equity's own lock
// for its load. Entities leave the map only at shutdown, and shutdown stops and joins this job
// first, so the pointer stays valid after the map lock is released; the capture thread and the
// grid refresh wait on the map for one look-up at most.
//
// The services start it (main_services::start_stock_initialisation), keep it until they stop
// it, and join it at shutdown.
#include <atomic>
#include <functional>

#include "runtime/job.h"
#include "text/text_tables.h"

class share_registry;

class stock_initialisation_job : public job {
public:
    // on_all_read runs on the job's thread once every row was read (not when it was stopped).
    stock_initialisation_job(int days, string_matrix rows, share_registry& shares,
                             std::function<void()> on_all_read = {});

    // Shares whose day files were read so far.
    int loaded_count() const { return loaded_.load(); }

protected:
    void run() override;

private:
    void load_share(const std::string& key);

    share_registry& shares_;
    std::function<void()> on_all_read_;
    string_matrix rows_;
    int days_;
    std::atomic<int> loaded_{0};
};
