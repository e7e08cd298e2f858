/*
 * Turns news articles into tagged records of a day file and back, and rewrites single records.
 * Reading takes the whole file into one string, finds the byte offsets of its records and parses
 * an article out of each slice. Replacing and removing share one function that edits that string
 * and hands all of it to share_file_writes, so the file keeps its old text until the owner of
 * those writes commits. Appending does not take that path: it adds to the file at once.
 */
#include "archive/news_file.h"

#include <sstream>
#include <string_view>

#include "archive/share_file_writes.h"
#include "platform/files.h"
#include "text/file_text.h"
#include "text/tagged_text.h"

namespace {

constexpr std::string_view news_record_tag = "news_article";
// Used for its length: a found element gives where its closing tag starts, and a span must end
// past that tag.
constexpr std::string_view news_record_closing = "</news_article>";

std::string news_record_text(const news_article& item)
{
    std::ostringstream text;
    item.write_tagged_text(text);
    return text.str();
}

} // namespace

news_article stored_news_form(const news_article& item)
{
    news_article stored;
    // Written and parsed in memory by the same two calls a stored record goes through, so whatever
    // that trip changes in a field is changed here too.
    stored.read_tagged_text(news_record_text(item));
    return stored;
}

bool append_news_record(const std::string& path, const news_article& item)
{
    return platform::append_to_file(path, news_record_text(item));
}

bool load_news_file(const std::string& path, std::string& text)
{
    text.clear();
    return load_file_bytes(path, text);
}

std::vector<news_record_span> news_record_spans(std::string_view text)
{
    std::vector<news_record_span> spans;
    // For "<news_article>A</news_article>" the closing tag starts at 15 and is 15 long, so the
    // span is 0 to 30. The next search starts at that closing tag, which keeps the spans in order
    // and apart.
    for (element_offsets at = find_tagged_element(text, news_record_tag); at.found();
         at = find_tagged_element(text, news_record_tag, at.close_pos))
        spans.push_back({at.open_pos, at.close_pos + news_record_closing.size()});
    return spans;
}

news_article news_record(std::string_view text, const news_record_span& span)
{
    news_article record;
    record.read_tagged_text(text.substr(span.begin, span.end - span.begin));
    return record;
}

std::vector<news_article> read_news_records(const std::string& path)
{
    std::vector<news_article> records;
    std::string text;
    if (!load_news_file(path, text))
        return records;
    for (const news_record_span& span : news_record_spans(text))
        records.push_back(news_record(text, span));
    return records;
}

namespace {

// The first record `is_target` picks put in the place of `replacement`'s record, or taken out
// when there is none.
news_rewrite rewrite_news_record(share_file_writes& writes, const std::string& path,
                                 const std::function<bool(const news_article&)>& is_target,
                                 const news_article* replacement)
{
    std::string text;
    if (!load_news_file(path, text))
        return news_rewrite::not_found;
    for (const news_record_span& span : news_record_spans(text)) {
        if (!is_target(news_record(text, span)))
            continue;
        // The line end after the record belongs to it: removing a record at 0 to 30 that is
        // followed by '\n' cuts 31 bytes and leaves no blank line.
        std::size_t end = span.end;
        if (end < text.size() && text[end] == '\n')
            ++end;
        // The offsets of later spans no longer fit once the text changes length; both ways on from
        // here return, so none of them is used.
        text.replace(span.begin, end - span.begin,
                     replacement != nullptr ? news_record_text(*replacement) : std::string());
        if (writes.write(path, text))
            return news_rewrite::replaced;
        // write answers false for a stop and for a failed copy alike; stopped() tells them apart.
        return writes.stopped() ? news_rewrite::stopped : news_rewrite::failed;
    }
    return news_rewrite::not_found;
}

} // namespace

news_rewrite replace_news_record(share_file_writes& writes, const std::string& path,
                                 const std::function<bool(const news_article&)>& is_target,
                                 const news_article& replacement)
{
    return rewrite_news_record(writes, path, is_target, &replacement);
}

news_rewrite remove_news_record(share_file_writes& writes, const std::string& path,
                                const std::function<bool(const news_article&)>& is_target)
{
    return rewrite_news_record(writes, path, is_target, nullptr);
}
