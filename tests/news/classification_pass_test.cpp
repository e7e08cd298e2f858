// The classification's one literal pass per article against a straightforward reading: every
// keyword of every type run as its own case-blind expression.
#include <gtest/gtest.h>

#include <random>

#include <boost/regex.hpp>

#include "news/mfi_scale.h"
#include "regex/regex_search.h"

namespace {

struct type_spec {
    std::string name;
    double rank;
    std::vector<std::string> keywords;
    std::vector<std::string> positive;
    std::vector<std::string> negative;
};

const std::vector<type_spec>& types()
{
    static const std::vector<type_spec> list = {
        {"EDGES", 5, {"shares\\b", "\\bbid\\b", "\\b-x", "on\\b", "_under\\b"}, {"rise"}, {"fall"}},
        {"OVERLAP", 5, {"take", "takeover", "over bid", "overbid", "akeo"}, {"up"}, {"DOWN"}},
        {"SHARED", 3, {"takeover", "merger", "bid", "merger"}, {"gain\\b"}, {}},
        {"CASE", 4, {"FTSE", "Ftse 100\\b", "s&P"}, {}, {"Loss"}},
        {"EXPRESSIONS", 4,
         {"profits? (will|to) be", "\\b(bid|offer) for\\b", "full.year", "interims?\\b",
          "directors?.? dealings?", "(\\w)\\1x", "\\d+ per cent\\W", "bid|offer", "(?i)FULL"},
         {"ahead", "beats?"},
         {"below"}},
        {"PUNCTUATION", 2, {"\\$5bn", "u\\.s\\.", "h&m", "e-commerce", "(unclosed", "a+b", "c\\+\\+"},
         {}, {}},
        {"ENTITIES", 2, {"&amp;", "m&amp;s", "&lt;b&gt;", "&#39;"}, {"&amp;"}, {}},
        {"NEGATIVE", -1, {"anything", "bid"}, {}, {}},
        {"HIGH_BYTES", 1, {"caf\xe9", "\xe9t\xe9\\b", "na\xefve"}, {}, {}},
        {"EMPTY", 6, {}, {}, {}},
    };
    return list;
}

const std::vector<std::string> positive_words = {"rise", "Record", "up\\b", "beats? forecast"};
const std::vector<std::string> negative_words = {"fall", "LOSS", "warn(s|ing)", "\\bcut"};

std::string model_text()
{
    auto lines = [](const std::vector<std::string>& items) {
        std::string s;
        for (const auto& item : items)
            s += item + "\n";
        return s;
    };
    std::string text;
    for (const auto& t : types()) {
        text += "<news_event_type>\n<name> " + t.name + " </name>\n<MFI> " + std::to_string(t.rank)
                + " 0.25 0.75 0 </MFI>\n<keywords>\n" + lines(t.keywords) + "</keywords>\n<positive>\n"
                + lines(t.positive) + "</positive>\n<negative>\n" + lines(t.negative)
                + "</negative>\n<max_pos> 0.6 </max_pos>\n<max_neg> -0.8 </max_neg>\n</news_event_type>\n";
    }
    return text + "<positive_connotation>\n" + lines(positive_words) + "</positive_connotation>\n"
           + "<negative_connotation>\n" + lines(negative_words) + "</negative_connotation>\n";
}

// A phrase as its own expression, matched anywhere; one that does not compile matches nothing.
bool matches(const std::string& text, const std::string& phrase, bool ignore_case)
{
    try {
        const auto flags = boost::regex::normal | (ignore_case ? boost::regex::icase : 0);
        return regex_contains(text, to_compiled_regex(boost::regex(phrase, flags)));
    } catch (const std::exception&) {
        return false;
    }
}

double share(const std::string& text, const std::vector<std::string>& phrases, bool ignore_case)
{
    if (phrases.empty())
        return 0.0;
    int n = 0;
    for (const auto& p : phrases)
        n += matches(text, p, ignore_case) ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(phrases.size());
}

double base(double positive, double negative, double if_positive, double if_negative)
{
    return positive > negative ? if_positive : positive < negative ? if_negative : 0.0;
}

// Highest rank first among the types with a score, then the highest score, the first on a tie.
news_article classified_by_reference(const std::string& body)
{
    std::vector<const type_spec*> by_rank;
    for (const auto& t : types())
        by_rank.push_back(&t);
    std::stable_sort(by_rank.begin(), by_rank.end(),
                     [](const type_spec* a, const type_spec* b) { return a->rank < b->rank; });
    const type_spec* chosen = nullptr;
    double chosen_rank = 0;
    double chosen_score = 0;
    for (const type_spec* t : by_rank) {
        if (t->rank < 0)
            continue;
        const double score = share(body, t->keywords, true);
        if (score <= 0)
            continue;
        if (chosen == nullptr || t->rank > chosen_rank || score > chosen_score) {
            chosen = t;
            chosen_rank = t->rank;
            chosen_score = score;
        }
    }
    news_article a;
    a.body = body;
    double b = 0;
    if (chosen == nullptr) {
        a.closest_event_type = "UNCLASSIFIED";
        a.mfi_ = MFI(1, 0.5, 0.5);
        b = base(share(body, positive_words, true), share(body, negative_words, true), 0.4, -0.4);
    } else {
        a.closest_event_type = chosen->name;
        a.mfi_ = MFI(chosen->rank, 0.25, 0.75);
        b = base(share(body, chosen->positive, true), share(body, chosen->negative, true), 0.6, -0.8);
    }
    int good = 0, bad = 0;
    for (const auto& p : positive_words)
        good += matches(body, p, false) ? 1 : 0;
    for (const auto& p : negative_words)
        bad += matches(body, p, false) ? 1 : 0;
    const double ratio = good + bad == 0 ? 0.0 : static_cast<double>(good - bad) / (good + bad);
    a.mfi_.value4 = 0.7 * b + 0.3 * ratio;
    return a;
}

// Hand-made articles with the traps, then many made of the same pieces glued together.
std::vector<std::string> articles()
{
    std::vector<std::string> list = {
        "", "shares", "sharesX rise", "shares_ up", "Shares.", "BID", "abid bidx", "bid-x", "a-x", "x-x",
        "on", "ONE on_", "_under", "x_under", "take", "TAKEOVER bid", "over bid", "overbid", "akeo",
        "merger merger", "ftse", "FTSE 100", "FTSE 1000", "s&p", "S&P500", "profits will be",
        "profit to be", "bid for", "abid for", "offer forx", "full-year", "FULLYEAR", "interim",
        "interims", "interimsx", "director dealings", "directors' dealing", "aax", "abx",
        "20 per cent.", "20 per cent", "per cent!", "$5bn", "$5BN", "u.s.", "U.S", "H&M", "h&amp;m",
        "e-commerce", "(unclosed", "aab", "a+b", "c++", "C++", "&amp;", "M&amp;S", "m&s",
        "&lt;b&gt;", "&#39;", "anything bid", "caf\xe9", "CAF\xe9", "caf\xc9", "\xe9t\xe9",
        "\xe9t\xe9s", "\xe9t\xe9\xe9", "na\xefve", "ahead beats forecast", "beat", "Record loss",
        "record LOSS", "warns", "warning cut", "uncut", "up", "upx", "gain", "gains", "fall DOWN",
        "rise and fall", "Below", "\tshares\n\rbid\r\n",
    };
    const std::vector<std::string> pieces = {
        "shares", "bid", "take", "over", "takeover", "merger", "FTSE", "ftse 100", "s&p", "full",
        "year", "interim", "s", "director", "dealings", "per cent", "20", "$5bn", "u.s.", "h&m",
        "&amp;", "m", "caf\xe9", "\xe9t\xe9", "rise", "fall", "Record", "LOSS", "up", "cut", "warn",
        "beats", "forecast", "ahead", "below", "gain", "x", "_", "-", ".", " ", "  ", "\xe9", "A",
        "anything", "(", ")", "+", "&", ";", "\n",
    };
    std::mt19937 rng(29);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < 600; ++i) {
        std::string body;
        const int count = 1 + static_cast<int>(rng() % 9);
        for (int k = 0; k < count; ++k) {
            std::string piece = pieces[pick(rng)];
            if (rng() % 4 == 0) {
                for (char& c : piece)
                    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
            body += piece;
        }
        list.push_back(body);
    }
    return list;
}

TEST(ClassificationPass, SameAsEveryKeywordRunOnItsOwn)
{
    MFI_scale model;
    model.parse(model_text());
    for (const std::string& body : articles()) {
        SCOPED_TRACE(body);
        news_article a;
        a.body = body;
        model.classify_article(a);
        const news_article expected = classified_by_reference(body);
        EXPECT_EQ(a.closest_event_type, expected.closest_event_type);
        EXPECT_EQ(a.mfi_.value1, expected.mfi_.value1);
        EXPECT_EQ(a.mfi_.value4, expected.mfi_.value4);
    }
}

TEST(ClassificationPass, EachKeywordAloneDecidesAsItsExpression)
{
    // One type of one keyword: the article is that type exactly when the keyword matches.
    const auto bodies = articles();
    for (const auto& t : types()) {
        for (const std::string& keyword : t.keywords) {
            SCOPED_TRACE(keyword);
            MFI_scale model;
            model.parse("<news_event_type>\n<name> K </name>\n<MFI> 1 0.5 0.5 0 </MFI>\n<keywords>\n"
                        + keyword + "\n</keywords>\n</news_event_type>\n");
            for (const std::string& body : bodies) {
                news_article a;
                a.body = body;
                model.classify_article(a);
                EXPECT_EQ(a.closest_event_type == "K", matches(body, keyword, true)) << body;
            }
        }
    }
}

TEST(ClassificationPass, ConnotationCountsAsEachWordOnItsOwn)
{
    MFI_scale model;
    model.parse(model_text());
    for (const std::string& body : articles()) {
        int good = 0, bad = 0;
        for (const auto& p : positive_words)
            good += matches(body, p, false) ? 1 : 0;
        for (const auto& p : negative_words)
            bad += matches(body, p, false) ? 1 : 0;
        const double expected = good + bad == 0 ? 0.0 : static_cast<double>(good - bad) / (good + bad);
        EXPECT_EQ(model.connotation(body), expected) << body;
    }
}

} // namespace
