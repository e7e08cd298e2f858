#include "news/concept_lists.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "news/concept_terms.h"
#include "platform/files.h"
#include "platform/parallel_for.h"
#include "regex/regex_finders.h"
#include "runtime/logs.h"
#include "text/file_text.h"

namespace {

constexpr int max_terms_per_file = 100000;
constexpr std::size_t kind_count = 4;  // words, bi-words, tri-words, proper names

std::string with_slash(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// A worker's count of one term: the files it was found in, and the last of them, so that a
// term repeated within a file counts once without sorting the file's terms.
struct term_tally {
    int files = 0;
    std::size_t last_file = 0;
};

// A term's hash, eight bytes at a time: terms are short, and the table looks up every word
// of every file.
std::uint64_t term_hash(std::string_view text)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
    const char* p = text.data();
    std::size_t left = text.size();
    while (left >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
        p += 8;
        left -= 8;
    }
    std::uint64_t v = 0;
    std::memcpy(&v, p, left);
    h = (h ^ v) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

// Term to tally, open addressing over a power-of-two table; the terms themselves live in a
// list of their own, so the table stays small and the sorted lists can point into it.
class term_tallies {
public:
    term_tallies() : slots_(64) {}

    // The term's tally, a new one (files 0) when the term was not there.
    term_tally& at(std::string_view term)
    {
        const std::uint64_t hash = term_hash(term);
        std::size_t i = hash & (slots_.size() - 1);
        for (;; i = (i + 1) & (slots_.size() - 1)) {
            slot& s = slots_[i];
            if (s.tally == nullptr)
                break;
            if (s.hash == hash && s.length == term.size()
                && std::memcmp(s.text, term.data(), term.size()) == 0)
                return *s.tally;
        }
        const std::string& kept = terms_.emplace_back(term);
        term_tally& tally = tallies_.emplace_back();
        slots_[i] = {hash, kept.data(), kept.size(), &tally};
        if (terms_.size() * 2 > slots_.size())
            grow();
        return tally;
    }

    std::size_t size() const { return terms_.size(); }
    const std::string& term(std::size_t i) const { return terms_[i]; }
    int files(std::size_t i) const { return tallies_[i].files; }

private:
    // The term's bytes where terms_ keeps them, so a look-up compares without going there.
    struct slot {
        std::uint64_t hash = 0;
        const char* text = nullptr;
        std::size_t length = 0;
        term_tally* tally = nullptr;  // null for an empty slot
    };
    void grow()
    {
        std::vector<slot> bigger(slots_.size() * 2);
        for (const slot& s : slots_) {
            if (s.tally == nullptr)
                continue;
            std::size_t i = s.hash & (bigger.size() - 1);
            while (bigger[i].tally != nullptr)
                i = (i + 1) & (bigger.size() - 1);
            bigger[i] = s;
        }
        slots_ = std::move(bigger);
    }

    std::vector<slot> slots_;
    std::deque<std::string> terms_;  // never moved: the slots and the sorted lists point in
    std::deque<term_tally> tallies_;
};

// One term of a sorted list: its first eight bytes as a number put most comparisons into the
// list itself instead of the strings on the heap. Terms hold no zero byte, so the padding of a
// short term orders it before its extensions, as the byte order does.
struct sorted_term {
    std::uint64_t head;
    const std::string* text;
    int count;
};

std::uint64_t head_of(std::string_view text)
{
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        head <<= 8;
        if (i < text.size())
            head |= static_cast<unsigned char>(text[i]);
    }
    return head;
}

bool term_less(const sorted_term& a, const sorted_term& b)
{
    if (a.head != b.head)
        return a.head < b.head;
    return *a.text < *b.text;
}

std::vector<sorted_term> sorted_terms(const term_tallies& tallies)
{
    std::vector<sorted_term> terms;
    terms.reserve(tallies.size());
    for (std::size_t i = 0; i < tallies.size(); ++i)
        terms.push_back({head_of(tallies.term(i)), &tallies.term(i), tallies.files(i)});
    std::sort(terms.begin(), terms.end(), term_less);
    return terms;
}

// Sorted lists merged into one; a term in several lists takes the sum of their counts, or
// with first_wins the count of the first list that holds it.
std::vector<sorted_term> merged(const std::vector<const std::vector<sorted_term>*>& lists,
                                bool first_wins)
{
    std::vector<sorted_term> out;
    std::size_t total = 0;
    for (const auto* list : lists)
        total += list->size();
    out.reserve(total);
    std::vector<std::size_t> at(lists.size(), 0);
    for (;;) {
        // Few lists: a linear look for the smallest head beats a heap.
        const sorted_term* smallest = nullptr;
        for (std::size_t l = 0; l < lists.size(); ++l) {
            if (at[l] < lists[l]->size() && (smallest == nullptr || term_less((*lists[l])[at[l]], *smallest)))
                smallest = &(*lists[l])[at[l]];
        }
        if (smallest == nullptr)
            break;
        sorted_term term = *smallest;
        term.count = 0;
        bool taken = false;
        for (std::size_t l = 0; l < lists.size(); ++l) {
            if (at[l] < lists[l]->size() && !term_less(term, (*lists[l])[at[l]])) {
                if (!first_wins || !taken)
                    term.count += (*lists[l])[at[l]].count;
                taken = true;
                ++at[l];
            }
        }
        out.push_back(term);
    }
    return out;
}

// Writes the list and the histogram of one kind; false when either could not be written, the
// first that could not then told in `failure` as "<path>: <reason>".
bool write_kind(const std::string& folder, const std::string& kind,
                const std::vector<sorted_term>& terms, std::string& failure)
{
    std::size_t bytes = 0;
    for (const auto& term : terms)
        bytes += term.text->size() + 1;
    std::string list;
    list.reserve(bytes);
    std::string histo;
    histo.reserve(bytes + terms.size() * 4);
    char digits[16];
    for (const auto& term : terms) {
        list += *term.text;
        list += '\n';
        histo += *term.text;
        histo += ' ';
        const auto written = std::to_chars(digits, digits + sizeof digits, term.count);
        histo.append(digits, written.ptr);
        histo += '\n';
    }
    bool written = true;
    for (const auto& [name, text] : {std::pair{"all_" + kind + ".list", &list},
                                     std::pair{"all_" + kind + ".histo", &histo}}) {
        // The file there before stays whole; the build says which it could not replace.
        if (!platform::replace_file_contents(folder + name, *text)) {
            const std::string reason = platform::system_reason(errno);
            log_error("Build Concept Lists : could not write " + folder + name + ": " + reason);
            if (written)
                failure = folder + name + ": " + reason;
            written = false;
        }
    }
    return written;
}

void load_terms(const std::string& path, term_map& map)
{
    const auto lines = read_file_lines(path);
    if (!lines)
        return;
    for (const auto& line : *lines)
        map.emplace(line, 1);
}

} // namespace

