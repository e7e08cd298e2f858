#pragma once
// One captured tick, and what a page extractor answers when asked for a share's price.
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
