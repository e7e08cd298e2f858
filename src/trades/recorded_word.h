#pragma once
// A field that records, dialogs and grids name by one of a few words ("BUY" or "SELL", "CALL"
// or "PUT") and the program works with as its enum. The word is parsed once where the text
// comes in and written where it goes out.
//
// A text that names none of the words (a hand-edited record, or a field never set, which is
// "") is kept as it came: it is written back and shown unchanged, and the field holds no
// value, so it equals none of the words.
#include <optional>
#include <string>
#include <string_view>

template <class Word, std::optional<Word> (*parse)(std::string_view),
          std::string_view (*text_of)(Word)>
class recorded_word {
public:
    recorded_word() = default;
    recorded_word(Word word) : word_(word) {}

    static recorded_word from_text(std::string_view text)
    {
        recorded_word field;
        field.word_ = parse(text);
        if (!field.word_)
            field.other_ = text;
        return field;
    }

    // The word; none for a text that names no word.
    std::optional<Word> value() const { return word_; }
    std::string text() const { return word_ ? std::string(text_of(*word_)) : other_; }

    friend bool operator==(const recorded_word&, const recorded_word&) = default;
    friend bool operator==(const recorded_word& field, Word word) { return field.word_ == word; }

private:
    std::optional<Word> word_;
    std::string other_;  // the text as it came, when it names no word
};
