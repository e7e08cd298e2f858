// The web-agent endpoint file. Every list agrees with a plain reading that looks for each kind's
// elements on its own and each field from the start of its element (the first one counts,
// trimmed of blanks, tabs and newlines); records are appended to what the lists held, and a file
// built from known endpoints reads back endpoint for endpoint.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "web_agents/endpoints.h"

namespace {

std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\n") - first + 1));
}

// The contents of every <tag> ... </tag>, each search going on after the closing tag.
std::vector<std::string> plain_elements(std::string_view text, const std::string& tag)
{
    std::vector<std::string> out;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t at = text.find(open, from);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = text.find(close, at + open.size());
        if (end == std::string_view::npos)
            break;
        out.push_back(trimmed(text.substr(at + open.size(), end - at - open.size())));
        from = end + 1;
    }
    return out;
}

std::string plain_field(std::string_view content, const std::string& tag)
{
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const std::size_t at = content.find(open);
    if (at == std::string_view::npos)
        return {};
    const std::size_t end = content.find(close, at + open.size());
    if (end == std::string_view::npos)
        return {};
    return trimmed(content.substr(at + open.size(), end - at - open.size()));
}

void check_against_plain_reading(const std::string& text, const web_agent_endpoints& before,
                                 const web_agent_endpoints& got)
{
    const std::string where = fuzz::shown(text);
    auto check = [&](const auto& old_list, const auto& list, const std::string& tag, auto make) {
        const auto contents = plain_elements(text, tag);
        FUZZ_CHECK(list.size() == old_list.size() + contents.size(), where + " kind " + tag);
        for (std::size_t i = 0; i < old_list.size(); ++i)
            FUZZ_CHECK(list[i] == old_list[i], where);
        for (std::size_t i = 0; i < contents.size(); ++i)
            FUZZ_CHECK(list[old_list.size() + i] == make(contents[i]),
                       where + " kind " + tag + " element " + std::to_string(i));
    };
    check(before.search_engines, got.search_engines, "search_engine", [](const std::string& c) {
        return search_engine{plain_field(c, "base_url"), plain_field(c, "pre_arg"), plain_field(c, "post_arg")};
    });
    check(before.news_archives, got.news_archives, "news_archive", [](const std::string& c) {
        return news_archive{plain_field(c, "base_url"), plain_field(c, "pre_arg"),
                            plain_field(c, "post_arg"), plain_field(c, "region")};
    });
    check(before.report_servers, got.report_servers, "report_server", [](const std::string& c) {
        return report_server{plain_field(c, "base_url"), plain_field(c, "pre_arg"),
                             plain_field(c, "arg_type"), plain_field(c, "post_arg")};
    });
    check(before.historical_downloaders, got.historical_downloaders, "data_download",
          [](const std::string& c) {
              return historical_downloader{plain_field(c, "base_url"), plain_field(c, "pre_arg"),
                                           plain_field(c, "arg"), plain_field(c, "post_arg")};
          });
    check(before.option_servers, got.option_servers, "option_server", [](const std::string& c) {
        return option_server{plain_field(c, "base_url"), plain_field(c, "pre_arg"), plain_field(c, "arg"),
                             plain_field(c, "post_arg"), plain_field(c, "market")};
    });
}

// A file in the shape of the shipped one, from the input's choices of kinds, fields and values.
std::string built_file(FuzzedDataProvider& input)
{
    static constexpr const char* kinds[] = {"search_engine", "news_archive", "report_server",
                                            "data_download", "option_server", "unknown_kind"};
    static constexpr const char* fields[] = {"base_url", "pre_arg", "post_arg", "arg",
                                             "arg_type", "region", "market", "comment"};
    static constexpr const char* values[] = {"http://search.example.org/find?q=", "&page=1", "",
                                             "SYMBOL", "STOCK_NAME", "UK", "LSE", " spaced value ",
                                             "http://quotes.example.com/hist?s=", ".L&g=d"};
    std::string text = "<aux_datasource>\n";
    const int elements = input.ConsumeIntegralInRange(0, 8);
    for (int e = 0; e < elements; ++e) {
        const std::string kind = kinds[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kinds) - 1)];
        text += " <" + kind + ">\n";
        const int n = input.ConsumeIntegralInRange(0, 6);
        for (int f = 0; f < n; ++f) {
            const std::string field = fields[input.ConsumeIntegralInRange<std::size_t>(0, std::size(fields) - 1)];
            const std::string value =
                input.ConsumeBool() ? values[input.ConsumeIntegralInRange<std::size_t>(0, std::size(values) - 1)]
                                    : input.ConsumeRandomLengthString(12);
            text += "  <" + field + ">" + value + "</" + field + ">\n";
        }
        if (input.ConsumeIntegralInRange(0, 7) != 0)  // now and then a closing tag is missing
            text += " </" + kind + ">\n";
    }
    return text + "</aux_datasource>\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    web_agent_endpoints lists;
    if (input.ConsumeBool()) {  // what an earlier file left in the lists stays in front
        lists.search_engines.push_back({"http://old.example.org/?q=", "", ""});
        lists.option_servers.push_back({"http://options.example.org/", "s=", "", "", "NYS"});
    }
    const web_agent_endpoints before = lists;
    const std::string text = input.ConsumeBool() ? built_file(input) : input.ConsumeRemainingBytesAsString();
    read_web_agent_endpoints(text, lists);
    check_against_plain_reading(text, before, lists);
    return 0;
}
