#pragma once
// Reads the fields of one record from its text. A record's own fields are the elements at its
// own level: an element opened there runs to the first closing tag of its name, and whatever
// stands inside it (a composite's legs, a leg's cost) is its content, never one of the
// record's fields. So a composite without its own "id" line does not take its first leg's, and
// the order of the lines does not matter. The first element of a name wins. An unreadable value
// reads as -1 for a number, 0 for a whole number, false for a flag and "" for a text; text
// fields are unescaped (text written without escapes reads unchanged). A record read from a
// file first asks which of the fields it needs are missing (refuse_if_missing): a record cut
// short is refused as damaged rather than read as those failure values.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/tagged_text.h"

class transaction_cost;

class record_reader {
public:
    // How an element that is never closed ends. In a nested record it runs to the end of the
    // text, since what follows may be its own content. In a record of one-value lines (a
    // portfolio's own lines) it ends with its line, and the lines after it are still the
    // record's.
    enum class unclosed { runs_to_end, ends_with_line };

    // The text must outlive the reader. The record's own level is indexed here, in one pass
    // over the text.
    explicit record_reader(std::string_view text, unclosed form = unclosed::runs_to_end);

    std::string text(std::string_view tag) const;
    double number(std::string_view tag) const;
    int integer(std::string_view tag) const;
    bool flag(std::string_view tag) const;
    // The number, or `fallback` when the record has no whole element of that name: a line
    // with a default. Taking the default is logged, naming the record by `what`.
    double number_or(std::string_view tag, double fallback, std::string_view what) const;
    // The content of the "cost" element read as a transaction cost (every rate -1 without it).
    transaction_cost cost() const;
    // True when the record has the element at its own level, opened and closed.
    bool has(std::string_view tag) const;
    // How many elements the record's own level holds.
    std::size_t size() const { return elements_.size(); }
    // The content of every element of that name at the record's own level, in order, each a
    // view into the text; false, and no call, when one of them is not closed.
    template <class Use>
    bool each(std::string_view tag, Use use) const
    {
        for (const element& e : elements_)
            if (e.name == tag && e.close_pos == std::string_view::npos)
                return false;
        for (const element& e : elements_)
            if (e.name == tag)
                use(text_.substr(e.open_pos + tag.size() + 2, e.close_pos - e.open_pos - tag.size() - 2));
        return true;
    }
    // True when the element is there at all, closed or not.
    bool opens(std::string_view tag) const { return find(tag) != nullptr; }
    // The element's content without its leading and trailing blanks, a view into the text; ""
    // when it is missing.
    std::string_view content(std::string_view tag) const { return value(tag); }
    // Of these tags of one-value fields, those whose element is missing, not closed or holds
    // a closing tag (a field cut short runs on to a later closing tag of its name), in the
    // order given; then, once, each closing tag that stands at the record's own level without
    // its opening line (a lost opening line leaves its part of the record unread). A writer
    // escapes "<" in every value, and a "<" typed into an older file stands alone, so a whole
    // field never holds "</".
    std::vector<std::string_view> missing(std::initializer_list<std::string_view> tags) const;
    // Whether an element the record may lack is missing (false) or whole (true); one that is
    // there but not whole is named in `absent`.
    bool optional_whole(std::string_view tag, std::vector<std::string_view>& absent) const;
    // Where the damage of a tag `missing` named stands in the text: the offset of its element's
    // opening, else of its closing tag standing without one; npos when neither is there.
    std::size_t offset_of(std::string_view tag) const;

private:
    struct element {
        std::string_view name;
        std::size_t open_pos;   // of its "<"
        std::size_t close_pos;  // of its closing tag's "<"; npos when it is not closed
    };
    const element* find(std::string_view tag) const;
    // The element's content without its leading and trailing blanks, a view into the text.
    std::string_view value(std::string_view tag) const;
    bool whole(std::string_view tag) const;

    std::string_view text_;
    std::vector<element> elements_;
    // Closing tags met at the record's own level with no element open (an opening line
    // lost): the name and where its "<" stands.
    std::vector<std::pair<std::string_view, std::size_t>> stray_closings_;
    // Fields are mostly asked for in the order they stand: a look-up starts at the element
    // found last. Only when no name stands twice, so that the first one still wins.
    mutable std::size_t last_found_ = 0;
    bool names_repeat_ = false;
};

// The content of a text that is one whole `root` element (a record given with its own tags),
// else the text itself (a record's content).
std::string_view record_content(std::string_view text, std::string_view root);

// Raises damaged_record ("<what> lacks a, b") when `missing` is not empty.
void refuse_if_missing(std::string_view what, const std::vector<std::string_view>& missing);
