/*
 * Runs a command's work under the share's own rebuild turn and passes the answer on.
 */
#include "equity/share_commands.h"

#include "archive/share_turn.h"
#include "equity/equity.h"

bool rewrite_share_files(equity& share, const std::function<bool()>& stop_asked,
                         const std::function<void()>& work)
{
    return run_in_share_turn(share.rebuild_turn(), stop_asked, work);
}
