#include "news/mfi_scale.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include <boost/regex.hpp>

#include "news/phrase_literal.h"
#include "regex/regex_search.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "text/text_tables.h"

namespace {

constexpr std::string_view white = " \t\n\r";

// One entry per line or tab-separated cell, each trimmed; blank entries are left out, since
// an empty expression would match every text.
std::vector<std::string> phrase_lines(std::string_view content)
{
    std::vector<std::string> items = split_string(content, "\t\n\r");
    trim_all_strings(items, white);
    std::erase_if(items, [](const std::string& s) { return s.empty(); });
    return items;
}

compiled_regex compile_phrase(const std::string& phrase, bool ignore_case)
{
    try {
        if (!ignore_case)
            return compiled_regex(phrase);
        // Matching without regard to case keeps escapes such as \W and \S what they are;
        // lower-casing the expression would turn them into their opposites.
        return to_compiled_regex(
            boost::regex(phrase.begin(), phrase.end(), boost::regex::normal | boost::regex::icase));
    } catch (const std::exception&) {
        return compiled_regex();  // matches nothing, still counts as an entry
    }
}

// One expression that matches where any of the keywords does, or an empty one when that
// cannot be promised: a back-reference would refer to another group once joined, and a
// quotation (\Q) left open to the end of its keyword would take in the keywords after it.
compiled_regex any_of(const std::vector<std::string>& phrases)
{
    static const compiled_regex back_reference(R"(\\([1-9]|g|k|Q))");
    std::string joined;
    for (const auto& phrase : phrases) {
        if (regex_contains(phrase, back_reference))
            return compiled_regex();
        try {
            make_regex(phrase);  // one that does not compile is left out, as it never matches
        } catch (const std::exception&) {
            continue;
        }
        joined += (joined.empty() ? "(?:" : "|(?:") + phrase + ")";
    }
    if (joined.empty())
        return compiled_regex();
    return compile_phrase(joined, true);
}

} // namespace

MFI_scale::phrase_set::phrase_set(const std::vector<std::string>& phrases, bool ignore_case)
{
    add(phrases, ignore_case);
    finish();
}

std::size_t MFI_scale::phrase_set::add(const std::vector<std::string>& phrases, bool ignore_case)
{
    const std::size_t first = expressions_.size();
    for (const auto& phrase : phrases) {
        const auto entry = static_cast<std::uint32_t>(expressions_.size());
        expressions_.push_back(compile_phrase(phrase, ignore_case));
        if (expressions_.back().empty()) {
            before_pass_.states.push_back(state::absent);
            continue;
        }
        const phrase_literal plain = literal_of_phrase(phrase);
        if (plain.what == phrase_literal::kind::none) {
            before_pass_.states.push_back(state::open);
            before_pass_.not_absent.push_back(entry);
            continue;
        }
        before_pass_.states.push_back(state::absent);
        const literal_use use{static_cast<std::uint32_t>(plain.text.size()),
                              plain.what == phrase_literal::kind::exact, !ignore_case,
                              plain.boundary_before, plain.boundary_after, 0, 0};
        // Entries asking the same of the text share one literal, checked once per find.
        const auto key = std::make_tuple(plain.text, use.exact, use.case_counts,
                                         use.boundary_before, use.boundary_after);
        const auto known = pattern_of_.try_emplace(key, static_cast<std::uint32_t>(uses_.size()));
        const std::uint32_t pattern = known.first->second;
        if (known.second) {
            uses_.push_back(use);
            literals_text_.push_back(plain.text);
        }
        pending_.emplace_back(static_cast<std::uint32_t>(pattern), entry);
    }
    return first;
}

void MFI_scale::phrase_set::finish()
{
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    entries_of_.clear();
    std::size_t at = 0;
    for (std::uint32_t pattern = 0; pattern < uses_.size(); ++pattern) {
        uses_[pattern].first_entry = static_cast<std::uint32_t>(entries_of_.size());
        for (; at < pending_.size() && pending_[at].first == pattern; ++at)
            entries_of_.push_back(pending_[at].second);
        uses_[pattern].end_entry = static_cast<std::uint32_t>(entries_of_.size());
    }
    pattern_of_.clear();
    pending_.clear();
    static std::atomic<std::uint64_t> sets_finished{0};
    identity_ = ++sets_finished;
    // Folded for all: a literal where case counts compares the bytes of each find again.
    literals_ = literal_matcher(literals_text_, true);
}

MFI_scale::phrase_set::reading MFI_scale::phrase_set::read(std::string_view text) const
{
    reading pass;
    read(text, pass);
    return pass;
}

void MFI_scale::phrase_set::read(std::string_view text, reading& pass) const
{
    // A reading this set made before only needs the entries it changed put back.
    if (pass.made_by == identity_ && identity_ != 0) {
        for (const std::uint32_t entry : pass.not_absent)
            pass.states[entry] = before_pass_.states[entry];
    } else {
        pass.states.assign(before_pass_.states.begin(), before_pass_.states.end());
        pass.made_by = identity_;
    }
    pass.not_absent.assign(before_pass_.not_absent.begin(), before_pass_.not_absent.end());
    literals_.for_each_occurrence(text, [&](std::size_t pattern, std::size_t end) {
        const literal_use& use = uses_[pattern];
        const std::size_t start = end - use.length;
        if (use.case_counts && text.compare(start, use.length, literals_text_[pattern]) != 0)
            return;
        state found = state::open;
        if (use.exact) {
            if ((use.boundary_before && !word_boundary_at(text, start))
                || (use.boundary_after && !word_boundary_at(text, end)))
                return;
            found = state::present;
        }
        for (std::uint32_t k = use.first_entry; k < use.end_entry; ++k) {
            state& entry = pass.states[entries_of_[k]];
            if (entry == state::absent)
                pass.not_absent.push_back(entries_of_[k]);
            if (entry != state::present)
                entry = found;
        }
    });
}

