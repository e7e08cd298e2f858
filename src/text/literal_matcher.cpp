#include "text/literal_matcher.h"

#include <cstdint>
#include <deque>
#include <stdexcept>

namespace {

unsigned char folded(unsigned char byte, bool fold_case)
{
    return fold_case && byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a')
                                                   : byte;
}

} // namespace

literal_matcher::literal_matcher(const std::vector<std::string>& patterns, bool fold_case)
{
    // Classes: one per distinct (folded) byte the patterns hold, so the table stays narrow.
    bool used[256] = {};
    for (const auto& pattern : patterns) {
        for (const char c : pattern)
            used[folded(static_cast<unsigned char>(c), fold_case)] = true;
    }
    std::uint32_t classes = 1;
    for (int b = 0; b < 256; ++b) {
        if (used[b])
            byte_class_[b] = static_cast<std::uint16_t>(classes++);
    }
    for (int b = 0; b < 256; ++b)
        byte_class_[b] = byte_class_[folded(static_cast<unsigned char>(b), fold_case)];
    class_count_ = classes;

    // The trie; -1 marks a missing edge until the links are filled in.
    constexpr std::uint32_t none = 0xffffffffu;
    next_.assign(class_count_, none);
    std::vector<std::vector<std::int32_t>> ends(1);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        if (patterns[p].empty())
            continue;
        std::uint32_t state = 0;
        for (const char c : patterns[p]) {
            const std::size_t slot = state * class_count_ + byte_class_[static_cast<unsigned char>(c)];
            if (next_[slot] == none) {
                const auto added = static_cast<std::uint32_t>(ends.size());
                ends.emplace_back();
                next_.resize(next_.size() + class_count_, none);
                next_[slot] = added;
            }
            state = next_[slot];
        }
        ends[state].push_back(static_cast<std::int32_t>(p));
        ++pattern_count_;
    }

    // Breadth first: each state's fallback is shallower, so its transitions and outputs are
    // complete when the state is reached.
    const std::size_t states = ends.size();
    std::vector<std::uint32_t> fallback(states, 0);
    output_head_.assign(states, -1);
    std::deque<std::uint32_t> queue;
    for (std::uint32_t c = 0; c < class_count_; ++c) {
        std::uint32_t& to = next_[c];
        if (to == none) {
            to = 0;
        } else {
            fallback[to] = 0;
            queue.push_back(to);
        }
    }
    while (!queue.empty()) {
        const std::uint32_t state = queue.front();
        queue.pop_front();
        std::int32_t head = output_head_[fallback[state]];
        for (auto it = ends[state].rbegin(); it != ends[state].rend(); ++it) {
            outputs_.push_back({*it, head});
            head = static_cast<std::int32_t>(outputs_.size() - 1);
        }
        output_head_[state] = head;
        for (std::uint32_t c = 0; c < class_count_; ++c) {
            std::uint32_t& to = next_[state * class_count_ + c];
            const std::uint32_t via_fallback = next_[fallback[state] * class_count_ + c];
            if (to == none) {
                to = via_fallback;
            } else {
                fallback[to] = via_fallback;
                queue.push_back(to);
            }
        }
    }
    if (static_cast<std::uint64_t>(states) * class_count_ * 2 >= 0xffffffffu)
        throw std::length_error("literal_matcher: too many patterns");
    for (std::uint32_t& to : next_)
        to = to * class_count_ * 2 + (output_head_[to] >= 0 ? 1 : 0);
}
