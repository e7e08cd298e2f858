#include "equity/equity_search_terms.h"
#include "extraction/news_update.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "equity/equity.h"
#include "equity/equity_news.h"
#include "extraction/news_page.h"
#include "extraction/share_groups.h"
#include "extraction/symbol_price_search.h"
#include "regex/query_building.h"
#include "runtime/logs.h"
#include "text/conversions.h"

namespace {

constexpr int articles_between_short_pauses = 4;

std::size_t triple_hash(const char* at)
{
    const auto byte = [at](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])); };
    return static_cast<std::size_t>(((byte(0) << 16 | byte(1) << 8 | byte(2)) * 2654435761u) >> 7);
}

} // namespace

article_bodies::article_bodies(const std::vector<news_article>& articles)
{
    std::size_t size = 0;
    for (const auto& item : articles)
        size += item.body.size() + 1;
    joined.reserve(size);
    starts.reserve(articles.size());
    lengths.reserve(articles.size());
    for (const auto& item : articles) {
        starts.push_back(joined.size());
        lengths.push_back(item.body.size());
        joined += item.body;
        joined += '\n';
    }
    // About eight bits for every byte of text, so that few bits are set by chance.
    std::size_t bits = std::size_t{1} << 16;
    while (bits < 8 * joined.size() && bits < (std::size_t{1} << 26))
        bits <<= 1;
    triples_.assign(bits / 64, 0);
    triple_mask_ = bits - 1;
    for (std::size_t i = 0; i + 3 <= joined.size(); ++i) {
        const std::size_t h = triple_hash(joined.data() + i) & triple_mask_;
        triples_[h / 64] |= std::uint64_t{1} << (h % 64);
    }
}

bool article_bodies::may_contain(std::string_view text) const
{
    if (text.size() < 3)
        return text.empty() || joined.find(text) != std::string::npos;
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const std::size_t h = triple_hash(text.data() + i) & triple_mask_;
        if (!(triples_[h / 64] >> (h % 64) & 1))
            return false;
    }
    return true;
}

std::vector<char> article_bodies::naming(const compiled_regex& expression) const
{
    std::vector<char> named(starts.size(), 0);
    text_match match;
    std::size_t from = 0;
    while (find_match_from(joined, from, expression, match)) {
        const auto at = static_cast<std::size_t>(match.offset);
        const std::size_t i = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
        const std::size_t end = starts[i] + lengths[i];
        if (at + match.text.size() <= end)
            named[i] = 1;
        else  // the match ran on into the next body: ask this body alone
            named[i] = regex_contains(std::string_view(joined).substr(starts[i], lengths[i]),
                                      expression);
        from = end + 1;
    }
    return named;
}

std::string news_terms_expression(const std::vector<std::string>& terms)
{
    std::string expression;
    for (const auto& term : terms) {
        if (term.empty())
            continue;
        if (!expression.empty())
            expression.push_back('|');
        expression.push_back('(');
        if (is_symbol_word_byte(term.front()))
            expression.append(R"(\b)");
        expression.append(regex_escape(term));
        if (is_symbol_word_byte(term.back()))
            expression.append(R"(\b)");
        expression.push_back(')');
    }
    return expression;
}

news_extraction::news_extraction(extraction_host& host, extraction_pauses pauses,
                                 std::string put_off_file)
    : host_(host), pauses_(pauses), put_off_(std::move(put_off_file))
{
}

int news_extraction::make_put_off(handover_pause& pauses)
{
    return put_off_.make_due(host_, pauses);
}

std::string news_extraction::put_off_left() const
{
    return put_off_corrections_text(put_off_.left());
}

compiled_regex news_extraction::news_expression(const std::vector<std::string>& terms)
{
    const std::string expression = news_terms_expression(terms);
    if (expression.empty())
        return {};
    return expressions_.get(expression);
}

