#include "web_agents/local_search.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

#include "archive/news_file.h"
#include "platform/data_path.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "regex/query_building.h"
#include "runtime/hardware.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "runtime/processes.h"
#include "text/file_text.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "web/character_references.h"

namespace fs = std::filesystem;

namespace {

constexpr int excerpt_radius = 60;

std::string read_text(const std::string& path)
{
    std::string text;
    append_file_to_string(text, path);  // an unreadable file is searched as empty
    return text;
}

// Matches in a file, without ever raising: an expression too complex for this text has
// already been turned into no further matches by the wrapper.
std::vector<text_match> hits_in(std::string_view text, const compiled_regex& query)
{
    if (query.empty())
        return {};
    try {
        return find_all_matches(text, query, local_search_max_hits);
    } catch (...) {
        return {};
    }
}

bool hex_digit(char c, int& value)
{
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return false;
    return true;
}

bool percent_decoded(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int high = 0;
        int low = 0;
        if (i + 2 >= text.size() || !hex_digit(text[i + 1], high) ||
            !hex_digit(text[i + 2], low))
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool inside_folder(const fs::path& file, const fs::path& folder)
{
    std::error_code ec;
    const fs::path real_file = fs::canonical(file, ec);
    if (ec)
        return false;
    const fs::path real_folder = fs::canonical(folder, ec);
    if (ec)
        return false;
    auto f = real_folder.begin();
    auto p = real_file.begin();
    for (; f != real_folder.end(); ++f, ++p)
        if (p == real_file.end() || *p != *f)
            return false;
    return p != real_file.end();
}

// The excerpt of a page around a hit with the page's character entities read, as a browser
// shows them ("Display > Overlay", not "Display &gt; Overlay").
std::string readable_excerpt(std::string_view page, int position)
{
    std::string excerpt = text_excerpt(page, position, excerpt_radius);
    decode_page_entities(excerpt);
    return unescape_tagged_text(excerpt);
}

} // namespace

std::string text_excerpt(std::string_view text, int position, int radius)
{
    const long long size = static_cast<long long>(text.size());
    const long long from = std::clamp<long long>(static_cast<long long>(position) - radius, 0, size);
    const long long to = std::clamp<long long>(static_cast<long long>(position) + radius, 0, size);
    std::string excerpt;
    excerpt.reserve(static_cast<std::size_t>(to - from));
    for (long long i = from; i < to; ++i) {
        char c = text[static_cast<std::size_t>(i)];
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        if (c == ' ' && !excerpt.empty() && excerpt.back() == ' ')
            continue;
        excerpt += c;
    }
    return excerpt;
}

std::vector<text_match> page_anchors(std::string_view text)
{
    static const compiled_regex anchor = cached_regex("=\"([A-Za-z0-9])+\"");
    return hits_in(text, anchor);
}

std::optional<std::string> chosen_anchor_name(const std::vector<text_match>& anchors,
                                              int position)
{
    const auto after = std::lower_bound(
        anchors.begin(), anchors.end(), position,
        [](const text_match& a, int p) { return a.offset < p; });
    const text_match* chosen = nullptr;
    if (after == anchors.end())
        return std::nullopt;
    if (after == anchors.begin()) {
        chosen = &*after;
    } else {
        const text_match& before = *(after - 1);
        chosen = position - before.offset < after->offset - position ? &before : &*after;
    }
    // Without ="  and the closing quote.
    return chosen->text.substr(2, chosen->text.size() - 3);
}

std::string help_link(const std::string& path, const std::string& anchor_name)
{
    std::string link = "file://";
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || ch == '/' || ch == '-' || ch == '_' ||
                           ch == '.' || ch == '~';
        if (plain) {
            link += ch;
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            link += '%';
            link += hex[c >> 4];
            link += hex[c & 0x0F];
        }
    }
    return link + "#" + anchor_name;
}

bool open_help_link(job_owner& jobs, const std::string& link, const std::string& install_dir)
{
    if (link.compare(0, 7, "file://") != 0 || install_dir.empty())
        return false;
    std::string_view rest(link);
    rest.remove_prefix(7);
    rest = rest.substr(0, rest.find('#'));
    std::string path;
    if (!percent_decoded(rest, path) || path.empty() || path.front() != '/')
        return false;
    if (!inside_folder(path, fs::path(install_dir) / "doc"))
        return false;
    for (char c : link)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    std::string program;
    if (global_hardware)
        program = global_hardware->get_browser_path();
    if (program.empty())
        program = platform::document_opener();
    const launch_result launched = launch_program(program, std::vector<std::string>{link});
    if (!launched.started) {
        log_error("local search : could not open " + link + " : the opener did not start");
        platform::show_error(page_not_opened_text(link));
        return false;
    }
    watch_opener(jobs, launched, link);
    return true;
}

std::optional<news_article> news_article_at(std::string_view text, std::size_t offset)
{
    const std::vector<news_record_span> spans = news_record_spans(text);
    const auto after = std::upper_bound(
        spans.begin(), spans.end(), offset,
        [](std::size_t at, const news_record_span& span) { return at < span.begin; });
    if (after == spans.begin() || offset >= std::prev(after)->end)
        return std::nullopt;
    return news_record(text, *std::prev(after));
}