bool is_concept_source(const std::string& path)
{
    if (path.find("news") != std::string::npos)
        return true;
    static const compiled_regex kinds(R"((\.news)|(\.html)|(\.htm)|(\.txt)|(\.xml)|(\.info))");
    return regex_contains(path, kinds);
}

concept_build_result build_concept_lists(const std::string& archive_folder,
                                         const concept_progress& progress,
                                         const concept_reading& reading)
{
    concept_build_result result;
    const std::string root = with_slash(archive_folder);

    // The walk, breadth first; progress sees every file it reaches.
    std::vector<std::string> sources;
    std::deque<std::string> folders{root};
    bool go_on = true;
    while (go_on && !folders.empty()) {
        const std::string folder = std::move(folders.front());
        folders.pop_front();
        const auto entries = list_directory(folder, "*.*");
        if (!entries)
            continue;
        for (const auto& entry : *entries) {
            if (is_directory(entry)) {
                folders.push_back(entry);
                continue;
            }
            if (progress && !progress(entry)) {
                go_on = false;
                result.stopped = true;
                break;
            }
            if (is_concept_source(entry))
                sources.push_back(entry);
        }
    }
    if (result.stopped)
        return result;  // the lists of the last whole build stay

    // The term extraction is what costs: the files are shared out among a few lanes, each
    // counting into tallies of its own and sorting them, merged at the end (the counts do not
    // depend on the order).
    const unsigned lanes =
        std::max(1u, std::min({platform::hardware_lanes(), 4u,
                               static_cast<unsigned>(sources.size() / 8 + 1)}));
    struct lane_state {
        std::array<term_tallies, kind_count> tallies;
        std::array<std::vector<sorted_term>, kind_count> sorted;
        concept_term_scanner scanner;
        std::string without_cr;
        int files_read = 0;
    };
    std::vector<lane_state> lane_states(lanes);
    std::atomic<bool> reading_stopped{false};
    platform::parallel_for(sources.size(), lanes, [&](std::size_t i, unsigned lane) {
        if (reading && !reading(sources[i])) {
            reading_stopped = true;
            return false;
        }
        lane_state& mine = lane_states[lane];
        const std::size_t file = i + 1;
        const auto count = [&](concept_kind kind, std::string_view term) {
            term_tally& tally = mine.tallies[static_cast<std::size_t>(kind)].at(term);
            if (tally.files == 0 || tally.last_file != file) {
                ++tally.files;
                tally.last_file = file;
            }
        };
        const bool read = with_file_bytes(sources[i], [&](std::string_view bytes) {
            // The text-mode rule: a CR before an LF is dropped (a copy only when there is one).
            if (bytes.find("\r\n") == std::string_view::npos) {
                mine.scanner.scan(bytes, max_terms_per_file, count);
                return;
            }
            mine.without_cr.assign(bytes);
            drop_cr_before_lf(mine.without_cr);
            mine.scanner.scan(mine.without_cr, max_terms_per_file, count);
        });
        if (read)
            ++mine.files_read;
        return true;
    });
    for (const lane_state& lane : lane_states)
        result.files_read += lane.files_read;
    if (reading_stopped) {
        result.stopped = true;
        return result;
    }
    platform::parallel_for(lanes, lanes, [&](std::size_t lane, unsigned) {
        lane_state& mine = lane_states[lane];
        for (std::size_t k = 0; k < kind_count; ++k)
            mine.sorted[k] = sorted_terms(mine.tallies[k]);
        return true;
    });

    // The kinds merged and written side by side (the writes wait for the disk). The ten files
    // are one set, so a stop no longer reaches the build here.
    static const std::array<const char*, kind_count> kinds = {"word", "biword", "triword", "name"};
    std::array<std::vector<sorted_term>, kind_count> counts;
    std::array<bool, kind_count> written{};
    std::array<std::string, kind_count> failures;
    platform::parallel_for(kind_count, kind_count, [&](std::size_t k, unsigned) {
        std::vector<const std::vector<sorted_term>*> lists;
        for (const lane_state& lane : lane_states)
            lists.push_back(&lane.sorted[k]);
        counts[k] = merged(lists, false);
        written[k] = write_kind(root, kinds[k], counts[k], failures[k]);
        return true;
    });

    // A term already there keeps the count of the kind written first.
    std::vector<const std::vector<sorted_term>*> concept_sources;
    for (std::size_t k = 0; k < kind_count; ++k) {
        if (written[k]) {
            concept_sources.push_back(&counts[k]);
            continue;
        }
        ++result.write_failures;
        if (result.first_write_failure.empty())
            result.first_write_failure = failures[k];
    }
    std::string concept_failure;
    if (!write_kind(root, "concept", merged(concept_sources, true), concept_failure)) {
        ++result.write_failures;
        if (result.first_write_failure.empty())
            result.first_write_failure = concept_failure;
    }
    return result;
}

void load_concept_lists(const std::string& archive_folder, concept_lists& lists)
{
    const std::string root = with_slash(archive_folder);
    load_terms(root + "all_concept.list", lists.concept_map);
    load_terms(root + "all_name.list", lists.proper_name_map);
}
