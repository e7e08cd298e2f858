#pragma once
// What the run keeps about itself for the main window and the windows it serves: the texts of
// the status bar's panels, the Datacapture and Processing flags, the time the run started, the
// stocks grid's next sort direction, and the browser processes started for the user.
//
// Locks: the status texts and the browser list each have a lock of their own, taken alone and
// never held while a listener runs. The flags are atomic and read from any thread; the start
// time and the sort direction belong to the window thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/steady_clock.h"

class run_state {
public:
    run_state();
    run_state(const run_state&) = delete;
    run_state& operator=(const run_state&) = delete;

    // --- Status bar texts -------------------------------------------------------------------
    // Panels: 0 data capture, 1 processing, 2 system health, 3 uptime, 4 current user.
    static constexpr int status_panels = 5;
    // Called on the thread that changed a panel, without a lock held.
    using status_listener = std::function<void(int panel, const std::string& text)>;
    void set_status_listener(status_listener listener);
    std::string status_text(int panel) const;
    void set_status_text(int panel, const std::string& text);

    // --- Status flags (set on the window thread; read from any thread) -----------------------
    void set_data_capture_on();
    void set_data_capture_off();
    void set_processing_on();
    void set_processing_off();
    bool data_capture_is_on() const { return data_capture_on_.load(); }
    bool processing_is_on() const { return processing_on_.load(); }

    // --- Window thread ----------------------------------------------------------------------
    // The start-up notes the time it began, on the steady clock (platform::SteadyNow); the
    // uptime panel counts from it, so that a clock change does not move it.
    void mark_start() { start_time_ = platform::SteadyNow(); }
    platform::TDateTime start_time() const { return start_time_; }
    // Whether the stocks grid's next sort by a column title is ascending; each sort flips it.
    bool grid_sort_ascending() const { return grid_sort_ascending_; }
    void set_grid_sort_ascending(bool ascending) { grid_sort_ascending_ = ascending; }
    void flip_grid_sort() { grid_sort_ascending_ = !grid_sort_ascending_; }

    // --- Browser processes started for the user ---------------------------------------------
    void add_child_process(std::uint32_t process_id);
    std::vector<std::uint32_t> child_process_ids() const;
    // The list, emptied.
    std::vector<std::uint32_t> take_child_processes();

private:
    // The flag set, and its panel saying "<name> : ON" or "<name> : OFF".
    void set_flag(std::atomic<bool>& flag, bool on, int panel, const std::string& name);

    mutable std::mutex status_lock_;
    std::array<std::string, status_panels> status_texts_;
    status_listener status_listener_;
    std::atomic<bool> data_capture_on_{false};
    std::atomic<bool> processing_on_{false};
    platform::TDateTime start_time_ = 0.0;
    bool grid_sort_ascending_ = true;
    mutable std::mutex child_process_lock_;
    std::vector<std::uint32_t> child_processes_;
};
