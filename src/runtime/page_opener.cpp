#include "runtime/page_opener.h"

#include <memory>
#include <thread>

#include "platform/dialogs.h"
#include "platform/process.h"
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
                if (stop_requested() || std::chrono::steady_clock::now() >= deadline) {
                    platform::reap_when_ended(o.pid);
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
                                 if (!o.failed)
                                     continue;
                                 log_error("web page : could not open " + o.address +
                                           " : the opener ended with code " +
                                           std::to_string(o.exit_code));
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
