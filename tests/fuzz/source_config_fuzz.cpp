// Source configuration files, the proxy list and the stored start and stop times. Sources read
// from any text and written back read again as the same sources (the written text comes back
// byte for byte); blocks built from known values give one source each, in kind order, with the
// values as written, tags and entities included. The proxy list agrees with a plain reading of
// its words. A stored time read and written again keeps its text for every whole hhmm number,
// and a fraction of a day written and read again stays within half a unit of the sixth
// significant digit.
#include <cmath>
#include <cstdlib>

#include <fuzzer/FuzzedDataProvider.h>

#include "capture/file_source.h"
#include "capture/proxy_server.h"
#include "capture/source_blocks.h"
#include "capture/source_factory.h"
#include "capture/teletext_source.h"
#include "capture/web_price_source.h"
#include "fuzz_support.h"
#include "text/conversions.h"
#include "text/tagged_text.h"

namespace {

std::string kinds_of(const source_list& sources)
{
    std::string out;
    for (const auto& source : sources)
        out += source_kind_name(*source) + " ";
    return out;
}

// Written, read and written again: the second text is the first.
void check_round_trip(const source_list& sources, const std::string& where)
{
    const std::string written = sources_to_text(sources);
    const source_list again = create_sources_from_text(written, nullptr, {});
    const std::string rewritten = sources_to_text(again);
    FUZZ_CHECK(again.size() == sources.size() && kinds_of(again) == kinds_of(sources),
               where + "\nwritten " + fuzz::shown(written));
    FUZZ_CHECK(rewritten == written,
               where + "\nwritten " + fuzz::shown(written) + "\nrewritten " + fuzz::shown(rewritten));
}

// A value as a dialog could hold it (any bytes, tags and entities included), without white
// space at either end; blocks hold it escaped.
std::string field_value(FuzzedDataProvider& input)
{
    const std::string value = input.ConsumeRandomLengthString(20);
    const std::size_t first = value.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    return value.substr(first, value.find_last_not_of(" \t\n") - first + 1);
}

void check_built_blocks(FuzzedDataProvider& input)
{
    static constexpr const char* kinds[] = {"web_price_source", "teletext_source", "web_news_source",
                                            "file_price_source", "file_news_source"};
    static constexpr const char* tags[] = {
        "base_url", "arg", "pre_arg", "post_arg", "update_rate", "start", "stop", "identifier",
        "stocks_group", "localtime", "date_format", "time_format", "datestamp_pattern",
        "timestamp_pattern", "field_separator", "decimal_separator", "thousands_separator",
        "post_processing", "region", "polite", "page", "market_subgroups", "filename"};
    std::string text;
    int count[5] = {};
    std::vector<std::pair<std::string, std::string>> teletext;  // channel, name in block order
    const int blocks = input.ConsumeIntegralInRange(0, 6);
    for (int b = 0; b < blocks; ++b) {
        const int kind = input.ConsumeIntegralInRange(0, 4);
        ++count[kind];
        const std::string channel = field_value(input);
        const std::string name = field_value(input);
        std::string block = std::string("<") + kinds[kind] + ">\n <channel> " +
                            escape_tagged_text(channel) + " </channel>\n <name>" +
                            escape_tagged_text(name) + "</name>\n";
        const int fields = input.ConsumeIntegralInRange(0, 8);
        for (int f = 0; f < fields; ++f) {
            const char* tag = tags[input.ConsumeIntegralInRange<std::size_t>(0, std::size(tags) - 1)];
            block += std::string(" <") + tag + "> " + escape_tagged_text(field_value(input)) + " </" + tag + ">\n";
        }
        block += std::string("</") + kinds[kind] + ">\n";
        text += block + (input.ConsumeBool() ? "\n" : "some words between blocks\n");
        if (kind == 1)
            teletext.emplace_back(channel, name);
    }
    const source_list sources = create_sources_from_text(text, nullptr, {});
    const std::string where = fuzz::shown(text);
    FUZZ_CHECK(sources.size() == static_cast<std::size_t>(blocks), where);
    std::string expected_kinds;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < count[k]; ++i)
            expected_kinds += std::string(kinds[k]) + " ";
    FUZZ_CHECK(kinds_of(sources) == expected_kinds, where);
    std::size_t t = 0;
    for (const auto& source : sources)
        if (const auto* page = dynamic_cast<const teletext_source*>(source.get())) {
            FUZZ_CHECK(page->get_channel() == teletext[t].first && page->get_name() == teletext[t].second,
                       where);
            ++t;
        }
    check_round_trip(sources, where);
}

