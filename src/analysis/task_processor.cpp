#include "analysis/task_processor.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <locale>
#include <sstream>
#include <utility>

#include "analysis/analyzer.h"
#include "platform/data_path.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "trades/trade_cell_text.h"

task_processor::task_processor(job_owner& jobs, std::string install_dir,
                               task_processor_owner* owner)
    : jobs_(jobs), install_dir_(std::move(install_dir)), owner_(owner)
{
    job_list_.reserve(100);
}

task_processor::~task_processor()
{
    shutdown();
}

bool task_processor::add_task(std::unique_ptr<task> job)
{
    if (!job || shut_down_)
        return false;
    if (owner_ != nullptr) {
        // A run whose result could not be filed at its end is not begun.
        if (const std::string why = owner_->filing_refusal(job->get_owner_name()); !why.empty()) {
            log_error("Task Proc : " + job->get_unique_id() + " not started: its result could "
                      "not be filed: " + why);
            failures_.push_back({job->get_unique_id(), job->get_target(),
                                 "not started: its result could not be filed: " + why, {}});
            return false;
        }
    }
    if (owner_ != nullptr)
        owner_->set_processing_on();
    task* started = job.get();
    {
        std::lock_guard hold(job_list_lock_);
        job_list_.push_back(std::move(job));
        ++pending_;
    }
    started->start(jobs_, install_dir_);
    return true;
}

bool task_processor::return_task(std::unique_ptr<task> job)
{
    if (!job || owner_ == nullptr)
        return job != nullptr;
    // A result whose pictures could not be written beside its portfolio is not filed there:
    // the portfolio would show it without them. It is kept whole where its pictures are.
    std::string why = job->get_unfiled_reason();
    const bool pictures_aside = !why.empty();
    if (!pictures_aside) {
        try {
            why = owner_->add_analyzer_to_portfolio(job);
        } catch (const std::exception& e) {
            why = std::string("it could not be handed over: ") + e.what();
        } catch (...) {
            why = "it could not be handed over";
        }
    }
    if (why.empty() || !job)
        return why.empty();
    // The result is not thrown away: it waits in a file of its own for Import Analyzer.
    std::string reason = "finished but not filed in the portfolio of " + job->get_owner_name() +
                         ": " + why;
    std::string failure;
    const std::string kept = keep_unfiled(*job, failure);
    if (!kept.empty())
        reason += "; kept as " + kept + (pictures_aside ? " with its pictures beside it" : "") +
                  ", which Import Analyzer takes once the portfolio can be changed";
    else
        reason += "; it could not be kept either: " + failure;
    log_error("Task Proc : " + job->get_unique_id() + " " + reason);
    failures_.push_back({job->get_unique_id(), job->get_target(), reason, kept});
    return false;
}

std::string task_processor::keep_unfiled(const task& job, std::string& why) const
{
    const auto* result = dynamic_cast<const analyzer*>(&job);
    if (result == nullptr) {
        why = "it is no analyser";
        return {};
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    result->write_tagged_text(text);
    const std::string folder = unfiled_results_folder(install_dir_);
    const std::string file = platform::cp1252_to_utf8(job.get_unique_id()) + ".anl";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!is_safe_path_part(file)) {
        why = "its identifier is no file name";
        return {};
    }
    const std::string path = build_data_path(folder, {file});
    if (!platform::replace_file_contents(path, text.str())) {
        why = platform::system_reason(errno);
        return {};
    }
    return path;
}