void order_news_hits(std::vector<news_article>& articles)
{
    // Oldest first within each text, so that of copies the first stored is the one shown.
    std::stable_sort(articles.begin(), articles.end(), [](const news_article& a, const news_article& b) {
        if (a.body != b.body)
            return a.body < b.body;
        return news_article_date_less(a, b);
    });
    // A copy is stored again within minutes (news_article's ==), or is one the share takes for
    // the same story (an older capture's, under the story's link or none); the same words
    // under a new link and a new time of their page's are another story, and are shown.
    std::vector<news_article> shown;
    shown.reserve(articles.size());
    std::size_t text_start = 0;  // where the shown copies of the present text begin
    for (news_article& item : articles) {
        if (shown.size() > text_start && shown[text_start].body != item.body)
            text_start = shown.size();
        const bool copy = std::any_of(shown.begin() + static_cast<std::ptrdiff_t>(text_start),
                                      shown.end(), [&](const news_article& story) {
                                          return story == item || same_story(story, item);
                                      });
        if (!copy)
            shown.push_back(std::move(item));
    }
    articles = std::move(shown);
    std::stable_sort(articles.begin(), articles.end(), news_article_date_less);
}

std::string local_help_folder(const std::string& install_dir)
{
    return build_data_path(install_dir, {"doc"});
}

std::string local_news_folder(const std::string& install_dir, const std::string& market)
{
    if (market == "ALL")
        return build_data_path(install_dir, {"data_archive"});
    return build_data_path(install_dir, {"data_archive", market});
}

local_search_job::local_search_job(local_search_request request,
                                   std::function<void()> on_results)
    : job("Local Search"), request_(std::move(request)), on_results_(std::move(on_results))
{
}

local_search_delivery local_search_job::take_results()
{
    std::lock_guard hold(mutex_);
    local_search_delivery taken = std::move(inbox_);
    // The counts and captions stand until the next hand-over changes them.
    inbox_ = local_search_delivery{};
    inbox_.help_found = taken.help_found;
    inbox_.help_searched = taken.help_searched;
    inbox_.news_found = taken.news_found;
    inbox_.news_searched = taken.news_searched;
    inbox_.help_caption = taken.help_caption;
    inbox_.news_caption = taken.news_caption;
    inbox_.news_last = taken.news_last;
    inbox_.searched_as_phrase = taken.searched_as_phrase;
    inbox_.phrase_after_no_match = taken.phrase_after_no_match;
    return taken;
}

void local_search_job::hand_over()
{
    if (on_results_)
        on_results_();
}

void local_search_job::run()
{
    log_activity("Local Search : begin");
    // Compiled once for the whole search. A query that is no regular expression ("Profit
    // (loss", "*") is what the dialog also offers, an exact phrase, and so is a query between
    // double quotes, as search engines take one ("\"stop loss\"" finds stop loss): either is
    // searched as that phrase, and the window says so.
    const std::string& text = request_.query;
    const bool quoted = text.size() > 2 && text.front() == '"' && text.back() == '"' &&
                        text.find('"', 1) == text.size() - 1;
    compiled_regex query;
    bool phrase = quoted;
    try {
        query = compiled_regex(quoted ? regex_escape(text.substr(1, text.size() - 2)) : text);
    } catch (...) {
        phrase = true;
        try {
            query = compiled_regex(regex_escape(text));
        } catch (...) {
            query = compiled_regex();
        }
    }
    if (phrase) {
        std::lock_guard hold(mutex_);
        inbox_.searched_as_phrase = true;
    }
    search_everywhere(query);
    // An expression that found nothing may be a phrase the user meant as it reads ("C++ &
    // more", "P/E (ratio)"): it is searched again as that phrase, the counts starting afresh,
    // and the window says which was done.
    const bool expression_characters =
        text.find_first_of(".^$|()[]{}*+?\\") != std::string::npos;
    if (!phrase && expression_characters && !stop_requested() && !query.empty()) {
        bool found = false;
        {
            std::lock_guard hold(mutex_);
            found = inbox_.help_found > 0 || inbox_.news_found > 0;
        }
        if (!found) {
            compiled_regex as_phrase;
            try {
                as_phrase = compiled_regex(regex_escape(text));
            } catch (...) {
            }
            if (!as_phrase.empty()) {
                {
                    std::lock_guard hold(mutex_);
                    inbox_.help_found = inbox_.help_searched = 0;
                    inbox_.news_found = inbox_.news_searched = 0;
                    inbox_.searched_as_phrase = true;
                    inbox_.phrase_after_no_match = true;
                }
                log_activity("Local Search : nothing matched the expression, searched as the "
                             "exact phrase");
                search_everywhere(as_phrase);
            }
        }
    }
    set_progress(100);
    log_activity("Local Search : end");
}

