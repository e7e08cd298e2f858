#include "news/mfi_scale.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/regex.hpp>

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
    expressions_.reserve(phrases.size());
    for (const auto& phrase : phrases)
        expressions_.push_back(compile_phrase(phrase, ignore_case));
}

int MFI_scale::phrase_set::count_in(std::string_view text) const
{
    int count = 0;
    for (const auto& expression : expressions_) {
        if (regex_contains(text, expression))
            ++count;
    }
    return count;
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

void MFI_scale::compile()
{
    compiled_types_.clear();
    compiled_types_.reserve(event_types.size());
    for (const auto& type : event_types) {
        compiled_types_.push_back(compiled_type{any_of(type.keywords),
                                                phrase_set(type.keywords, true),
                                                phrase_set(type.positive, true),
                                                phrase_set(type.negative, true)});
    }
    positive_exact_ = phrase_set(positive_connotation, false);
    negative_exact_ = phrase_set(negative_connotation, false);
    positive_any_case_ = phrase_set(positive_connotation, true);
    negative_any_case_ = phrase_set(negative_connotation, true);
}