bool MFI_scale::phrase_set::matches(std::size_t i, std::string_view text, const reading& pass) const
{
    switch (pass.states[i]) {
    case state::present:
        return true;
    case state::absent:
        return false;
    case state::open:
        break;
    }
    return regex_contains(text, expressions_[i]);
}

int MFI_scale::phrase_set::count_in(std::string_view text, const reading& pass, std::size_t first,
                                    std::size_t last) const
{
    int count = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (matches(i, text, pass))
            ++count;
    }
    return count;
}

double MFI_scale::phrase_set::share_in(std::string_view text, const reading& pass,
                                       std::size_t first, std::size_t last) const
{
    if (last <= first)
        return 0.0;
    return static_cast<double>(count_in(text, pass, first, last))
           / static_cast<double>(last - first);
}

bool MFI_scale::phrase_set::all_settled(const reading& pass, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        if (pass.states[i] == state::open)
            return false;
    }
    return true;
}

int MFI_scale::phrase_set::count_in(std::string_view text) const
{
    if (expressions_.empty())
        return 0;
    return count_in(text, read(text), 0, expressions_.size());
}

double MFI_scale::phrase_set::share_in(std::string_view text) const
{
    if (expressions_.empty())
        return 0.0;
    return static_cast<double>(count_in(text)) / static_cast<double>(expressions_.size());
}

MFI_scale::MFI_scale() = default;
MFI_scale::~MFI_scale() = default;

void MFI_scale::load_from_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    load_from_stream(in);
}

void MFI_scale::load_from_stream(std::istream& in)
{
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    drop_cr_before_lf(text);
    parse(text);
}

void MFI_scale::parse(std::string_view text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        const element_offsets at = find_tagged_element(text, "news_event_type", from);
        if (!at.found())
            break;
        news_event_type type;
        type.read_tagged_text(tagged_element_content(text, at, "news_event_type"));
        event_types.push_back(std::move(type));
        from = at.close_pos + 1;
    }
    // Stable, so types of one rank keep the file's order: the first of them wins a tie.
    std::stable_sort(event_types.begin(), event_types.end(), news_event_type_less);

    positive_connotation = phrase_lines(tagged_value(text, "positive_connotation"));
    std::sort(positive_connotation.begin(), positive_connotation.end());
    negative_connotation = phrase_lines(tagged_value(text, "negative_connotation"));
    std::sort(negative_connotation.begin(), negative_connotation.end());

    const string_matrix lines = parse_string_matrix(tagged_value(text, "integrity"));
    for (const auto& words : lines) {
        if (words.size() < 2)
            continue;
        std::string rest = words[1];
        for (std::size_t i = 2; i < words.size(); ++i)
            rest += ' ' + words[i];
        integrity.emplace_back(string_to_double(words[0]), std::move(rest));
    }
    compile();
}

MFI_scale::phrase_range MFI_scale::add_phrases(const std::vector<std::string>& phrases,
                                               bool ignore_case)
{
    return phrase_range{phrases_.add(phrases, ignore_case), phrases.size()};
}

double MFI_scale::share_in(std::string_view text, const phrase_set::reading& pass,
                           phrase_range range) const
{
    return phrases_.share_in(text, pass, range.first, range.last());
}

void MFI_scale::compile()
{
    compiled_types_.clear();
    compiled_types_.reserve(event_types.size());
    phrases_ = phrase_set();
    keyword_type_.clear();
    for (std::size_t t = 0; t < event_types.size(); ++t) {
        const news_event_type& type = event_types[t];
        compiled_type compiled;
        compiled.any_keyword = any_of(type.keywords);
        compiled.keywords = add_phrases(type.keywords, true);
        keyword_type_.resize(phrases_.size(), static_cast<std::uint32_t>(t));
        compiled.positive = add_phrases(type.positive, true);
        compiled.negative = add_phrases(type.negative, true);
        keyword_type_.resize(phrases_.size(), no_type);
        compiled_types_.push_back(std::move(compiled));
    }
    positive_exact_ = add_phrases(positive_connotation, false);
    negative_exact_ = add_phrases(negative_connotation, false);
    positive_any_case_ = add_phrases(positive_connotation, true);
    negative_any_case_ = add_phrases(negative_connotation, true);
    keyword_type_.resize(phrases_.size(), no_type);
    phrases_.finish();

    // Equal ranks compare equal; a rank that is not a number stands alone, as no other
    // compares equal to it.
    rank_groups_.clear();
    for (std::size_t t = 0; t < event_types.size(); ++t) {
        const double rank = event_types[t].MFI.value1;
        if (!rank_groups_.empty() && rank_groups_.back().rank == rank)
            rank_groups_.back().end = t + 1;
        else
            rank_groups_.push_back({rank, t, t + 1});
    }
}
