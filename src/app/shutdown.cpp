#include "app/shutdown.h"

#include <exception>
#include <mutex>

#include "app/main_services.h"
#include "runtime/logs.h"

bool shutdown_sequence::step(const std::string& name, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        log_error("Velmora Shutdown : " + name + " failed : " + error.what());
    } catch (...) {
        log_error("Velmora Shutdown : " + name + " failed : unknown error");
    }
    ++failed_;
    return false;
}

void shutdown_sequence::finish() const
{
    if (failed_ == 0)
        log_activity("Velmora Shutdown : Completed OK");
    else
        log_activity("Velmora Shutdown : Completed, " + std::to_string(failed_) +
                     (failed_ == 1 ? " step failed" : " steps failed"));
}

void destroy_registries(main_services& services)
{
    // Every entity and company destroyed writes its lines (three a share): held and written
    // together rather than a file opened and appended to once a line.
    const activity_log_batch batch;
    // Every change reached each portfolio's file when it was made; a save that failed is
    // tried once more as the portfolio ends.
    services.portfolios().destroy_all();
    // Nothing listens to an entity that is about to go.
    services.stop_grid_ticks();
    services.shares().destroy_entities();
    services.shares().destroy_companies();
}
