#pragma once
// When a news page says it was published. Article pages state it in their markup (a
// published-time meta element, the datePublished field of a JSON-LD block, a <time datetime>
// element) or in a dateline ("LONDON, 4 November 2025 (Newswire) 07:02 GMT - ..."); an index
// page, whose headlines each carry their own time, states none.
#include <string>
#include <string_view>

#include "platform/datetime.h"

struct publication_stamp {
    bool found = false;
    bool has_time = false;
    platform::TDateTime when = 0.0;  // the day at midnight when the stamp has no clock time
    std::string date_text;           // "dd mmm yyyy"
    std::string time_text;           // "hh:mm"; "" without a clock time
    // Read from the <time datetime> elements outside list items (the last rule of
    // publication_stamp_in_markup): an index whose entries are marked as list items later
    // (related_entries.h) has none.
    bool from_time_elements = false;
};

// "2025-11-04", "2025-11-04T07:02", "2025-11-04T07:02:31.000Z", "2025-11-04 07:02:00+01:00".
// A stamp with a zone offset (or "Z") is brought to the computer's clock; one without is read
// as written. A dateline's clock that names its zone ("07:02 GMT", "4:30 PM ET") is brought to
// it too, with the zone's rule on the dateline's date.
// Not found for any other text.
publication_stamp read_iso_stamp(std::string_view text);

// The stamp of the page's markup, the first of: a published-time meta element, the
// datePublished field of a JSON-LD block, a <time> element marked as the publication time
// (itemprop="datePublished", a pubdate attribute or a "publish" class), or the one moment
// that every <time datetime> element outside list items and asides names.
publication_stamp publication_stamp_in_markup(std::string_view page);

// The date (and the clock time shortly after it) of the first dateline of the page: a place
// in capitals at the start of a paragraph (after a tag or a line end), a comma and a date with
// a month name.
publication_stamp publication_stamp_in_dateline(std::string_view text);

// Each <time> element whose datetime attribute, or failing that whose own text, is a stamp
// with a clock time (read_iso_stamp: one with an offset or "Z" brought to the computer's
// clock) gets that moment as its text, "dd mmm yyyy hh:mm", for the clock and date readers of
// the page text: an entry "<time datetime="2025-11-04T07:02:00Z">07:02</time>" is 02:02 on a
// computer keeping New York's clock, not 07:02 read as local. Other <time> elements are left
// as they are. Run on the markup, before it is made text.
void put_time_stamps_on_the_clock(std::string& page);

// An element whose whole text is a day's name with no clock ("<span class="time">yesterday
// </span>", "<time>Today</time>": an index entry's only time) gets that day's date as its
// text, "dd mmm yyyy", of the day the page is read: the entry is dated on that day, at the
// time a date without one stands at, not when it was read. The word in a sentence ("BP said
// yesterday") is left as it is. So does an element whose text is a date in numbers and a
// clock ("30/12 16:35", "30/12/2025 16:35"), its date read as a price's is (a date without its
// year in the year nearest the reading). Run on the markup, before it is made text.
void put_named_days_on_the_calendar(std::string& page);
