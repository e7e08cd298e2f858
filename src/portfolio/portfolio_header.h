#pragma once
// A portfolio's own fields, the ones at the head of its file (portfolio_file.h).
#include <string>
#include <vector>

#include "platform/datetime.h"

struct portfolio_header {
    std::string user_name;
    std::string email;
    std::string email_account_host;
    std::string email_account_userid;
    // The region chosen for a new portfolio, written only into its first file; "" writes no
    // region line.
    std::string region;
    platform::TDateTime creation_time = 0;
    std::string telephone_number;
    std::string unique_id;
    // The lines of these names the file read had not: a rewrite leaves them out again, rather
    // than write a blank or -1 for a value the file never held.
    std::vector<std::string> lines_not_in_file;
};