std::vector<task_row> task_processor::refresh()
{
    std::lock_guard hold(job_list_lock_);
    // Each job's estimate is read once: it moves with the clock, and a sort must see one
    // order.
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(job_list_.size());
    for (std::size_t i = 0; i < job_list_.size(); ++i)
        order.emplace_back(job_list_[i]->get_estimated_finish_time(), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::unique_ptr<task>> sorted;
    sorted.reserve(job_list_.size());
    std::vector<task_row> rows;
    rows.reserve(job_list_.size());
    for (const auto& [finish, i] : order) {
        task& job = *job_list_[i];
        task_row row;
        {
            std::lock_guard job_hold(job);
            row.id = job.get_unique_id();
            row.owner = job.get_owner_name();
            row.created = job.get_creation_time();
            row.percent = job.get_percent_complete();
            row.state = job.get_state();
        }
        row.finish = finish;
        rows.push_back(std::move(row));
        sorted.push_back(std::move(job_list_[i]));
    }
    job_list_ = std::move(sorted);
    return rows;
}

std::size_t task_processor::size() const
{
    std::lock_guard hold(job_list_lock_);
    return job_list_.size();
}

task* task_processor::job_at(std::size_t index) const
{
    std::lock_guard hold(job_list_lock_);
    return index < job_list_.size() ? job_list_[index].get() : nullptr;
}

void task_processor::resume_task(std::size_t index)
{
    std::lock_guard hold(job_list_lock_);
    if (index < job_list_.size())
        job_list_[index]->resume();
}

void task_processor::pause_task(std::size_t index)
{
    std::lock_guard hold(job_list_lock_);
    if (index < job_list_.size())
        job_list_[index]->pause();
}

std::unique_ptr<task> task_processor::take(std::size_t index)
{
    std::lock_guard hold(job_list_lock_);
    if (index >= job_list_.size())
        return nullptr;
    std::unique_ptr<task> job = std::move(job_list_[index]);
    job_list_.erase(job_list_.begin() + static_cast<std::ptrdiff_t>(index));
    return job;
}

void task_processor::delete_task(std::size_t index)
{
    std::unique_ptr<task> job = take(index);
    if (!job)
        return;
    --pending_;
    // Out of the list before the wait: the kill joins the worker.
    job->kill();
    job.reset();
}

bool task_processor::may_delete(const std::string& percent_text)
{
    double percent = 0;
    return platform::TryStrToFloat(percent_text, percent) && percent >= 0;
}

void task_processor::check_completed_tasks()
{
    std::vector<std::unique_ptr<task>> completed;
    std::vector<std::unique_ptr<task>> failed;
    bool empty = false;
    {
        std::lock_guard hold(job_list_lock_);
        for (auto& job : job_list_) {
            if (!job)
                continue;
            bool ok = false;
            bool fail = false;
            {
                std::lock_guard job_hold(*job);
                if (job->is_finished()) {
                    const std::string state = job->get_state();
                    ok = state == task_done_ok;
                    fail = state == task_done_fail;
                }
            }
            if (ok)
                completed.push_back(std::move(job));
            else if (fail)
                failed.push_back(std::move(job));
        }
        job_list_.erase(std::remove(job_list_.begin(), job_list_.end(), nullptr),
                        job_list_.end());
        empty = job_list_.empty();
    }
    for (auto& job : completed) {
        // Its worker has ended the job; it leaves the job owner's list before the hand-over.
        job->release_worker();
        --pending_;
        if (return_task(std::move(job)))
            ++completed_;
        else
            ++not_filed_;
    }
    for (auto& job : failed) {
        job->release_worker();
        --pending_;
        // The job goes, but not unsaid: the window tells the user why.
        failures_.push_back({job->get_unique_id(), job->get_target(), job->get_failure(), {}});
        job.reset();
    }
    if (empty && owner_ != nullptr)
        owner_->set_processing_off();
}

std::vector<task_failure> task_processor::take_failures()
{
    return std::exchange(failures_, {});
}

void task_processor::kill_all_tasks()
{
    std::vector<task*> all;
    {
        std::lock_guard hold(job_list_lock_);
        for (const auto& job : job_list_)
            all.push_back(job.get());
    }
    // Without the job's lock: a kill waits for the worker, which takes it.
    for (task* job : all)
        job->kill();
}

void task_processor::shutdown()
{
    if (shut_down_)
        return;
    shut_down_ = true;
    // What has finished is handed back first: an analysis done just before the program
    // closes is kept.
    check_completed_tasks();
    kill_all_tasks();
    // A job whose worker ended it while its kill waited has finished all the same.
    check_completed_tasks();
    std::vector<std::unique_ptr<task>> all;
    {
        std::lock_guard hold(job_list_lock_);
        all.swap(job_list_);
    }
    for (auto& job : all) {
        job.reset();
        log_activity("Destroying Task");
    }
}

int task_processor::pending_count() const
{
    return pending_;
}

int task_processor::completed_count() const
{
    return completed_;
}

int task_processor::not_filed_count() const
{
    return not_filed_;
}

std::string task_processor::status_text() const
{
    std::string text =
        "Pending : " + std::to_string(pending_) + "   Completed : " + std::to_string(completed_);
    if (not_filed_ > 0)
        text += "   Not filed : " + std::to_string(not_filed_);
    return text;
}

std::string task_failures_text(const std::vector<task_failure>& failures)
{
    if (failures.empty())
        return {};
    const task_failure& last = failures.back();
    std::string text = (last.kept.empty() ? "Failed : " : "Not filed : ") +
                       readable_analyzer_id(last.id);
    if (!last.target.empty())
        text += " (" + last.target + ")";
    text += " : " + (last.reason.empty() ? std::string("no reason given") : last.reason);
    if (failures.size() > 1) {
        const auto kept = static_cast<std::size_t>(std::count_if(
            failures.begin(), failures.end(), [](const task_failure& f) { return !f.kept.empty(); }));
        const std::size_t failed = failures.size() - kept;
        text += "  (";
        if (failed > 0)
            text += std::to_string(failed) + (failed == 1 ? " job" : " jobs") + " failed";
        if (failed > 0 && kept > 0)
            text += ", ";
        if (kept > 0)
            text += std::to_string(kept) + (kept == 1 ? " result" : " results") +
                    " kept, not filed";
        text += ")";
    }
    return text;
}
