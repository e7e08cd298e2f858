#pragma once
// The news day files of an instrument, "<symbol>_<dd-mm-yyyy>.news" in its archive folder: one
// tagged news_article record after another, as news_article::write_tagged_text writes them.
// The caller holds the instrument folder's lock around each call (archive_folder.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "news/news_article.h"

class share_file_writes;  // archive/share_file_writes.h

// The article as a read of its day file gives it back (fields trimmed and unescaped): what a
// stored copy is compared with.
news_article stored_news_form(const news_article& item);

// Appends the article's record to the file, creating it; false when it could not be written.
bool append_news_record(const std::string& path, const news_article& item);

// Every record of the file, in file order; empty for a missing or unreadable file. The bytes
// are taken as stored: the text-mode rule would drop a CR before a line end inside a body,
// which then never matches the article again.
std::vector<news_article> read_news_records(const std::string& path);

// The file's bytes as stored (see read_news_records); false, and empty, for a missing or
// unreadable file.
bool load_news_file(const std::string& path, std::string& text);
// Where a record stands in a news file's text: from the "<" of its opening tag to one past
// its closing tag.
struct news_record_span {
    std::size_t begin = 0;
    std::size_t end = 0;
};
// Every record of the text, in file order.
std::vector<news_record_span> news_record_spans(std::string_view text);
// The record that stands at the span.
news_article news_record(std::string_view text, const news_record_span& span);

// Puts `replacement` in the place of the file's first record that `is_target` picks, the rest
// of the file kept byte for byte: the new text is the command's copy
// (archive/share_file_writes.h), which takes the file's place when the command commits its
// writes, in the share's turn and with the folder's lock held throughout (the caller holds
// both). failed, errno saying why, when the copy could not be written; stopped when a stop was
// heard: the file is then as it was.
enum class news_rewrite { not_found, replaced, failed, stopped };
news_rewrite replace_news_record(share_file_writes& writes, const std::string& path,
                                 const std::function<bool(const news_article&)>& is_target,
                                 const news_article& replacement);
// Takes the file's first record that `is_target` picks out, the rest kept byte for byte
// (replaced: it was taken out), through the command's writes as replace_news_record.
news_rewrite remove_news_record(share_file_writes& writes, const std::string& path,
                                const std::function<bool(const news_article&)>& is_target);
