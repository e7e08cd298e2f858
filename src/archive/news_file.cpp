#include "archive/news_file.h"

#include <sstream>
#include <string_view>

#include "platform/files.h"
#include "text/file_text.h"
#include "text/tagged_text.h"

namespace {

constexpr std::string_view news_record_tag = "news_article";

std::string news_record_text(const news_article& item)
{
    std::ostringstream text;
    item.write_tagged_text(text);
    return text.str();
}

news_article news_record_at(std::string_view text, const element_offsets& at)
{
    news_article record;
    record.read_tagged_text(text.substr(at.open_pos, at.close_pos - at.open_pos));
    return record;
}

} // namespace

news_article stored_news_form(const news_article& item)
{
    news_article stored;
    stored.read_tagged_text(news_record_text(item));
    return stored;
}

bool append_news_record(const std::string& path, const news_article& item)
{
    return platform::append_to_file(path, news_record_text(item));
}

std::vector<news_article> read_news_records(const std::string& path)
{
    std::vector<news_article> records;
    std::string text;
    if (!load_file_bytes(path, text))
        return records;
    for (element_offsets at = find_tagged_element(text, news_record_tag); at.found();
         at = find_tagged_element(text, news_record_tag, at.close_pos))
        records.push_back(news_record_at(text, at));
    return records;
}

news_rewrite replace_news_record(const std::string& path,
                                 const std::function<bool(const news_article&)>& is_target,
                                 const news_article& replacement)
{
    std::string text;
    if (!load_file_bytes(path, text))
        return news_rewrite::not_found;
    constexpr std::string_view closing = "</news_article>";
    for (element_offsets at = find_tagged_element(text, news_record_tag); at.found();
         at = find_tagged_element(text, news_record_tag, at.close_pos)) {
        if (!is_target(news_record_at(text, at)))
            continue;
        std::size_t end = at.close_pos + closing.size();
        if (end < text.size() && text[end] == '\n')
            ++end;
        text.replace(at.open_pos, end - at.open_pos, news_record_text(replacement));
        return platform::replace_file_contents(path, text) ? news_rewrite::replaced
                                                            : news_rewrite::failed;
    }
    return news_rewrite::not_found;
}
