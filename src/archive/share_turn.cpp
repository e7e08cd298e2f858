/*
 * Keeps one lock object per folder and runs work while it is held. run_in_share_turn waits in
 * short steps so that a stop can end the wait, while try_in_share_turn makes a single attempt.
 * Both run the work straight away when the calling thread has the turn already.
 */
#include "archive/share_turn.h"

#include <map>
#include <memory>

share_turn& share_files_turn(const std::string& folder)
{
    static std::mutex registry_mutex;
    static std::map<std::string, std::unique_ptr<share_turn>> registry;
    std::lock_guard guard(registry_mutex);
    auto& slot = registry[folder];
    // Turns are never taken out of the map, so the reference stays good after the registry's mutex
    // is released.
    if (!slot)
        slot = std::make_unique<share_turn>();
    return *slot;
}

share_turn_hold::share_turn_hold(share_turn& turn, const std::function<bool()>& stop_asked)
    : turn_(turn)
{
    // own_ stays false here, so the inner hold's end does not free the turn under the outer
    // command.
    if (turn_.held_here()) {
        held_ = true;
        return;
    }
    // A free turn is taken without asking; the question comes after each 20 ms of waiting in vain.
    while (!turn_.try_lock_for(std::chrono::milliseconds(20)))
        if (stop_asked && stop_asked())
            return;
    held_ = true;
    own_ = true;
}

share_turn_hold::~share_turn_hold()
{
    if (own_)
        turn_.unlock();
}

bool run_in_share_turn(share_turn& turn, const std::function<bool()>& stop_asked,
                       const std::function<void()>& work)
{
    const share_turn_hold hold(turn, stop_asked);
    if (!hold.held())
        return false;
    work();
    return true;
}

bool run_in_share_turn(const std::string& folder, const std::function<bool()>& stop_asked,
                       const std::function<void()>& work)
{
    return run_in_share_turn(share_files_turn(folder), stop_asked, work);
}

bool try_in_share_turn(share_turn& turn, const std::function<void()>& work)
{
    if (turn.held_here()) {
        work();
        return true;
    }
    if (!turn.try_lock())
        return false;
    // Frees the turn even when `work` throws.
    const std::unique_lock held(turn, std::adopt_lock);
    work();
    return true;
}
