#pragma once
// The turn of a share's files: one command at a time that reads a share's files whole (Load
// All, a chart's load, a reload) or rewrites them (deletions, filters, the end-of-day rebuild,
// an import, the time-series file's reset). Every command that rewrites a share's files runs
// inside run_in_share_turn, so a load can never read the files half-changed and write back
// what a deletion removed. The turn is the instrument folder's, one object for the whole run,
// so a command that knows only the folder (an upkeep job over a group) and one working on the
// share's series take the same turn.
//
// Lock order: the turn first, then the share's lock and the folder's lock; with either of
// those held only a try may be made. A thread that holds the turn may run a command inside
// its command (a deletion's reload): the inner one finds the turn its own and goes on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A lock whose wait can be bounded, as std::timed_mutex's, made of a mutex and a condition
// (ThreadSanitizer does not see the timed lock of the C library, and would report its unlock),
// that knows the thread holding it.
class share_turn {
public:
    void lock()
    {
        std::unique_lock guard(mutex_);
        freed_.wait(guard, [this] { return !held_; });
        take();
    }
    bool try_lock()
    {
        std::lock_guard guard(mutex_);
        if (held_)
            return false;
        take();
        return true;
    }
    bool try_lock_for(std::chrono::milliseconds wait)
    {
        std::unique_lock guard(mutex_);
        if (!freed_.wait_for(guard, wait, [this] { return !held_; }))
            return false;
        take();
        return true;
    }
    void unlock()
    {
        {
            std::lock_guard guard(mutex_);
            held_ = false;
            owner_ = std::thread::id();
        }
        freed_.notify_one();
    }
    // Whether the calling thread holds the turn.
    bool held_here() const
    {
        std::lock_guard guard(mutex_);
        return held_ && owner_ == std::this_thread::get_id();
    }

private:
    void take()
    {
        held_ = true;
        owner_ = std::this_thread::get_id();
    }

    mutable std::mutex mutex_;
    std::condition_variable freed_;
    bool held_ = false;
    std::thread::id owner_;
};

// The turn of the instrument folder (archive/archive_folder.h), the same object for the whole
// run; a share without a folder ("") has a turn of its own (equity::rebuild_turn).
share_turn& share_files_turn(const std::string& folder);

// The turn held for one command, from its making to its end: taken a little at a time, asking
// `stop_asked` (when given) between two waits, so a stop ends the wait; or found held by this
// thread already (a command inside a command), then left to its holder.
class share_turn_hold {
public:
    share_turn_hold(share_turn& turn, const std::function<bool()>& stop_asked);
    ~share_turn_hold();
    share_turn_hold(const share_turn_hold&) = delete;
    share_turn_hold& operator=(const share_turn_hold&) = delete;
    // False when a stop ended the wait: the command must not touch the files.
    bool held() const { return held_; }

private:
    share_turn& turn_;
    bool held_ = false;
    bool own_ = false;
};

// The one way a command rewrites a share's files: `work` runs in the turn of the share's
// folder, waited for as share_turn_hold waits. False when a stop ended the wait (`work` did
// not run).
bool run_in_share_turn(share_turn& turn, const std::function<bool()>& stop_asked,
                       const std::function<void()>& work);
bool run_in_share_turn(const std::string& folder, const std::function<bool()>& stop_asked,
                       const std::function<void()>& work);
// The same for a caller that holds the share's lock or its folder's lock, which may only try
// for the turn: `work` runs when this thread holds the turn already or it is free now, never
// waited for. False when another thread holds it (`work` did not run).
bool try_in_share_turn(share_turn& turn, const std::function<void()>& work);
