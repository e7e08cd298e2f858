#pragma once
// The listeners a share calls after every tick it records and every other change of its series
// (a rebuild put in place, an edit), on the changing thread and with the share's lock held: a
// listener only notes the change (a coalesced_notice, a flag) and never takes another lock,
// waits, or adds or removes listeners. Listeners are added and removed from any thread, without
// the share's lock; once remove() returns the listener is not running and is never called
// again, so its owner may then go.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class tick_listeners {
public:
    // The id that removes it.
    std::uint64_t add(std::function<void()> listener)
    {
        std::lock_guard guard(mutex_);
        const std::uint64_t id = next_id_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }

    void remove(std::uint64_t id)
    {
        std::lock_guard guard(mutex_);
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }

    void notify()
    {
        std::lock_guard guard(mutex_);
        for (const auto& [id, listener] : listeners_)
            listener();
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners_;
    std::uint64_t next_id_ = 1;
};
