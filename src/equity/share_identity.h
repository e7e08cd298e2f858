#pragma once
// A share as its archive files and log lines name it: what a load of its files needs to know
// of it. The identity of a share never changes, so a copy stays true.
#include <string>

struct share_identity {
    std::string symbol;
    std::string market;
    // "<installation folder>/data_archive/<market>/<subgroup>/<symbol>/"; "" when the share's
    // identity cannot name a folder (equity::get_archive_folder).
    std::string archive_folder;

    // "<symbol> <market>", as price-update log lines name the share.
    std::string log_identity() const { return symbol + " " + market; }
};
