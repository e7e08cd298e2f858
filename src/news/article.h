#pragma once
// One item of text found in a captured page or feed, with the source it came from, the links
// and date and time texts found with it, the date-times built from them and three relevance
// values. Its <article> element is the first half of every <news_article> in the equities'
// day news files.
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/datetime.h"

class article {
public:
    // Texts empty, numbers 0, the three date-times at the present moment.
    article();

    platform::TDateTime get_dt_1() const { return dt_1; }

    // The <article> element, one field a line. The stream is left at 12 significant digits,
    // which the <MFI> line of a news article relies on.
    void write_tagged_text(std::ostream& out) const;
    // Sets every field from a text holding one <article> (or <news_article>) element. Each tag
    // is looked for from the start of the text; a missing field gives "", 0 or -1 (doubles).
    void read_tagged_text(std::string_view text);

    std::string origin_url;
    int position_found = 0;
    std::string body;
    double p_rel = 0;
    double s_rel = 0;
    double t_rel = 0;
    std::string link1;
    std::string link2;
    platform::TDateTime time_created = 0;
    std::string date_1;
    std::string date_2;
    std::string time_1;
    std::string time_2;
    platform::TDateTime dt_1 = 0;
    platform::TDateTime dt_2 = 0;
    // Not stored: the page gave a time further ahead of the reading clock than a clock may run
    // (its clock runs fast), and the article is dated when it was read instead.
    bool page_clock_fast = false;
};

// True when dt_1 is a time the article's page gave. Where the page gave none, the clock of the
// moment the article was made stands in as its time text ("hh:mm" of time_created), which
// tells nothing of the story: a copy read at another moment is no new story for it.
bool dated_by_its_page(const article& item);

// Whether two copies of the same words tell one story, by their first links and times: the
// same link, or either has none; or the same time, or either has no time its page gave. Only
// a new link with a new time of the page's own makes a new story of old words.
bool same_story(std::string_view link_a, double dt_a, bool page_time_a, std::string_view link_b,
                double dt_b, bool page_time_b);
bool same_story(const article& a, const article& b);

// "%.12g" without the locale: the number form of the news records.
std::string news_number_text(double value, int precision = 12);
