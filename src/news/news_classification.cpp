// The classification of a news article against the news event model.
#include "news/mfi_scale.h"

#include <vector>

namespace {

constexpr const char* unclassified = "UNCLASSIFIED";
// The polarity of news no event type claims.
constexpr double unclassified_base = 0.4;
constexpr double base_weight = 0.7;
constexpr double ratio_weight = 0.3;

double polarity_base(double positive_share, double negative_share, double if_positive,
                     double if_negative)
{
    const double balance = positive_share - negative_share;
    if (balance > 0)
        return if_positive;
    if (balance < 0)
        return if_negative;
    return 0.0;
}

} // namespace

double MFI_scale::connotation(std::string_view text) const
{
    const phrase_set::reading pass = phrases_.read(text);
    const int a = phrases_.count_in(text, pass, positive_exact_.first, positive_exact_.last());
    const int b = phrases_.count_in(text, pass, negative_exact_.first, negative_exact_.last());
    if (a + b == 0)
        return 0.0;
    return static_cast<double>(a - b) / static_cast<double>(a + b);
}

double MFI_scale::keyword_score(std::size_t type, std::string_view body,
                                const phrase_set::reading& pass, const keyword_tally& tally) const
{
    const compiled_type& words = compiled_types_[type];
    const phrase_range keywords = words.keywords;
    if (keywords.count == 0 || tally.present + tally.open == 0)
        return 0.0;
    if (tally.open == 0)
        return static_cast<double>(tally.present) / static_cast<double>(keywords.count);
    // Where some keyword is left open, the joined expression still says first whether any
    // keyword matches at all.
    if (!words.any_keyword.empty() && !regex_contains(body, words.any_keyword))
        return 0.0;
    return share_in(body, pass, keywords);
}

void MFI_scale::classify_article(news_article& article) const
{
    const std::string& body = article.body;
    // Kept per thread: an article's reading is a few bytes per entry of the model, and
    // classifying a feed would otherwise spend much of its time allocating them.
    thread_local phrase_set::reading pass;
    thread_local std::vector<keyword_tally> tallies;
    phrases_.read(body, pass);
    // Per type, its keywords the literal pass found or left open; a type with neither
    // scores 0 without a look at its keywords.
    tallies.assign(event_types.size(), keyword_tally{});
    for (const std::uint32_t entry : pass.not_absent) {
        const std::uint32_t type = keyword_type_[entry];
        if (type == no_type)
            continue;
        if (pass.states[entry] == phrase_set::state::present)
            ++tallies[type].present;
        else
            ++tallies[type].open;
    }

    // The candidates are the matching types of the highest rank (never a negative one):
    // walk the ranks from the highest down and stop at the first rank with a match. Among
    // them the highest score wins, a tie going to the type that comes first.
    std::size_t chosen = event_types.size();
    for (auto group = rank_groups_.rbegin(); group != rank_groups_.rend(); ++group) {
        if (!(group->rank >= 0.0))
            break;  // this rank and every lower one never qualify
        double chosen_score = 0.0;
        for (std::size_t i = group->first; i < group->end; ++i) {
            if (tallies[i].present + tallies[i].open == 0)
                continue;
            const double score = keyword_score(i, body, pass, tallies[i]);
            if (score > chosen_score) {
                chosen = i;
                chosen_score = score;
            }
        }
        if (chosen != event_types.size())
            break;
    }

    double base = 0.0;
    if (chosen == event_types.size()) {
        article.closest_event_type = unclassified;
        article.mfi_ = MFI(1, 0.5, 0.5);
    } else {
        const news_event_type& type = event_types[chosen];
        article.closest_event_type = type.name;
        article.mfi_ = type.MFI;
    }
    if (article.closest_event_type == unclassified) {
        base = polarity_base(share_in(body, pass, positive_any_case_),
                             share_in(body, pass, negative_any_case_), unclassified_base,
                             -unclassified_base);
    } else {
        const news_event_type& type = event_types[chosen];
        const compiled_type& words = compiled_types_[chosen];
        base = polarity_base(share_in(body, pass, words.positive),
                             share_in(body, pass, words.negative), type.max_pos, type.max_neg);
    }
    const int good = phrases_.count_in(body, pass, positive_exact_.first, positive_exact_.last());
    const int bad = phrases_.count_in(body, pass, negative_exact_.first, negative_exact_.last());
    const double ratio =
        good + bad == 0 ? 0.0 : static_cast<double>(good - bad) / static_cast<double>(good + bad);
    article.mfi_.value4 = base_weight * base + ratio_weight * ratio;
}
