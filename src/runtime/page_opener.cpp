#include "runtime/page_opener.h"

#include <memory>
#include <thread>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "runtime/job.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"

namespace {

// Waits for the opener to end, looking at the stop request between short waits: a browser
// that stays must not hold the job past its patience or the shutdown; it is reaped whenever
// it ends.
class opener_watch : public job {
public:
    opener_watch(int pid, std::chrono::milliseconds patience)
        : job("Opening a web page", job_length::long_running), pid_(pid), patience_(patience)
    {
    }

    bool failed() const { return failed_; }
    int exit_code() const { return exit_code_; }

protected:
    void run() override
    {
        const auto deadline = std::chrono::steady_clock::now() + patience_;
        while (platform::child_running(pid_)) {
            if (stop_requested() || std::chrono::steady_clock::now() >= deadline) {
                platform::reap_when_ended(pid_);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        exit_code_ = platform::child_process(pid_).wait();
        failed_ = exit_code_ != 0;
    }

private:
    const int pid_;
    const std::chrono::milliseconds patience_;
    // Written by run(), read by the finished notice after run() has returned.
    bool failed_ = false;
    int exit_code_ = 0;
};

void say_not_opened(const std::string& address, const std::string& why)
{
    log_error("web page : could not open " + address + " : " + why);
    platform::show_error(page_not_opened_text(address));
}

} // namespace

std::string page_not_opened_text(const std::string& address)
{
    return "The page could not be opened: no web browser showed it.\n\n" + address +
           "\n\nCopy the address into a web browser.";
}

launch_result open_page(job_owner& jobs, const std::string& address,
                        std::chrono::milliseconds patience)
{
    const launch_result launched = launch_browser(address);
    if (!launched.started) {
        say_not_opened(address, "the opener did not start or refused the address");
        return launched;
    }
    auto id = std::make_shared<int>(0);
    *id = jobs.start(
        std::make_unique<opener_watch>(static_cast<int>(launched.process_id), patience),
        [&jobs, id, address](job& ended) {
            const auto* watch = dynamic_cast<const opener_watch*>(&ended);
            if (watch != nullptr && watch->failed())
                say_not_opened(address,
                               "the opener ended with code " + std::to_string(watch->exit_code()));
            jobs.remove(*id);
        });
    return launched;
}
