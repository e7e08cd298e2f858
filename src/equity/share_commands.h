#pragma once
// The one entry of every command that rewrites a share's files (Make Deletions, Clean Visible
// Data, Update End-of-Day, the reset of the time-series file): the work runs in the share's
// turn (equity::rebuild_turn, archive/share_turn.h), which every load of the share's whole
// history holds too, so a load never reads the files half-changed and writes back what the
// command removed: the two run one after the other, whichever comes first. A reload of the
// series inside the work (equity::rebuild_series) runs in the same turn.
#include <functional>

class equity;

// Waits for the share's turn a little at a time, asking `stop_asked` (when given) between two
// waits, then runs `work` and lets the turn go. False when a stop ended the wait: `work` did
// not run and nothing was touched. The caller holds no lock of the share or its folder.
bool rewrite_share_files(equity& share, const std::function<bool()>& stop_asked,
                         const std::function<void()>& work);
