/*
 * Walks the "*.pfl" files of a folder one at a time, reads each into a portfolio of its own and
 * offers it to the keeper. The keeper answers through the pointer: null means taken, anything else
 * means the user name was refused. A file that fails is counted and told, and the walk goes on,
 * while a stop leaves run() at once without the closing status.
 */
#include "portfolio/load_portfolio_job.h"

#include <filesystem>

#include "portfolio/portfolio_file.h"
#include "runtime/logs.h"
#include "text/file_text.h"

load_portfolio_job::load_portfolio_job(std::string folder, portfolio_context context,
                                       hand_over keeper, notice passed_over)
    : job("Loading portfolios"), folder_(std::move(folder)), context_(std::move(context)),
      keeper_(std::move(keeper)), passed_over_(std::move(passed_over))
{
}

void load_portfolio_job::run()
{
    // A folder that cannot be listed ends the same way as one without portfolios.
    const auto files = list_directory(folder_, "*.pfl");
    if (!files || files->empty()) {
        set_status("No portfolio");
        set_progress(100);
        return;
    }
    const std::size_t total = files->size();
    for (std::size_t i = 0; i < total; ++i) {
        if (!pause_point())
            return;
        const std::string& path = (*files)[i];
        const std::string name = std::filesystem::path(path).filename().string();
        set_status("Loading " + name);
        // With an error code the check does not throw, so a folder named like a portfolio, or a
        // file gone since the listing, is just skipped.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // A new object for each file, so a reading that throws half way leaves nothing behind for
        // the next.
        auto loaded = std::make_unique<portfolio>(context_);
        try {
            loaded->load_from_file(path);
        } catch (const std::exception& e) {
            ++failed_;
            log_error(std::string("Portfolio : not loaded : ") + e.what());
            if (passed_over_)
                passed_over_(std::string("Not loaded: ") + e.what() +
                             ". Nothing of it was kept; the file is left as it was.");
            continue;
        }
        if (stop_requested())
            return;
        // A damaged file is named from the start, whether or not its user is ever loaded.
        const std::string damage = loaded->damage_notice();
        keeper_(loaded);
        if (!loaded) {
            ++loaded_;
            if (!damage.empty() && passed_over_)
                passed_over_(damage);
        } else {
            log_error("Portfolio : " + path + " : user name " + loaded->get_user_name() +
                      " is taken by another portfolio; not loaded");
            if (passed_over_)
                passed_over_("Not loaded: " + path + " : the user name \"" +
                             loaded->get_user_name() +
                             "\" is taken by another portfolio; the file is left as it was.");
        }
        set_progress(100.0 * static_cast<double>(i + 1) / static_cast<double>(total));
    }
    set_status("Portfolios loaded : " + std::to_string(loaded_.load()));
}
