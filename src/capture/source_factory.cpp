/*
 * Makes source objects from a configuration text, writes them back, and words the message for a
 * text that gave too few. Reading makes one pass over the whole text for each kind and notes where
 * each block began, which lets the list be put back into written order afterwards. Finding unknown
 * blocks is a separate scan from tag to tag, which creates nothing. The problem message combines
 * that scan with a count of the known opening tags and compares the sum with the number of sources
 * created.
 */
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
    // Comparable between kinds, because each pass searches the same text and gives offsets from
    // its start.
    std::size_t at = 0;
    std::unique_ptr<data_source> source;
};

// Appends to `into`, so the passes for several kinds can share one list. A source is added only
// after `make` has returned; when it throws a std::exception, the block leaves no entry behind,
// only a line in the error log.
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
        // Reached after a skipped block as well, since the catch falls through to here; without
        // this step the same block would be found again without end.
        offset = at.close_pos + 1;
    }
}

// A new kind has to be added here as well as to the passes of create_sources_from_text; if it were
// missing here, its blocks would be read and still be reported as unknown.
constexpr source_kind block_kinds[] = {source_kind::web_price, source_kind::teletext,
                                       source_kind::web_news, source_kind::file_price,
                                       source_kind::file_news};

bool is_tag_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.' || c == ':';
}

// The name of the opening tag "<name>" that begins at `at`; "" when no such tag does (a
// closing tag, a lone "<", a "<" in running text).
std::string_view opening_tag_at(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && is_tag_character(text[end]))
        ++end;
    // An empty name means that no name character follows the bracket, as with the slash of a
    // closing tag. A tag with attributes fails the last test, because the name stops at the blank.
    if (end == at + 1 || end >= text.size() || text[end] != '>')
        return {};
    return text.substr(at + 1, end - at - 1);
}

// Compares the whole name, case included, so a tag that differs only in capitals counts as
// unknown.
bool is_block_kind(std::string_view tag)
{
    return std::any_of(std::begin(block_kinds), std::end(block_kinds),
                       [tag](source_kind kind) { return tag == source_kind_name(kind); });
}

// Where the first opening tag of a known kind's block stands at or after `from`; npos when
// none does.
std::size_t next_known_block(std::string_view text, std::size_t from)
{
    // npos is the largest value of its type, so std::min gives it up for any real hit and keeps it
    // when no kind is found.
    std::size_t first = std::string_view::npos;
    for (const source_kind kind : block_kinds) {
        const std::string opening = std::string("<") + source_kind_name(kind) + ">";
        first = std::min(first, text.find(opening, from));
    }
    return first;
}

} // namespace

// Jumps over a known block as a whole, so that its field lines are not taken for blocks, and steps
// inside a wrapper, so that unknown blocks beside the sources in it are still found. An unknown
// block is recorded and then jumped over, its inner elements with it.
std::vector<unknown_source_block> unknown_source_blocks(const std::string& text)
{
    std::vector<unknown_source_block> found;
    std::size_t line = 1;
    std::size_t counted_to = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        const std::string_view tag = opening_tag_at(text, at);
        if (tag.empty()) {
            ++at;
            continue;
        }
        const std::string closing = "</" + std::string(tag) + ">";
        const std::size_t close = text.find(closing, at);
        // The 2 stands for the angle brackets: this is the first character after the opening tag.
        const std::size_t inside = at + tag.size() + 2;
        const std::size_t after = close == std::string::npos ? std::string::npos
                                                             : close + closing.size();
        if (is_block_kind(tag)) {
            // A block cut short runs up to the next block: what it holds are its fields.
            at = after != std::string::npos ? after : next_known_block(text, inside);
            continue;
        }
        const std::size_t known = next_known_block(text, inside);
        // For an unclosed tag the limit is the end of the text, so any known block further on
        // makes it a wrapper.
        if (known < (close == std::string::npos ? text.size() : close)) {
            at = inside;  // it wraps sources, which are read where they stand
            continue;
        }
        line += static_cast<std::size_t>(
            std::count(text.begin() + static_cast<std::ptrdiff_t>(counted_to),
                       text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        counted_to = at;
        found.push_back({std::string(tag), line});
        // An unclosed tag gets here only when no known block follows it, so `known` is then npos
        // and the scan ends.
        at = after != std::string::npos ? after : known;
    }
    return found;
}

std::string source_kind_name(const data_source& source)
{
    return source_kind_name(source.kind());
}

source_list create_sources_from_text(const std::string& text, capture_http* http,
                                     market_tables tables, const std::string& export_folder,
                                     block_order order)
{
    // The order of the five passes below is the by_kind order itself; moving one changes the list
    // that callers get by default.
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
    // With a teletext block at offset 0 and a web price block at 500, the passes list the web
    // price source first; sorting by offset puts the teletext source back in front.
    if (order == block_order::as_written)
        std::stable_sort(sources.begin(), sources.end(),
                         [](const placed_source& a, const placed_source& b) { return a.at < b.at; });
    source_list list;
    list.reserve(sources.size());
    for (auto& placed : sources)
        list.push_back(std::move(placed.source));
    return list;
}

// Goes from the widest failure to the narrowest, and the first that applies decides the message.
// The copy note is left out for an unreadable or an empty file.
std::string source_file_problem(const std::string& path, bool readable, const std::string& text,
                                std::size_t created, const std::string& copy_note)
{
    const std::string kept = copy_note.empty() ? std::string() : " (" + copy_note + ")";
    if (!readable)
        return "could not read " + path;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return path + " is empty";
    // Counts opening tags, not whole blocks, so that a block without its closing tag, which gives
    // no source, still counts as one that was expected.
    std::size_t blocks = 0;
    for (const source_kind kind : block_kinds) {
        const std::string opening = std::string("<") + source_kind_name(kind) + ">";
        for (std::size_t at = text.find(opening); at != std::string::npos;
             at = text.find(opening, at + opening.size()))
            ++blocks;
    }
    const std::vector<unknown_source_block> unknown = unknown_source_blocks(text);
    blocks += unknown.size();
    if (blocks == 0)
        return path + " holds no source block" + kept;
    // Two known blocks and an unknown one make 3; with both known ones created, 2 is below 3 and
    // the message begins "1 of the 3 sources".
    if (created >= blocks)
        return {};
    const std::string of_blocks = " the " + std::to_string(blocks) + " sources in " + path;
    std::string problem = created == 0 ? "none of" + of_blocks + " could be read"
                                       : std::to_string(blocks - created) + " of" + of_blocks +
                                             " could not be read";
    problem += kept;
    for (std::size_t i = 0; i < unknown.size(); ++i)
        problem += (i == 0 ? ": unknown kind <" : ", <") + unknown[i].tag + "> at line " +
                   std::to_string(unknown[i].line);
    return problem;
}

// Reading the text back with block_order::as_written keeps the list order, while by_kind would
// regroup a mixed list. Each pointer is dereferenced, so the list may hold no null.
std::string sources_to_text(const source_list& sources)
{
    std::ostringstream out;
    for (const auto& source : sources)
        source->write_config(out);
    return out.str();
}
