// The concept build's one-scan term finder against the word extraction's searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "news/concept_lists.h"
#include "news/concept_terms.h"
#include "regex/word_extraction.h"
#include "support/temp_install.h"

namespace {

using term_lists = std::array<std::vector<std::string>, 4>;

// Sorted without repeats, as the extraction gives them.
term_lists scanned(std::string_view text, int max_count)
{
    term_lists lists;
    concept_term_scanner scanner;
    scanner.scan(text, max_count, [&](concept_kind kind, std::string_view term) {
        lists[static_cast<std::size_t>(kind)].emplace_back(term);
    });
    for (auto& list : lists) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return lists;
}

term_lists extracted(std::string_view text, int max_count)
{
    auto or_empty = [](word_list words) { return words ? *words : std::vector<std::string>{}; };
    return {or_empty(extract_simple_words(text, 3, max_count, true)),
            or_empty(extract_bi_words(text, 4, max_count, true)),
            or_empty(extract_tri_words(text, 5, max_count, true)),
            or_empty(extract_proper_names(text, 1, max_count, false))};
}

TEST(ConceptTerms, SameTermsAsTheSearchesAsTable)
{
    const char* texts[] = {
        "",
        "a",
        "Acme Corp rises",
        "Acme  Corp   rises",                 // two blanks join a bi-word, three do not
        "take-over bid-for x",                 // a hyphen joins tri-words only
        "one two three four five six seven",
        "xAcme Corp and McDonald Group PLC",   // a name may begin inside a run
        "A Corp, Big Co\nLtd\tNow\r\nThen",
        "Acme  Corp",
        "AB C De Fg",
        "it's co-op's well-known up-to-date",
        ("caf\xe9 au lait \xa0 Na\xefve Art \x85 Big\x0bTop\x0c" "End"),
        "12 abc3def 4 ghi_jkl MNO-PQR ST",
        "   lead trail   ",
        "UPPER CASE WORDS Shout Loud",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(scanned(text, 100000), extracted(text, 100000));
    }
}

TEST(ConceptTerms, SameTermsAsTheSearchesOnMadeUpTexts)
{
    // Short pieces from a small alphabet make every kind of gap and capital often.
    const std::vector<std::string> pieces = {
        "Ab", "Acme", "corp", "X", "y", "McD", "eBay", "z", " ", "  ", "   ", "\t", "\n", "\r",
        "\v", "\f", "-", "--", "'", ".", ",", "1", "_", "\xe9", "\xa0", "\x85", "\xc9" "cole",
    };
    std::mt19937 rng(41);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = static_cast<int>(rng() % 30);
        for (int k = 0; k < count; ++k)
            text += pieces[pick(rng)];
        const int max_count = round % 5 == 0 ? static_cast<int>(rng() % 4) - 1 : 100000;
        ASSERT_EQ(scanned(text, max_count), extracted(text, max_count))
            << "round " << round << " max " << max_count << ": [" << text << "]";
    }
}

// The lists a build writes, worked out from the extraction's searches file by file.
std::map<std::string, std::string> expected_files(const std::vector<std::string>& bodies)
{
    std::array<std::map<std::string, int>, 4> counts;
    for (const auto& body : bodies) {
        const term_lists terms = extracted(body, 100000);
        for (std::size_t k = 0; k < 4; ++k)
            for (const auto& term : terms[k])
                ++counts[k][term];
    }
    const char* kinds[] = {"word", "biword", "triword", "name"};
    std::map<std::string, std::string> files;
    std::map<std::string, int> concepts;
    auto write = [&](const std::string& kind, const std::map<std::string, int>& terms) {
        std::string list, histo;
        for (const auto& [term, count] : terms) {
            list += term + "\n";
            histo += term + " " + std::to_string(count) + "\n";
        }
        files["all_" + kind + ".list"] = list;
        files["all_" + kind + ".histo"] = histo;
    };
    for (std::size_t k = 0; k < 4; ++k) {
        write(kinds[k], counts[k]);
        for (const auto& [term, count] : counts[k])
            concepts.emplace(term, count);
    }
    write("concept", concepts);
    return files;
}

TEST(ConceptTerms, BuildWritesWhatTheSearchesFind)
{
    const std::vector<std::string> bodies = {
        "Acme Corp rises as Acme Corp beats forecast\r\nAcme  Corp",
        "acme corp: take-over bid-for Acme Corp Group\nShares of McDonald Group rise rise rise",
        "Big Co\tLtd said Big Co Ltd would; rises   falls - up-to-date it's",
        "",
        "AB C De Fg takeover TAKEOVER Takeover",
    };
    test_support::temp_install install;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        install.write_file("data_archive/LSE/S" + std::to_string(i % 2) + "/S_" + std::to_string(i) + ".news",
                           bodies[i]);
    const auto result = build_concept_lists(install.path("data_archive"));
    EXPECT_EQ(result.files_read, static_cast<int>(bodies.size()));
    EXPECT_EQ(result.write_failures, 0);
    // The file reader drops a carriage return before a line feed.
    std::vector<std::string> read_as = bodies;
    for (auto& body : read_as) {
        for (std::size_t at; (at = body.find("\r\n")) != std::string::npos;)
            body.erase(at, 1);
    }
    for (const auto& [name, content] : expected_files(read_as))
        EXPECT_EQ(install.read_file("data_archive/" + name), content) << name;
}

} // namespace
