#include "capture/source_factory.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <sstream>

#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/tagged_text.h"

namespace {

// Builds a source from one block and gives the text that follows "Created <kind> : ".
using block_reader = std::function<std::unique_ptr<data_source>(const std::string& block,
                                                                std::string& description)>;

// A source made from a block, with where its block begins in the text.
struct placed_source {
    std::size_t at = 0;
    std::unique_ptr<data_source> source;
};

void read_blocks(const std::string& text, source_kind kind, const block_reader& make,
                 std::vector<placed_source>& into)
{
    const std::string tag = source_kind_name(kind);
    std::size_t offset = 0;
    for (;;) {
        const element_offsets at = find_tagged_element(text, tag, offset);
        if (!at.found())
            return;
        const std::string block = tagged_element_content(text, at, tag);
        try {
            std::string description;
            std::unique_ptr<data_source> source = make(block, description);
            into.push_back({at.open_pos, std::move(source)});
            log_activity("Created " + tag + " : " + description);
        } catch (const std::exception& e) {
            log_error("Source configuration : " + tag + " block skipped : " + e.what());
        }
        offset = at.close_pos + 1;
    }
}

} // namespace

std::string source_kind_name(const data_source& source)
{
    return source_kind_name(source.kind());
}

source_list create_sources_from_text(const std::string& text, capture_http* http,
                                     market_tables tables, const std::string& export_folder,
                                     block_order order)
{
    std::vector<placed_source> sources;
    read_blocks(text, source_kind::web_price,
                [http, tables](const std::string& block, std::string& description) {
                    auto source = std::make_unique<web_price_source>(block, http, tables);
                    description = source->get_base_url();
                    return source;
                },
                sources);
    read_blocks(text, source_kind::teletext,
                [&export_folder](const std::string& block, std::string& description) {
                    auto source = std::make_unique<teletext_source>(block, export_folder);
                    description = source->get_channel() + " " + int_to_string(source->get_page());
                    return source;
                },
                sources);
    read_blocks(text, source_kind::web_news,
                [http](const std::string& block, std::string& description) {
                    auto source = std::make_unique<web_news_source>(block, http);
                    description = source->get_base_url();
                    return source;
                },
                sources);
    read_blocks(text, source_kind::file_price,
                [](const std::string& block, std::string& description) {
                    auto source = std::make_unique<file_price_source>(block);
                    description = source->get_filename();
                    return source;
                },
                sources);
    read_blocks(text, source_kind::file_news,
                [](const std::string& block, std::string& description) {
                    auto source = std::make_unique<file_news_source>(block);
                    description = source->get_filename();
                    return source;
                },
                sources);
    if (order == block_order::as_written)
        std::stable_sort(sources.begin(), sources.end(),
                         [](const placed_source& a, const placed_source& b) { return a.at < b.at; });
    source_list list;
    list.reserve(sources.size());
    for (auto& placed : sources)
        list.push_back(std::move(placed.source));
    return list;
}

std::string source_file_problem(const std::string& path, bool readable, const std::string& text,
                                std::size_t created)
{
    if (!readable)
        return "could not read " + path;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return path + " is empty";
    std::size_t blocks = 0;
    for (const source_kind kind : {source_kind::web_price, source_kind::teletext,
                                   source_kind::web_news, source_kind::file_price,
                                   source_kind::file_news}) {
        const std::string opening = std::string("<") + source_kind_name(kind) + ">";
        for (std::size_t at = text.find(opening); at != std::string::npos;
             at = text.find(opening, at + opening.size()))
            ++blocks;
    }
    if (blocks == 0)
        return path + " holds no source block";
    if (created >= blocks)
        return {};
    const std::string of_blocks = " the " + std::to_string(blocks) + " sources in " + path;
    if (created == 0)
        return "none of" + of_blocks + " could be read";
    return std::to_string(blocks - created) + " of" + of_blocks + " could not be read";
}

std::string sources_to_text(const source_list& sources)
{
    std::ostringstream out;
    for (const auto& source : sources)
        source->write_config(out);
    return out.str();
}
