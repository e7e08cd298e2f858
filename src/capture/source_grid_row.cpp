#include "capture/source_grid_row.h"

#include "capture/capture_http.h"
#include "capture/decoder_control.h"
#include "capture/file_source.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "text/conversions.h"
#include "text/price_text.h"

namespace {

std::string clock_text(platform::TDateTime when)
{
    return platform::FormatDateTime("hh:nn:ss", when);
}

// "14 prices" / "1 article"; `none` for no such thing.
std::string counted(int count, const char* one, const char* many, const char* none)
{
    if (count <= 0)
        return none;
    return int_to_string(count) + " " + (count == 1 ? one : many);
}

// The fates of the prices a text gave, in their own words: those of the stored prices
// whenever some were taken ("0 new" is news), those of the others when some met them.
std::string fates_text(const tick_tally& ticks)
{
    std::string text;
    for (const tick_fate& fate : tick_fates) {
        const int count = ticks[fate.outcome];
        if (fate.words.empty() || (fate.recorded ? ticks.recorded() == 0 : count <= 0))
            continue;
        text += ", " + int_to_string(count) + " " + std::string(fate.words);
    }
    return text;
}

// What an OK update's text gave: "14 prices, 2 new", "no price found", "3 articles, 1 new";
// "" when the receiver of the text did not say.
std::string yield_text(const capture_yield& yield)
{
    switch (yield.what) {
    case capture_yield::unit::unknown: return {};
    case capture_yield::unit::prices:
        return counted(yield.count(), "price", "prices", "no price found") +
               fates_text(yield.ticks);
    case capture_yield::unit::articles: {
        std::string text = counted(yield.count(), "article", "articles", "no article found");
        if (yield.count() > 0 && yield.fresh() >= 0)
            text += ", " + int_to_string(yield.fresh()) + " new";
        // Why, in the row's tip (fast_clock_note): the cell stays short enough to read whole.
        if (yield.fast_clock_articles > 0)
            text += ", " + int_to_string(yield.fast_clock_articles) + " dated when read";
        return text;
    }
    }
    return {};
}

// Why an OK read dated stories when they were read; "" when it dated none so.
std::string fast_clock_note(const update_report& report)
{
    const int dated = report.yield.fast_clock_articles;
    if (report.outcome != update_report::state::ok || dated <= 0)
        return {};
    return counted(dated, "story", "stories", "") +
           " dated when read: the page's clock runs fast";
}

// What part of an OK read failed (some of a source's requests), after the OK.
std::string partial_text(const update_report& report)
{
    return report.reason.empty() ? std::string() : " : " + report.reason;
}

// Ticks that could not be written outweigh what the text gave: the read went through, but
// nothing of it may be on disk.
std::string unsaved_text(const update_report& report)
{
    const int shares = report.yield.unsaved;
    return "NOT SAVED " + clock_text(report.when) + " : prices of " + int_to_string(shares) +
           (shares == 1 ? " share" : " shares") + " could not be written to the archive";
}

std::string status_text(const update_report& report)
{
    switch (report.outcome) {
    case update_report::state::none: return "not read yet";
    case update_report::state::ok:
        if (report.yield.unsaved > 0)
            return unsaved_text(report);
        // Every price found was refused or passed over: the row says that nothing was stored,
        // whether or not that is a fault.
        if (report.yield.took_nothing_found())
            return "NOTHING STORED " + clock_text(report.when) + " : " +
                   counted(report.yield.ticks.found(), "price", "prices", "") + " found" +
                   fates_text(report.yield.ticks) + partial_text(report);
        if (const std::string yielded = yield_text(report.yield); !yielded.empty())
            return "OK: " + yielded + ", " + clock_text(report.when) + partial_text(report);
        return "OK " + clock_text(report.when) + partial_text(report);
    case update_report::state::unchanged:
        if (report.yield.unsaved > 0)
            return unsaved_text(report);
        return "unchanged " + clock_text(report.when);
    case update_report::state::failed:
        return "FAILED " + clock_text(report.when) + " : " + report.reason;
    }
    return {};
}

// The location and the page column of a source.
std::pair<std::string, std::string> place_of(const data_source& source)
{
    switch (source.kind()) {
    case source_kind::teletext: {
        const auto& teletext = static_cast<const teletext_source&>(source);
        return {teletext.get_channel(), int_to_string(teletext.get_page())};
    }
    case source_kind::web_price:
        return {static_cast<const web_price_source&>(source).get_base_url(), " "};
    case source_kind::web_news:
        return {static_cast<const web_news_source&>(source).get_base_url(), " "};
    case source_kind::file_price:
    case source_kind::file_news:
        return {static_cast<const file_source&>(source).get_filename(), " "};
    case source_kind::unknown:
        break;
    }
    return {source.get_identifier(), " "};
}

// The user's Stop cut the read short: said as stopped, never as a failure of its own. A read
// stopped before it brought anything leaves the source as the read before it did, whose
// failure stays one and is said beside.
std::string stopped_text(const update_report& report, const std::string& status, bool failed)
{
    const std::string stopped = std::string(capture_http::stopped_text);
    switch (report.stopped) {
    case update_report::stop::none: break;
    case update_report::stop::nothing_read:
        return "STOPPED " + clock_text(report.stopped_when) + " : " + stopped +
               (failed ? " (last read: " + status + ")" : std::string());
    case update_report::stop::part_read:
        return status + " : " + stopped;
    }
    return status;
}

} // namespace

