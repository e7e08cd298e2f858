#pragma once
// A test that changes a share's series directly (its loads of the archive, a series put in
// by hand) does it as the share's own commands do, in the share's turn (equity::rebuild_turn,
// equity::edit_series): held for the scope of a share_turn_held. Found held by this thread
// already, the turn is left to its holder. A change outside the turn is refused
// (std::logic_error).
#include "equity/equity.h"

class share_turn_held {
public:
    explicit share_turn_held(equity& share)
        : turn_(share.rebuild_turn()), own_(!turn_.held_here())
    {
        if (own_)
            turn_.lock();
    }
    ~share_turn_held()
    {
        if (own_)
            turn_.unlock();
    }
    share_turn_held(const share_turn_held&) = delete;
    share_turn_held& operator=(const share_turn_held&) = delete;

private:
    series_turn& turn_;
    bool own_;
};
