#pragma once
// The news event model: the news event types in ascending order of their rank (MFI value 1),
// the model-wide lists of good-news and bad-news words, and the integrity lines of the model
// file, read once from "data_archive/velmora.mfi_scale" and only read afterwards, from any
// thread. Every word list is compiled once, when the model is parsed.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "news/news_article.h"
#include "news/news_event_type.h"
#include "regex/regex_finders.h"
#include "text/literal_matcher.h"

class MFI_scale {
public:
    MFI_scale();
    ~MFI_scale();
    MFI_scale(const MFI_scale&) = delete;
    MFI_scale& operator=(const MFI_scale&) = delete;

    // A file that cannot be opened leaves the model as it is.
    void load_from_file(const std::string& path);
    // Everything left in the stream.
    void load_from_stream(std::istream& in);
    // Appends the <news_event_type> elements and <integrity> lines of the text to those held
    // and replaces the two connotation lists (first <positive_connotation> and
    // <negative_connotation>). Text outside the known elements is ignored.
    void parse(std::string_view text);

    // (a - b) / (a + b) for the numbers of good-news (a) and bad-news (b) words found in the
    // text, letter case counting; 0 when neither is found.
    double connotation(std::string_view text) const;
    // Sets the article's closest_event_type and all four MFI values from its body: the
    // matching event type of the highest rank, its connotation blended from the type's and
    // the model's words. "UNCLASSIFIED" (1, 0.5, 0.5) when no type matches.
    void classify_article(news_article& article) const;

    const std::vector<news_event_type>& get_event_types() const { return event_types; }
    const std::vector<std::string>& get_positive_connotation() const { return positive_connotation; }
    const std::vector<std::string>& get_negative_connotation() const { return negative_connotation; }
    const std::vector<std::pair<double, std::string>>& get_integrity() const { return integrity; }

    // Word lists as expressions, each entry compiled once (an entry that does not compile
    // matches nothing), letter case counting or not per list. Entries that are plain text,
    // or hold a plain run every match needs, are looked for together in one literal pass over
    // the text; only the entries that pass leaves open run their expressions.
    class phrase_set {
    public:
        // Per entry, what the literal pass settled.
        enum class state : std::uint8_t { absent, present, open };
        struct reading {
            std::vector<state> states;
            // The entries not absent, each once.
            std::vector<std::uint32_t> not_absent;
            // The set (its finish()) whose pass filled it last; 0 for none.
            std::uint64_t made_by = 0;
        };

        phrase_set() = default;
        // One list.
        phrase_set(const std::vector<std::string>& phrases, bool ignore_case);
        // Appends a list; returns the index of its first entry. finish() before reading.
        std::size_t add(const std::vector<std::string>& phrases, bool ignore_case);
        void finish();

        // One literal pass over the text.
        reading read(std::string_view text) const;
        // The same into a reading kept by the caller, whose memory is reused.
        void read(std::string_view text, reading& pass) const;
        // Whether entry i matches the text the reading was made of.
        bool matches(std::size_t i, std::string_view text, const reading& pass) const;
        // How many of the entries [first, last) match.
        int count_in(std::string_view text, const reading& pass, std::size_t first,
                     std::size_t last) const;
        // count_in over [first, last) / its size; 0 for an empty range.
        double share_in(std::string_view text, const reading& pass, std::size_t first,
                        std::size_t last) const;
        // True when no entry of [first, last) needs its expression run.
        static bool all_settled(const reading& pass, std::size_t first, std::size_t last);

        // How many entries match somewhere in the text.
        int count_in(std::string_view text) const;
        // count_in / number of entries; 0 for an empty list.
        double share_in(std::string_view text) const;
        std::size_t size() const { return expressions_.size(); }

    private:
        // One literal with what a find of it must meet; several entries may share it.
        struct literal_use {
            std::uint32_t length;
            bool exact;
            bool case_counts;  // the pass folds case; such a literal checks the bytes again
            bool boundary_before;
            bool boundary_after;
            std::uint32_t first_entry;  // its entries: entries_of_[first_entry, end_entry)
            std::uint32_t end_entry;
        };
        std::vector<compiled_regex> expressions_;
        reading before_pass_;
        std::uint64_t identity_ = 0;  // new at each finish(), so no reading outlives its set
        std::vector<std::string> literals_text_;  // by the matcher's pattern index
        std::vector<literal_use> uses_;           // by the matcher's pattern index
        // Only while lists are added.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pending_;  // (pattern, entry)
        std::map<std::tuple<std::string, bool, bool, bool, bool>, std::uint32_t> pattern_of_;
        std::vector<std::uint32_t> entries_of_;
        literal_matcher literals_;
    };

private:
    // A list's entries in phrases_: [first, first + count).
    struct phrase_range {
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t last() const { return first + count; }
    };
    struct compiled_type {
        // All keywords as one alternation: when it finds nothing, no keyword matches and the
        // type's score is 0 without counting. Empty when it cannot stand for the keywords.
        compiled_regex any_keyword;
        phrase_range keywords;
        phrase_range positive;
        phrase_range negative;
    };
    void compile();
    struct keyword_tally {
        std::uint32_t present = 0;
        std::uint32_t open = 0;
    };
    double keyword_score(std::size_t type, std::string_view body, const phrase_set::reading& pass,
                         const keyword_tally& tally) const;
    phrase_range add_phrases(const std::vector<std::string>& phrases, bool ignore_case);
    double share_in(std::string_view text, const phrase_set::reading& pass,
                    phrase_range range) const;

    std::vector<news_event_type> event_types;
    std::vector<std::string> positive_connotation;
    std::vector<std::string> negative_connotation;
    std::vector<std::pair<double, std::string>> integrity;

    // Parallel to event_types.
    std::vector<compiled_type> compiled_types_;
    // Every word list of the model in one set, so that one pass over an article settles most
    // of them; keyword_type_ names the type of each keyword entry.
    phrase_set phrases_;
    std::vector<std::uint32_t> keyword_type_;
    // The runs of types of one rank, lowest rank first, so that a classification walks them
    // without reading the types themselves.
    struct rank_group {
        double rank;
        std::size_t first;
        std::size_t end;
    };
    std::vector<rank_group> rank_groups_;
    static constexpr std::uint32_t no_type = 0xffffffffu;
    phrase_range positive_exact_, negative_exact_;      // the connotation ratio: case counts
    phrase_range positive_any_case_, negative_any_case_;  // the polarity of unclassified news
};
