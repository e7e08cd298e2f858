/*
 * Keeps a map from command name to job id, which both holds a command to one run at a time and
 * decides whether the end of a run still counts. A start builds the job, gives it to the job owner
 * with an end notice and records the id; the notice takes the entry out, removes the job and calls
 * the caller back. A stop takes the entry out first, which silences the notice. The command
 * records create their job only when a run starts, and hold references to the context, lists and
 * shares, which must outlive them.
 */
#include "app/long_commands.h"

#include <utility>
#include <vector>

#include "app/concept_build_job.h"
#include "app/reference_lists.h"
#include "app/ts_refresh_job.h"
#include "context/program_context.h"
#include "market/market_tables.h"
#include "platform/data_path.h"
#include "platform/thread.h"
#include "runtime/job_owner.h"

namespace {

// The update check, keeping its answer where the command's notice reads it after the job has
// left the owner.
class update_check_command_job : public update_check_job {
public:
    update_check_command_job(std::string url, std::shared_ptr<update_check_result> answer)
        : update_check_job(std::move(url)), answer_(std::move(answer))
    {
    }

protected:
    void run() override
    {
        // The copy is made on the worker without a lock, so the answer is to be read only after
        // the run has ended. Should the base run raise, the copy is skipped.
        update_check_job::run();
        *answer_ = result();
    }

private:
    std::shared_ptr<update_check_result> answer_;
};

// The news statistics: each share's turn on the window thread, one share per call, so the
// window answers between shares.
class news_stats_job : public job {
public:
    news_stats_job(std::vector<std::string> keys, std::function<void(const std::string&)> on_share)
        : job("Process All News Stats"), keys_(std::move(keys)), on_share_(std::move(on_share))
    {
    }

protected:
    void run() override
    {
        // Taken from the back: the last share of the list comes first.
        const std::size_t count = keys_.size();
        // An empty list ends here at once, so the division below never has a count of 0. When
        // pause_point() gives false, the keys still in the list get no turn.
        while (!keys_.empty() && pause_point()) {
            const std::string key = std::move(keys_.back());
            keys_.pop_back();
            set_status(key);
            // A stop that comes while the call waits (a close serves it) is seen there.
            if (on_share_)
                platform::run_on_main_thread([this, &key] {
                    if (!stop_requested())
                        on_share_(key);
                });
            // The share in hand is already off the list and counts as done: of 4 keys, the first
            // turn gives 100 * (4 - 3) / 4 = 25 and the last gives 100.
            set_progress(100.0 * static_cast<double>(count - keys_.size()) /
                         static_cast<double>(count));
        }
    }

private:
    std::vector<std::string> keys_;
    std::function<void(const std::string&)> on_share_;
};

} // namespace

long_commands::~long_commands()
{
    // The end notices capture this object, so the runs have to end before its members go.
    close();
}

bool long_commands::start(const long_command& command, std::function<void()> finished)
{
    if (closed_ || running(command.name))
        return false;
    std::unique_ptr<job> work = command.make_job ? command.make_job() : nullptr;
    if (!work)
        return false;
    // The notice keeps its own copy of the name, since the command record may be gone when the run
    // ends. The id is stored only after this call returns, so the notice must come later: one that
    // ran inside the call would find no entry, and the name would then count as running until it
    // is stopped.
    const int id = jobs_.start(
        std::move(work), [this, name = command.name, finished = std::move(finished)](job&) {
            const auto run = runs_.find(name);
            if (run == runs_.end() || closed_)
                return;
            // The id is read before the erase makes the iterator invalid. The entry goes before
            // finished is called, so that finished can start the same command again.
            const int ended = run->second;
            runs_.erase(run);
            jobs_.remove(ended);
            if (finished)
                finished();
        });
    // A refused job gets no entry; with one, the name would block each later start.
    if (id == 0)
        return false;
    runs_[command.name] = id;
    return true;
}

int long_commands::job_id(const std::string& name) const
{
    const auto run = runs_.find(name);
    return run == runs_.end() ? 0 : run->second;
}

void long_commands::stop(const std::string& name)
{
    const auto run = runs_.find(name);
    if (run == runs_.end())
        return;
    // The entry is erased before the discard waits, so a notice that arrives meanwhile finds
    // nothing and neither removes the job a second time nor calls finished.
    const int id = run->second;
    runs_.erase(run);
    jobs_.discard(id);
}

void long_commands::close()
{
    // Set before the stops, so that a start tried while a discard waits is refused.
    closed_ = true;
    // Each stop erases its entry, so the first one is looked up again every turn. The name passed
    // is the map's own key: stop must not use it after its erase.
    while (!runs_.empty())
        stop(runs_.begin()->first);
}

// --- The main window's commands ------------------------------------------------------------------

long_command ts_refresh_command(program_context& context, share_registry& shares,
                                std::function<void(const std::string& key)> on_share)
{
    // The shares are refreshed on a worker, one at a time: the window repaints and answers
    // meanwhile, and a stop waits only for the share in hand.
    return {"Refresh TS Files", "Refreshing Price TS files ... please wait",
            [&context, &shares, on_share = std::move(on_share)]() -> std::unique_ptr<job> {
                // The keys are read from the market when a run starts, not when the record is
                // made.
                return std::make_unique<ts_refresh_job>(
                    shares, ts_refresh_keys(context.market()), on_share);
            }};
}

long_command concept_build_command(const program_context& context)
{
    return {"Build Concept Lists", "Building concept lists ... please wait",
            [&context]() -> std::unique_ptr<job> {
                const std::string install = context.install_dir();
                if (install.empty())
                    return nullptr;
                return std::make_unique<concept_build_job>(path_under(install, "data_archive") + "/");
            }};
}

long_command update_check_command(const reference_lists& lists, std::chrono::milliseconds timeout,
                                  std::shared_ptr<update_check_result> answer)
{
    // Each run first resets the shared answer, so that a check cut short does not show the reply
    // of the run before.
    return {"Check for Update", "Checking website for new version of program ...",
            [&lists, timeout, answer = std::move(answer)]() -> std::unique_ptr<job> {
                *answer = update_check_result{};
                auto check = std::make_unique<update_check_command_job>(
                    lists.maker().update_check_url, answer);
                // Set before the job is handed to the owner, while no worker uses the client yet.
                check->client().set_transfer_timeout(timeout);
                return check;
            }};
}

long_command news_stats_command(const program_context& context,
                                std::function<void(const std::string& key)> on_share)
{
    return {"Process All News Stats", "",
            [&context, on_share = std::move(on_share)]() -> std::unique_ptr<job> {
                // The lambda returns the list by value, so the job empties its own copy; a share
                // added to the tables during the run gets no turn.
                return std::make_unique<news_stats_job>(
                    market_tables(context.market()).read(
                        [](const market_info& info) { return info.get_all_stocks(); }),
                    on_share);
            }};
}
