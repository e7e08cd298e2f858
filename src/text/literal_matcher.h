#pragma once
// Many literal byte strings looked for in one pass over a text (an Aho-Corasick automaton,
// built once, read from any thread). Every occurrence is reported, overlapping ones included,
// so a caller can check what stands around each one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class literal_matcher {
public:
    // Matches nothing.
    literal_matcher() = default;
    // The patterns keep their indexes; an empty pattern never matches, a repeated one is
    // reported under each of its indexes. With fold_case an ASCII letter matches in either
    // case; other bytes match only themselves.
    literal_matcher(const std::vector<std::string>& patterns, bool fold_case);

    bool empty() const { return pattern_count_ == 0; }

    // Calls found(pattern index, end offset) for every occurrence, in order of the ends; the
    // occurrence spans [end - length of the pattern, end).
    template <class Found>
    void for_each_occurrence(std::string_view text, Found&& found) const
    {
        if (pattern_count_ == 0)
            return;
        std::uint32_t state = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            state = next_[state * class_count_ + byte_class_[byte]];
            for (std::int32_t node = output_head_[state]; node >= 0; node = outputs_[node].next)
                found(static_cast<std::size_t>(outputs_[node].pattern), i + 1);
        }
    }

private:
    struct output {
        std::int32_t pattern;
        std::int32_t next;  // the next pattern ending at the same place, -1 at the end
    };
    std::size_t pattern_count_ = 0;
    std::uint32_t class_count_ = 1;
    // Bytes no pattern holds share class 0, which always leads back to the start.
    std::uint16_t byte_class_[256] = {};
    // The full transition table: state * class_count_ + class.
    std::vector<std::uint32_t> next_;
    std::vector<std::int32_t> output_head_;
    std::vector<output> outputs_;
};
