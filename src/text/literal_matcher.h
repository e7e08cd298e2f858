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
        // Locals, so that what found() writes cannot make the compiler read the tables again.
        const std::uint32_t* const next = next_.data();
        const std::uint16_t* const byte_class = byte_class_;
        const std::int32_t* const head = output_head_.data();
        const output* const outputs = outputs_.data();
        const std::uint32_t width = class_count_;
        std::uint32_t at = 0;  // see next_
        for (std::size_t i = 0; i < text.size(); ++i) {
            at = next[(at >> 1) + byte_class[static_cast<unsigned char>(text[i])]];
            if ((at & 1) == 0)
                continue;
            for (std::int32_t node = head[(at >> 1) / width]; node >= 0; node = outputs[node].next)
                found(static_cast<std::size_t>(outputs[node].pattern), i + 1);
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
    // The full transition table, at state * class_count_ + class: the next state's row
    // (state * class_count_) times two, plus one when some pattern ends in that state, so
    // that a byte that completes nothing costs one look-up.
    std::vector<std::uint32_t> next_;
    std::vector<std::int32_t> output_head_;
    std::vector<output> outputs_;
};