void check_any_text(FuzzedDataProvider& input)
{
    const std::string text = input.ConsumeRemainingBytesAsString();
    const source_list sources = create_sources_from_text(text, nullptr, {});
    check_round_trip(sources, fuzz::shown(text));
}

// The list read plainly: split at white space, host before the first ":", the port when the
// rest is an optional sign and digits that fit an int.
void check_proxy_list(FuzzedDataProvider& input)
{
    const std::string text = input.ConsumeRemainingBytesAsString();
    const auto proxies = parse_proxy_list(text);
    std::vector<std::pair<std::string, int>> expected;
    std::string word;
    auto take = [&] {
        const std::size_t colon = word.find(':');
        if (colon != std::string::npos) {
            const std::string rest = word.substr(colon + 1);
            std::size_t digits = rest.empty() || (rest[0] != '+' && rest[0] != '-') ? 0 : 1;
            bool number = rest.size() > digits;
            for (std::size_t i = digits; i < rest.size(); ++i)
                number = number && rest[i] >= '0' && rest[i] <= '9';
            long long port = 0;
            if (number) {
                errno = 0;
                port = std::strtoll(rest.c_str(), nullptr, 10);
                if (errno != 0 || port < INT32_MIN || port > INT32_MAX)
                    port = 0;
            }
            expected.emplace_back(word.substr(0, colon), static_cast<int>(port));
        }
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
            take();
        else
            word += c;
    }
    take();
    FUZZ_CHECK(proxies.size() == expected.size(), fuzz::shown(text));
    for (std::size_t i = 0; i < proxies.size(); ++i)
        FUZZ_CHECK(proxies[i].host == expected[i].first && proxies[i].port == expected[i].second &&
                       proxies[i].enabled && proxies[i].count == 0,
                   fuzz::shown(text) + " entry " + std::to_string(i));
}

void check_stored_times(FuzzedDataProvider& input)
{
    // A whole hhmm number, as a block or a dialog gives it, keeps its text.
    const int hhmm = input.ConsumeIntegralInRange(0, 2400);
    const std::string stored = std::to_string(hhmm);
    const std::string again = fraction_to_stored_time(stored_time_to_fraction(stored));
    FUZZ_CHECK(again == stored, stored + " came back as " + again);
    // Any fraction of a day comes back within half a unit of the sixth significant digit:
    // 0.0005 of a stored unit below 1000 (before 10:00), 0.005 from there on.
    const double fraction = input.ConsumeProbability<double>();
    const std::string text = fraction_to_stored_time(fraction);
    const double back = stored_time_to_fraction(text);
    const double bound = fraction * 2400.0 < 1000.0 ? 0.0005 : 0.005;
    FUZZ_CHECK(std::fabs(back * 2400.0 - fraction * 2400.0) <= bound * (1 + 1e-9),
               double_to_string(fraction) + " written " + text);
    // Any text reads as a finite fraction; written and read again, it keeps its value.
    const std::string any = input.ConsumeRemainingBytesAsString();
    const double read = stored_time_to_fraction(any);
    FUZZ_CHECK(std::isfinite(read), fuzz::shown(any));
    const std::string written = fraction_to_stored_time(read);
    FUZZ_CHECK(fraction_to_stored_time(stored_time_to_fraction(written)) == written,
               fuzz::shown(any) + " written " + written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: check_built_blocks(input); break;
    case 1: check_any_text(input); break;
    case 2: check_proxy_list(input); break;
    default: check_stored_times(input); break;
    }
    return 0;
}
