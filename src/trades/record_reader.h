#pragma once
// Reads the fields of one record from its text. Each tag is looked up from the start of the
// text, so the order of the lines does not matter and the first occurrence of a tag wins. A
// missing or unreadable value reads as -1 for a number, 0 for a whole number, false for a
// flag and "" for a text; text fields are unescaped (text written without escapes reads
// unchanged).
#include <string>
#include <string_view>

class transaction_cost;

class record_reader {
public:
    explicit record_reader(std::string_view text) : text_(text) {}

    std::string text(std::string_view tag) const;
    double number(std::string_view tag) const;
    int integer(std::string_view tag) const;
    bool flag(std::string_view tag) const;
    // The content of the "cost" element read as a transaction cost (every rate -1 without it).
    transaction_cost cost() const;
    // True when both the opening and the closing tag are present.
    bool has(std::string_view tag) const;

private:
    std::string_view text_;
};
