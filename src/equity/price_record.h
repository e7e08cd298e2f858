#pragma once
// One captured tick, and what a page extractor answers when asked for a share's price.
#include <string>

#include "platform/datetime.h"

struct price_record {
    platform::TDateTime time = 0.0;
    double price = 0.0;
    double volume = -1.0;  // -1 when the source gives none
};

struct price_search_result {
    bool found = false;
    price_record record;
};

// A number of a tick in a price-update log line: six significant digits, as a text stream's
// default notation writes them.
std::string price_log_number(double value);