int news_extraction::offer_to_share(std::vector<news_article>& articles,
                                    const article_bodies& bodies, std::vector<char>& classified,
                                    std::vector<char>& stored, const std::string& key,
                                    handover_pause& pauses)
{
    int added = 0;
    share_hold hold(host_, key);
    equity* share = hold.share();
    if (share == nullptr)
        return 0;
    const auto terms = get_news_search_terms(*share);
    if (!terms)
        return 0;
    const compiled_regex expression = news_expression(*terms);
    if (expression.empty())
        return 0;
    // Every alternative of the expression is one of the terms, literally: a share whose terms
    // stand nowhere in the bodies is named by none of the articles, and needs no search.
    const bool may_be_named = std::any_of(terms->begin(), terms->end(), [&](const std::string& term) {
        return !term.empty() && bodies.may_contain(term);
    });
    std::vector<char> named =
        may_be_named ? bodies.naming(expression) : std::vector<char>(articles.size(), 0);

    int visited = 0;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        news_article& item = articles[i];
        if (named[i]) {
            const news_holding held = news_held(*share, item);
            if (held == news_holding::held) {
                log_activity("News Update : already stored : " + share->get_key());
                named[i] = 0;
            } else {
                // A page puts a new story in old words: stored as the new story it is, and
                // said, since a search of the words now finds two.
                if (held == news_holding::other_story)
                    log_activity("News Update : a new story : the same words were stored within " +
                                 int_to_string(news_repeat_days) +
                                 " days under another link and time : " + share->get_key() +
                                 " : " + item.link1);
                // Classifying is the same for every share: once per article is enough.
                if (!classified[i])
                    classified[i] = host_.classify_article(item) ? 1 : 0;
                // A copy that tells the story better (its own page, or a dated entry) takes the
                // place of the one stored: stored, but no new story, and not counted as one.
                const bool correction = held == news_holding::better_copy;
                // A story is stored or corrected whole: Stop is heard between shares, never in
                // the middle of one story's correction. A correction put off while another
                // command has the share's files is kept until it is made.
                bool saved = false;
                if (!correction) {
                    saved = add_news(*share, item);
                } else {
                    const news_correction outcome = correct_news(*share, item);
                    saved = outcome == news_correction::made;
                    if (outcome == news_correction::put_off)
                        put_off_.keep(key, item);
                }
                if (saved) {
                    ++added;
                    if (!correction)
                        stored[i] = 1;
                }
            }
        }
        if (named[i]) {
            hold.release();
            pauses.pause(pauses_.after_news);
            // The map may have changed while it was free: find the share again.
            share = hold.reacquire();
            if (share == nullptr)
                return added;
        }
        if (visited > articles_between_short_pauses) {
            hold.release();
            pauses.pause(pauses_.between_articles);
            share = hold.reacquire();
            if (share == nullptr)
                return added;
            visited = 0;
        }
        ++visited;
    }
    return added;
}

int news_extraction::offer_articles(std::vector<news_article>& articles,
                                    const std::vector<std::string>& keys,
                                    handover_pause& pauses)
{
    std::vector<char> stored;
    return offer_articles(articles, keys, pauses, stored);
}

int news_extraction::offer_articles(std::vector<news_article>& articles,
                                    const std::vector<std::string>& keys,
                                    handover_pause& pauses, std::vector<char>& stored)
{
    int added = 0;
    stored.assign(articles.size(), 0);
    std::vector<char> classified(articles.size(), 0);
    const article_bodies bodies(articles);
    for (const auto& key : keys) {
        try {
            added += offer_to_share(articles, bodies, classified, stored, key, pauses);
        } catch (const std::exception& error) {
            log_error("Update News : share skipped : " + key + " : " + error.what());
        } catch (...) {
            log_error("Update News : share skipped : " + key);
        }
        pauses.pause(pauses_.between_shares);
        if (pauses.stop_requested()) {
            log_activity("Update News : stopped at " + key);
            break;
        }
    }
    return added;
}

std::string_view page_without_identifier(std::string_view text, std::string_view identifier)
{
    if (identifier.empty() || text.size() <= identifier.size() ||
        !text.ends_with(identifier) || text[text.size() - identifier.size() - 1] != '\n')
        return text;
    return text.substr(0, text.size() - identifier.size() - 1);
}

news_pass news_extraction::update_news(const std::string& identifier, const std::string& text,
                                       const std::string& subgroups,
                                       const std::string& page_address, handover_pause& pauses)
{
    if (text.empty() || subgroups.empty())
        return {};

    std::unique_ptr<std::vector<news_article>> articles;
    try {
        // The source appends its identifier (its address) to the page for the price road's
        // hints; read as page text, the digits of a host or port would pass for a time.
        articles = ProcessToNewsArticles(
            identifier, std::string(page_without_identifier(text, identifier)), page_address);
    } catch (...) {
        log_error("Update News : exception : process to newsarticle");
        return {};
    }
    if (!articles || articles->empty())
        return {};
    news_pass pass;
    pass.found = static_cast<int>(articles->size());
    pass.fast_clock = static_cast<int>(std::count_if(
        articles->begin(), articles->end(), [](const news_article& item) { return item.page_clock_fast; }));
    log_activity("News Update : articles found : " + int_to_string(pass.found));

    const std::vector<std::string> keys =
        group_member_keys(host_.reference_tables(), split_group_names(subgroups));
    if (keys.empty()) {
        log_error("News Update : empty stocks list");
        return pass;
    }
    log_activity("Update News : loop : begin");
    std::vector<char> stored;
    offer_articles(*articles, keys, pauses, stored);
    pass.fresh = static_cast<int>(std::count(stored.begin(), stored.end(), 1));
    log_activity("Update News : loop : complete");
    articles.reset();
    log_activity("Update News : All Complete");
    return pass;
}
