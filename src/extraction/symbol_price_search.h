#pragma once
// Finding a share's price after its identifier in a page: the identifier as a whole word (not
// the end of a longer word, so "BP" never takes the price that follows "XBP"), white space,
// a figure, and one white-space character. The figure is a number of at least two digits with
// at most one decimal point, or one of 0 or below ("0", "0.00", "-3.50", "-3"), which is no
// price: found all the same, so that the share refuses it as such rather than have it pass for
// a page without the share. Identifiers are matched literally.
#include <string>
#include <string_view>
#include <vector>

#include "dates/line_stamp.h"
#include "extraction/share_records.h"
#include "regex/regex_finders.h"

struct symbol_price_match {
    bool found = false;
    int offset = -1;        // where the identifier starts
    std::string text;       // identifier, gap, number and the closing white-space character
    int price_offset = -1;  // where the number starts
    std::string price_text; // the number after the gap
    double price = 0.0;     // its value
};

// The expression text for the identifiers: each escaped, empty ones left out; "" when none
// is left.
std::string symbol_price_expression(const std::vector<std::string>& identifiers);

// The first whole-word match of the expression made from the identifiers whose figure is above
// 0; without one, the first whose figure is 0 or below (a change column's "-2.50" before the
// quote's price never hides the price). The identifiers must be the ones the expression was
// made from; they let the search skip to the first place where one of them occurs. A number
// in a date or a clock of the text (`stamps`, when given: "31" of "BP.L 31 Dec 16:30") is no
// figure: the search goes on past it. So is a number beyond the share's record (`records`,
// when given: "12" of "BP.L\n12 ABC.L 2100.50" is the next share's line's).
symbol_price_match find_symbol_price(std::string_view text, const compiled_regex& expression,
                                     const std::vector<std::string>& identifiers,
                                     const stamp_spans* stamps = nullptr,
                                     const share_records* records = nullptr);

// True for the bytes that make up a word of a symbol: ASCII letters and digits.
bool is_symbol_word_byte(char c);
