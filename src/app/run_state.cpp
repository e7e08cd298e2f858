#include "app/run_state.h"

#include <utility>

namespace {

const std::array<std::string, run_state::status_panels> initial_status_texts = {
    "Datacapture : OFF", "Processing : OFF", "System Health : GOOD", "Uptime : ",
    "Current User : ANONYMOUS"};

} // namespace

run_state::run_state() : status_texts_(initial_status_texts) {}

// --- Status bar texts ---------------------------------------------------------------------------

void run_state::set_status_listener(status_listener listener)
{
    std::lock_guard guard(status_lock_);
    status_listener_ = std::move(listener);
}

std::string run_state::status_text(int panel) const
{
    std::lock_guard guard(status_lock_);
    if (panel < 0 || panel >= status_panels)
        return {};
    return status_texts_[static_cast<std::size_t>(panel)];
}

void run_state::set_status_text(int panel, const std::string& text)
{
    if (panel < 0 || panel >= status_panels)
        return;
    status_listener listener;
    {
        std::lock_guard guard(status_lock_);
        status_texts_[static_cast<std::size_t>(panel)] = text;
        listener = status_listener_;
    }
    if (listener)
        listener(panel, text);
}

// --- Status flags -------------------------------------------------------------------------------

void run_state::set_flag(std::atomic<bool>& flag, bool on, int panel, const std::string& name)
{
    flag = on;
    set_status_text(panel, name + (on ? " : ON" : " : OFF"));
}

void run_state::set_data_capture_on() { set_flag(data_capture_on_, true, 0, "Datacapture"); }
void run_state::set_data_capture_off() { set_flag(data_capture_on_, false, 0, "Datacapture"); }
void run_state::set_processing_on() { set_flag(processing_on_, true, 1, "Processing"); }
void run_state::set_processing_off() { set_flag(processing_on_, false, 1, "Processing"); }

// --- Browser processes --------------------------------------------------------------------------

void run_state::add_child_process(std::uint32_t process_id)
{
    std::lock_guard guard(child_process_lock_);
    child_processes_.push_back(process_id);
}

std::vector<std::uint32_t> run_state::child_process_ids() const
{
    std::lock_guard guard(child_process_lock_);
    return child_processes_;
}

std::vector<std::uint32_t> run_state::take_child_processes()
{
    std::lock_guard guard(child_process_lock_);
    return std::exchange(child_processes_, {});
}
