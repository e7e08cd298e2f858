/*
 * Names the source kinds and orders the source list so that the capture thread finds the source to
 * read next at its head. The comparison and the sort both rank through usable_factor.
 */
#include "capture/data_source.h"

#include <algorithm>
#include <cmath>

namespace {

double usable_factor(const data_source* source)
{
    // A NaN compares false with everything, which breaks the ordering std::stable_sort relies on;
    // an infinite factor becomes 0 too.
    const double factor = source->get_due_factor();
    return std::isfinite(factor) ? factor : 0.0;
}

} // namespace

const char* source_kind_name(source_kind kind)
{
    switch (kind) {
    case source_kind::teletext: return "teletext_source";
    case source_kind::web_price: return "web_price_source";
    case source_kind::web_news: return "web_news_source";
    case source_kind::file_price: return "file_price_source";
    case source_kind::file_news: return "file_news_source";
    case source_kind::unknown: break;
    }
    return "Unknown Origin";
}

bool compare_sources_by_due_factor(const data_source* a, const data_source* b)
{
    return usable_factor(a) < usable_factor(b);
}

void sort_sources_by_due_factor(source_list& sources)
{
    struct entry {
        double factor;
        std::unique_ptr<data_source> source;
    };
    std::vector<entry> entries;
    entries.reserve(sources.size());
    for (auto& source : sources) {
        const double factor = usable_factor(source.get());
        entries.push_back({factor, std::move(source)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const entry& a, const entry& b) { return a.factor < b.factor; });
    // Filled from the back: A, B, C with factors 0, 2, 2 end up as C, B, A.
    std::size_t i = entries.size();
    for (auto& e : entries)
        sources[--i] = std::move(e.source);
}
