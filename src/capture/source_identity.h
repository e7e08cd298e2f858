#pragma once
// Which source of Data Capture a text came from: a row as the user set it up, known by its
// kind and the place it reads (a quote page's address, a price file, a teletext page). Many
// rows may share one layout identifier (two price files of one teletext page, both read as
// "Teletext"; two quote pages of one site): the rules that hold for each source of a share's
// prices (time order, repeats) key on this, never on the identifier.
#include <compare>
#include <string>

#include "capture/source_kind.h"

struct source_identity {
    source_kind kind = source_kind::unknown;
    std::string place;

    auto operator<=>(const source_identity&) const = default;
    bool operator==(const source_identity&) const = default;
};
