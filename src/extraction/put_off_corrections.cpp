#include "extraction/put_off_corrections.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/news_file.h"
#include "capture/source_update_handler.h"
#include "equity/equity.h"
#include "equity/equity_news.h"
#include "extraction/share_groups.h"
#include "platform/files.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/tagged_text.h"

namespace {

constexpr std::string_view kept_correction_tag = "put_off_correction";
constexpr std::string_view kept_key_tag = "share_key";

// The same better copy: one story's copy from one page.
bool same_better_copy(const news_article& a, const news_article& b)
{
    return a.body == b.body && a.origin_url == b.origin_url && a.link1 == b.link1;
}

// Tries the share's kept corrections (its lock held); those made or no longer needed go to
// `done`. How many were made.
int make_share_due(equity& share, const std::string& key, const std::vector<news_article>& items,
                   std::vector<news_article>& done)
{
    int made = 0;
    for (const news_article& item : items) {
        const news_holding held = news_held(share, item);
        if (held != news_holding::better_copy) {
            // Made meanwhile (the page read again while the files were free), or the copy it
            // corrects is no longer among the recent files.
            log_activity(std::string("News Update : put-off correction no longer needed : ") +
                         (held == news_holding::held ? "the story is stored so already"
                                                     : "the story is no longer held") +
                         " : " + key + " : " + item.origin_url);
            done.push_back(item);
            continue;
        }
        const news_correction outcome = correct_news(share, item);
        if (outcome == news_correction::made)
            ++made;
        // One that could not be written was logged; tried at every pass, it would only say so
        // again.
        if (outcome == news_correction::made || outcome == news_correction::not_stored)
            done.push_back(item);
    }
    return made;
}

} // namespace

put_off_corrections::put_off_corrections(std::string file) : file_(std::move(file))
{
    read_kept();
}

void put_off_corrections::keep(const std::string& key, const news_article& item)
{
    log_activity("News Update : correction put off, a command has the share's files : " + key +
                 " : " + item.origin_url);
    std::lock_guard guard(mutex_);
    std::vector<news_article>& kept = kept_[key];
    const auto same = std::find_if(kept.begin(), kept.end(), [&item](const news_article& old) {
        return same_better_copy(old, item);
    });
    if (same != kept.end())
        *same = item;
    else
        kept.push_back(item);
    any_ = true;
    save_kept();
}

int put_off_corrections::make_due(extraction_host& host, handover_pause& pauses)
{
    if (!any_)
        return 0;
    std::vector<std::pair<std::string, std::vector<news_article>>> due;
    {
        std::lock_guard guard(mutex_);
        due.assign(kept_.begin(), kept_.end());
    }
    int made = 0;
    for (const auto& [key, items] : due) {
        if (pauses.stop_requested())
            break;
        std::vector<news_article> done;
        {
            share_hold hold(host, key);
            equity* share = hold.share();
            if (share == nullptr) {
                log_activity("News Update : put-off corrections dropped, no such share : " + key);
                done = items;
            } else {
                made += make_share_due(*share, key, items, done);
            }
        }
        drop(key, done);
    }
    return made;
}

void put_off_corrections::drop(const std::string& key, const std::vector<news_article>& done)
{
    if (done.empty())
        return;
    std::lock_guard guard(mutex_);
    const auto kept = kept_.find(key);
    if (kept == kept_.end())
        return;
    std::erase_if(kept->second, [&done](const news_article& item) {
        return std::any_of(done.begin(), done.end(),
                           [&item](const news_article& made) { return same_better_copy(made, item); });
    });
    if (kept->second.empty())
        kept_.erase(kept);
    any_ = !kept_.empty();
    save_kept();
}

std::vector<std::pair<std::string, int>> put_off_corrections::left() const
{
    std::vector<std::pair<std::string, int>> left;
    std::lock_guard guard(mutex_);
    for (const auto& [key, items] : kept_)
        left.emplace_back(key, static_cast<int>(items.size()));
    return left;
}

void put_off_corrections::save_kept()
{
    if (file_.empty())
        return;
    if (kept_.empty()) {
        std::error_code error;
        if (std::filesystem::remove(file_, error) || !error)
            return;
        // A file that cannot go would make its corrections again at the next run: harmless,
        // as each is looked at before it is made.
        log_error("News Update : could not remove " + file_ + " : " + error.message());
        return;
    }
    std::ostringstream text;
    for (const auto& [key, items] : kept_)
        for (const news_article& item : items) {
            text << '<' << kept_correction_tag << ">\n <" << kept_key_tag << '>'
                 << escape_tagged_text(key) << "</" << kept_key_tag << ">\n";
            item.write_tagged_text(text);
            text << "</" << kept_correction_tag << ">\n";
        }
    if (!platform::replace_file_contents(file_, text.str()))
        log_error("News Update : could not keep the put-off news corrections in " + file_ +
                  ": they are kept until the program ends");
}

void put_off_corrections::read_kept()
{
    std::string text;
    if (file_.empty() || !load_file_bytes(file_, text))
        return;
    for (element_offsets at = find_tagged_element(text, kept_correction_tag); at.found();
         at = find_tagged_element(text, kept_correction_tag, at.close_pos)) {
        const std::string_view record = tagged_element_raw_view(text, at, kept_correction_tag);
        const std::string key = unescape_tagged_text(tagged_value(record, kept_key_tag));
        const std::vector<news_record_span> spans = news_record_spans(record);
        if (key.empty() || spans.size() != 1) {
            log_error("News Update : a put-off correction could not be read in " + file_);
            continue;
        }
        kept_[key].push_back(news_record(record, spans.front()));
    }
    any_ = !kept_.empty();
    if (any_)
        log_activity("News Update : news corrections put off at an earlier run, made once capture "
                     "runs : " + put_off_corrections_text(left()));
}

std::string put_off_corrections_text(const std::vector<std::pair<std::string, int>>& left)
{
    int all = 0;
    std::string shares;
    for (const auto& [key, count] : left) {
        all += count;
        shares += (shares.empty() ? "" : ", ") + key + ": " + int_to_string(count);
    }
    if (all == 0)
        return {};
    return int_to_string(all) + (all == 1 ? " news correction (" : " news corrections (") +
           shares + ")";
}