void local_search_job::search_everywhere(const compiled_regex& query)
{
    if (request_.search_help && !stop_requested())
        search_help_pages(query, local_help_folder(request_.install_dir));
    if (request_.search_news && !stop_requested())
        search_news_files(query, local_news_folder(request_.install_dir, request_.market));
}

void local_search_job::search_help_pages(const compiled_regex& query, const std::string& folder)
{
    if (folder.empty())
        return;
    std::vector<std::string> pages;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (platform::wildcard_match(name, "*.html") && !it->is_directory(ec))
            pages.push_back(it->path().string());
    }
    std::sort(pages.begin(), pages.end());

    for (std::size_t n = 0; n < pages.size(); ++n) {
        if (!pause_point())
            return;
        const std::string& path = pages[n];
        set_status(path);
        const std::string text = read_text(path);
        // A page writes "&", "<" and ">" of its text as "&amp;", "&lt;" and "&gt;": the query
        // is looked for in the text as the page reads ("System > Regional Settings" finds the
        // menu path the page writes with "&gt;"), and each hit is carried back to its offset
        // in the page, where the anchors are.
        std::vector<std::size_t> stored_at;
        const std::string readable = unescape_tagged_text(text, stored_at);
        const std::vector<text_match> hits = hits_in(readable, query);

        std::vector<search_result> results;
        std::vector<std::string> links;
        if (!hits.empty()) {
            const std::vector<text_match> anchors = page_anchors(text);
            // Tags blanked in a copy of the same length, so the offsets still hold.
            std::string shown = text;
            if (path.find("html") != std::string::npos)
                blank_out_tags(shown);
            results.reserve(hits.size());
            links.reserve(hits.size());
            for (const text_match& hit : hits) {
                const int position =
                    static_cast<int>(stored_at[static_cast<std::size_t>(hit.offset)]);
                search_result result;
                result.path = path;
                result.position = position;
                result.query = request_.query;
                result.excerpt = readable_excerpt(shown, position);
                links.push_back(
                    help_link(path, chosen_anchor_name(anchors, position).value_or("")));
                results.push_back(std::move(result));
            }
        }
        {
            std::lock_guard hold(mutex_);
            ++inbox_.help_searched;
            inbox_.help_found += static_cast<int>(hits.size());
            inbox_.help_caption = path;
            inbox_.help_changed = true;
            inbox_.news_last = false;
            std::move(results.begin(), results.end(), std::back_inserter(inbox_.help_hits));
            std::move(links.begin(), links.end(), std::back_inserter(inbox_.help_links));
        }
        set_progress(50.0 * static_cast<double>(n + 1) / static_cast<double>(pages.size()));
        hand_over();
    }
}

void local_search_job::search_news_files(const compiled_regex& query, const std::string& folder)
{
    if (folder.empty())
        return;
    // Breadth first, entries in the order the file system gives them.
    std::deque<fs::path> work{fs::path(folder)};
    const std::size_t root_length = folder.size();
    while (!work.empty()) {
        const fs::path current = std::move(work.front());
        work.pop_front();
        std::error_code ec;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            if (!pause_point())
                return;
            std::error_code kind_error;
            if (it->is_directory(kind_error)) {
                work.push_back(it->path());
                continue;
            }
            const std::string path = it->path().string();
            // A news file has "news" in its path inside the archive (the installation folder's
            // own name does not count).
            if (path.find("news", root_length) == std::string::npos)
                continue;
            set_status(path);
            std::string text;
            load_news_file(path, text);  // an unreadable file is searched as empty
            // The file stores "&", "<" and ">" of the news as entities; the query is looked
            // for in the text the results show, so "Tesco & Sainsbury" finds the story and
            // "&amp;" finds only news that says "&amp;". Hits are carried back to the file,
            // and each record hit is read once, however often it is hit.
            std::vector<std::size_t> stored_at;
            const std::string shown = unescape_tagged_text(text, stored_at);
            const std::vector<text_match> hits = hits_in(shown, query);
            const std::vector<news_record_span> records =
                hits.empty() ? std::vector<news_record_span>{} : news_record_spans(text);
            std::vector<news_article> articles;
            std::size_t next_record = 0;
            for (const text_match& hit : hits) {
                const auto offset = stored_at[static_cast<std::size_t>(hit.offset)];
                while (next_record < records.size() && records[next_record].end <= offset)
                    ++next_record;
                if (next_record < records.size() && records[next_record].begin <= offset) {
                    articles.push_back(news_record(text, records[next_record]));
                    ++next_record;
                }
            }
            order_news_hits(articles);
            {
                std::lock_guard hold(mutex_);
                ++inbox_.news_searched;
                // The articles listed, not the hits: a story hit twice, or stored twice, is
                // one item of the list.
                inbox_.news_found += static_cast<int>(articles.size());
                inbox_.news_caption = path;
                inbox_.news_changed = true;
                inbox_.news_last = true;
                std::move(articles.begin(), articles.end(),
                          std::back_inserter(inbox_.articles));
            }
            hand_over();
        }
        if (stop_requested())
            return;
    }
}
