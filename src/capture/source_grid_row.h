#pragma once
// What one row of the Data Capture window's grid says about a source: its type, location,
// page, rate and priority, and how its last update went or why it rests; whether that update
// failed. The window draws these texts as they stand.
#include <array>
#include <string>

#include "capture/data_source.h"
#include "platform/datetime.h"

class decoder_control;

struct source_grid_row {
    static constexpr int columns = 6;
    static constexpr int location_column = 1;
    // "Type", "Location", the page (" " for none), "Refresh(secs)", "Priority", "Last Update".
    std::array<std::string, columns> cells;
    source_kind kind = source_kind::unknown;
    bool failed = false;
    // The whole address a web price source reads (web_price_source::address_text), of which
    // the Location cell shows the Base Url; "" for other sources.
    std::string address;
    // Why the last update's status says what it says, beyond the cell ("" for nothing more):
    // the stories of a page whose clock runs fast that were dated when read.
    std::string note;

    // What hovering over a cell shows: how the last update went and its note; over the
    // location, the whole address (or the whole location, which the cell may cut short) above.
    std::string tool_tip(int column) const;
};

// The row of the source at the moment `now`. A teletext source that has not read its page and
// whose channel the exporter does not write says so ("no exporter for channel ...").
source_grid_row describe_source(const data_source& source, const decoder_control& decoder,
                                platform::TDateTime now);

// The Type text of a kind: "Teletext", "Web Price", "Web News", "File Price", "File News";
// "Unknown" for an unknown source.
std::string source_type_text(source_kind kind);
