#include "runtime/page_opener.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "runtime/job.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"

namespace {

// Waits for the openers of one command to end, looking at the stop request between short
// waits: a browser that stays must not hold the job past its patience or the shutdown; it is
// reaped whenever it ends.
class opener_watch : public job {
public:
    struct opener {
        int pid = 0;
        std::string address;
        // Written by run(), read by the finished notice after run() has returned.
        int exit_code = 0;
        bool failed = false;
        bool still_running = false;  // past the patience: the late watch takes it over
    };

    opener_watch(std::vector<opener> openers, std::chrono::milliseconds patience)
        : job("Opening a web page", job_length::long_running),
          openers_(std::move(openers)),
          patience_(patience)
    {
    }

    const std::vector<opener>& openers() const { return openers_; }

protected:
    void run() override
    {
        const auto deadline = std::chrono::steady_clock::now() + patience_;
        for (opener& o : openers_) {
            bool waited_out = false;
            while (platform::child_running(o.pid)) {
                if (stop_requested()) {
                    platform::reap_when_ended(o.pid);
                    waited_out = true;
                    break;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    // Reaped whenever it ends, whoever watches it on; its exit code stays
                    // known to the late watch.
                    platform::reap_when_ended(o.pid);
                    o.still_running = true;
                    waited_out = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (waited_out)
                continue;
            o.exit_code = platform::child_process(o.pid).wait();
            o.failed = o.exit_code != 0;
        }
    }

private:
    std::vector<opener> openers_;
    const std::chrono::milliseconds patience_;
};

// One message for every page of a command that no browser showed.
void say_not_opened(const std::vector<std::string>& addresses)
{
    if (!addresses.empty())
        platform::show_error(pages_not_opened_text(addresses));
}

void log_opener_failure(const std::string& address, int exit_code)
{
    log_error("web page : could not open " + address + " : the opener ended with code " +
              std::to_string(exit_code));
}

// The openers still running when their command's watch gave up waiting: a browser that stays
// open, or a desktop opener that takes its time to find no browser (on a busy machine that
// can be many seconds). One such job an owner watches them all, however long they run, so
// that browsers left open never take more than one of the owner's long-running workers; an
// opener that gives up is logged and said with its address when it ends. The job ends when
// its last opener has, or at shutdown (the rest are then reaped whenever they end).
class late_opener_watch : public job {
public:
    late_opener_watch() : job("Watching web page openers", job_length::long_running) {}

    // False once the job has ended its watch: the caller then starts a new one.
    bool add(int pid, const std::string& address)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        openers_.push_back({pid, address});
        return true;
    }

protected:
    void run() override
    {
        for (;;) {
            std::vector<std::pair<std::string, int>> failed;
            {
                std::lock_guard lock(mutex_);
                if (stop_requested()) {
                    for (const opener_watch::opener& o : openers_)
                        platform::reap_when_ended(o.pid);
                    openers_.clear();
                }
                for (auto it = openers_.begin(); it != openers_.end();) {
                    if (platform::child_running(it->pid)) {
                        ++it;
                        continue;
                    }
                    const int code = platform::child_process(it->pid).wait();
                    if (code != 0)
                        failed.emplace_back(it->address, code);
                    it = openers_.erase(it);
                }
                if (openers_.empty() && failed.empty()) {
                    closed_ = true;
                    return;
                }
            }
            for (const auto& [address, code] : failed) {
                log_opener_failure(address, code);
                platform::run_on_main_thread([&failed_address = address] {
                    say_not_opened({failed_address});
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }

private:
    std::mutex mutex_;
    std::vector<opener_watch::opener> openers_;
    bool closed_ = false;
};

// Window thread: hands an opener to the owner's late watch, starting one when there is none.
void watch_late_opener(job_owner& jobs, int pid, const std::string& address)
{
    // Only the window thread reads and writes this. An id of an owner gone since names no
    // job, or not a late watch, in a new owner at the same place; either way a new one starts.
    static std::map<job_owner*, int> late_watches;
    const auto found = late_watches.find(&jobs);
    if (found != late_watches.end())
        if (auto* watch = dynamic_cast<late_opener_watch*>(jobs.find(found->second)))
            if (watch->add(pid, address))
                return;
    auto watch = std::make_unique<late_opener_watch>();
    watch->add(pid, address);
    auto id = std::make_shared<int>(0);
    *id = jobs.start(std::move(watch), [&jobs, id](job&) { jobs.remove(*id); });
    late_watches[&jobs] = *id;
}

// Waits for the openers in a job of `jobs` and says the pages that none showed, with those
// `not_opened` already holds, once every opener has ended or the patience is spent.
void watch_openers(job_owner& jobs, std::vector<opener_watch::opener> started,
                   std::vector<std::string> not_opened, std::chrono::milliseconds patience)
{
    if (started.empty()) {
        say_not_opened(not_opened);
        return;
    }
    auto id = std::make_shared<int>(0);
    *id = jobs.start(std::make_unique<opener_watch>(std::move(started), patience),
                     [&jobs, id, not_opened](job& ended) mutable {
                         // Stopped by the shutdown: nobody is there to read a message.
                         if (ended.stop_requested()) {
                             jobs.remove(*id);
                             return;
                         }
                         if (const auto* watch = dynamic_cast<const opener_watch*>(&ended)) {
                             for (const auto& o : watch->openers()) {
                                 if (o.still_running)
                                     watch_late_opener(jobs, o.pid, o.address);
                                 if (!o.failed)
                                     continue;
                                 log_opener_failure(o.address, o.exit_code);
                                 not_opened.push_back(o.address);
                             }
                         }
                         say_not_opened(not_opened);
                         jobs.remove(*id);
                     });
}

} // namespace

std::string page_not_opened_text(const std::string& address)
{
    return pages_not_opened_text({address});
}

std::string pages_not_opened_text(const std::vector<std::string>& addresses)
{
    if (addresses.size() == 1) {
        const std::string& address = addresses[0];
        if (address.rfind("mailto:", 0) == 0)
            return "The mail could not be started: no mail program showed it.\n\n" + address +
                   "\n\nWrite to the address from a mail program.";
        if (address.rfind('/', 0) == 0)
            return "The page could not be opened: no web browser showed it.\n\n" + address +
                   "\n\nOpen the file in a web browser.";
        return "The page could not be opened: no web browser showed it.\n\n" + address +
               "\n\nCopy the address into a web browser.";
    }
    std::string text = "The pages could not be opened: no web browser showed them.\n\n";
    for (const std::string& address : addresses)
        text += address + "\n";
    return text + "\nCopy the addresses into a web browser.";
}

launch_result open_page(job_owner& jobs, const std::string& address,
                        std::chrono::milliseconds patience)
{
    return open_pages(jobs, {address}, patience).front();
}

std::vector<launch_result> open_pages(job_owner& jobs, const std::vector<std::string>& addresses,
                                      std::chrono::milliseconds patience)
{
    std::vector<launch_result> results;
    std::vector<opener_watch::opener> started;
    std::vector<std::string> not_opened;
    for (const std::string& address : addresses) {
        results.push_back(launch_browser(address));
        if (results.back().started) {
            started.push_back({static_cast<int>(results.back().process_id), address});
        } else {
            log_error("web page : could not open " + address +
                      " : the opener did not start or refused the address");
            not_opened.push_back(address);
        }
    }
    watch_openers(jobs, std::move(started), std::move(not_opened), patience);
    return results;
}

void watch_opener(job_owner& jobs, const launch_result& launched, const std::string& address,
                  std::chrono::milliseconds patience)
{
    if (launched.started)
        watch_openers(jobs, {{static_cast<int>(launched.process_id), address}}, {}, patience);
}

bool open_with_desktop_opener(job_owner& jobs, const std::string& target,
                              const std::string& install_dir, const std::string& who)
{
    std::string error;
    const platform::child_process opener =
        platform::start_document_opener(target, install_dir, &error);
    if (!opener.started()) {
        log_error(who + " : could not open " + target + " : " + error);
        return false;
    }
    launch_result launched;
    launched.started = true;
    launched.process_id = static_cast<std::uint32_t>(opener.pid());
    watch_opener(jobs, launched, target);
    return true;
}