std::string source_type_text(source_kind kind)
{
    switch (kind) {
    case source_kind::teletext: return "Teletext";
    case source_kind::web_price: return "Web Price";
    case source_kind::web_news: return "Web News";
    case source_kind::file_price: return "File Price";
    case source_kind::file_news: return "File News";
    case source_kind::unknown: break;
    }
    return "Unknown";
}

std::string source_grid_row::tool_tip(int column) const
{
    const std::string& location = address.empty() ? cells[location_column] : address;
    const std::string& status = cells[columns - 1];
    const std::string said = note.empty() ? status : status + "\n" + note;
    if (column == location_column && location != status)
        return location + "\n" + said;
    return said;
}

source_grid_row describe_source(const data_source& source, const decoder_control& decoder,
                                platform::TDateTime now)
{
    const auto [location, page] = place_of(source);
    const update_report report = source.get_update_report();
    bool failed = report.outcome == update_report::state::failed ||
                  report.yield.unsaved > 0 ||
                  // A read that lost every price it found is no success.
                  (report.outcome == update_report::state::ok &&
                   report.yield.stored_nothing_found()) ||
                  (report.outcome == update_report::state::ok && !report.reason.empty());
    std::string status = stopped_text(report, status_text(report), failed);
    const bool read_ok = report.outcome == update_report::state::ok ||
                         report.outcome == update_report::state::unchanged;
    if (source.kind() == source_kind::teletext && !read_ok && !decoder.serves_channel(location))
        status = (decoder.path().empty() ? std::string("no page exporter configured")
                                         : "no exporter for channel " + location) +
                 (failed ? " (" + status + ")" : std::string());
    else if (source.kind() == source_kind::teletext &&
             decoder.page_unwritten(location, static_cast<const teletext_source&>(source).get_page())) {
        // Another installation's exporter holds the folder and does not write this page: what
        // the file holds is no longer read news.
        status = "page not written: another installation's exporter holds " +
                 decoder.temp_folder() + " (" + status + ")";
        failed = true;
    } else if (const std::string resting = source.resting_reason(now); !resting.empty())
        status = "resting: " + resting;
    source_grid_row row;
    row.cells = {source_type_text(source.kind()), location, page,
                 int_to_string(source.get_update_rate()),
                 due_factor_text(source.get_due_factor()), status};
    row.kind = source.kind();
    row.failed = failed;
    row.note = fast_clock_note(report);
    if (source.kind() == source_kind::web_price)
        row.address = static_cast<const web_price_source&>(source).address_text();
    return row;
}
