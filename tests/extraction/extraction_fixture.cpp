// The fixture's shares, made here so that a test which makes none compiles without the share.
#include "extraction_fixture.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_folder.h"
#include "capture/data_reader.h"
#include "equity/equity.h"
#include "support/event_wait.h"
#include "support/temp_install.h"
#include "text/tagged_text.h"

namespace extraction_test {

// Builds the shares the tests work on and turns stored files back into values a test can compare.
// fill_map puts new shares from make_share into a host, which then owns them, and share_of lends
// references into that map, so the map must be filled first. day_file_rows parses text its caller
// has already read, while stored_news locates and reads the share's file itself.
std::vector<std::pair<double, double>> day_file_rows(const std::string& file)
{
    std::vector<std::pair<double, double>> rows;
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double time = 0, price = 0, volume = 0;
        // A line counts only if it starts with three numbers, so blank lines and headings drop
        // out; "45364.5 412.25 0" gives (45364.5, 412.25), the volume being required but not
        // returned.
        if (fields >> time >> price >> volume)
            rows.emplace_back(time, price);
    }
    return rows;
}

bool stop_between_passes(data_reader& reader)
{
    return test_support::run_events_until(
        [&] { return reader.try_stop_capture(std::chrono::milliseconds(0)); });
}

std::vector<news_article> stored_news(equity& share, platform::TDateTime day)
{
    // Held until return, so the path, the read and the parsing all fall under one hold of the
    // share's lock.
    std::lock_guard hold(share);
    const std::string file = test_support::read_bytes(share.get_archive_folder() +
                                                      news_file_name(share.get_symbol(), day));
    std::vector<news_article> items;
    // Each search resumes at the last close_pos, so no article is read twice: with open_pos 14 and
    // close_pos 50, 36 characters are parsed and the search goes on from 50.
    for (element_offsets at = find_tagged_element(file, "news_article", 0); at.found();
         at = find_tagged_element(file, "news_article", at.close_pos)) {
        items.emplace_back();
        items.back().read_tagged_text(
            std::string_view(file).substr(at.open_pos, at.close_pos - at.open_pos));
    }
    return items;
}

std::unique_ptr<equity> extraction_fixture::make_share(const std::string& symbol,
                                                       const std::string& subgroup,
                                                       const std::string& name,
                                                       const std::string& quote,
                                                       const std::string& ceefax,
                                                       const std::string& teletext,
                                                       const std::string& videotext)
{
    // The quote symbol is passed twice because it also serves as the download symbol, as in the
    // share list's rows.
    return std::make_unique<equity>(archive(), symbol, "LSE", subgroup, "UK", name, quote, quote,
                                    ceefax, teletext, videotext);
}

void extraction_fixture::fill_map(test_host& host)
{
    // Assigning to a key destroys the share held there before, so filling the map again stands for
    // a restart, and references from share_of taken earlier dangle.
    host.entities["BP.LSE"] =
        make_share("BP", "FTSE_100", "BP Plc", "BP.L", "BP AMOCO", "BPTT", "BPVT");
    host.entities["ABC.LSE"] =
        make_share("ABC", "FTSE_100", "Abc Holdings Plc", "ABC.L", "ABCHOLD", "ABCT");
    host.entities["XBP.LSE"] = make_share("XBP", "FTSE_250", "Xbp Group", "XBP.L");
    host.entities["ODD.LSE"] = std::make_unique<other_entity>();
}

equity& extraction_fixture::share_of(test_host& host, const std::string& key)
{
    // A missing key such as "GONE.LSE" throws std::out_of_range and "ODD.LSE", being no equity,
    // throws std::bad_cast, so a wrong key ends the test instead of giving a null.
    return dynamic_cast<equity&>(*host.entities.at(key));
}

} // namespace extraction_test
