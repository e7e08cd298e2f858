#pragma once
// Writes one trade record: the root tags alone on their lines, each value on a line of its own
// as " <tag> value </tag>", the stream flushed after every line. Numbers are written in
// general notation at the stream's current precision and never in the locale's form, so a
// record reads back the same on any machine; text fields are escaped, so that no symbol or
// name a user types can open or close a field.
#include <iosfwd>
#include <string>
#include <string_view>

class transaction_cost;

// v in general notation (printf "%.<precision>g"), "." as the decimal mark.
std::string record_number_text(double v, int precision);

class record_writer {
public:
    explicit record_writer(std::ostream& out) : out_(out) {}

    // "<root>" and the text after it (the composite's root carries a trailing blank).
    void open(std::string_view root, std::string_view after = {});
    void close(std::string_view root);

    // Some lines of the records carry one more blank after the closing tag.
    void text(std::string_view tag, std::string_view value, bool trailing_blank = false);
    void number(std::string_view tag, double value, bool trailing_blank = false);
    void integer(std::string_view tag, int value, bool trailing_blank = false);
    void flag(std::string_view tag, bool value, bool trailing_blank = false);
    // " <cost>", the transaction cost's own element (which sets the stream to 12 significant
    // digits for the rest of the record), " </cost>".
    void cost(const transaction_cost& cost);
    // A line written as it is, followed by a line end.
    void line(std::string_view text);

    std::ostream& stream() { return out_; }

private:
    // " <tag> " into the line being built, and the rest of the line after the value.
    void begin_value(std::string_view tag);
    void end_value(std::string_view tag, bool trailing_blank);
    // The line built, written in one piece and flushed.
    void put_line();

    std::ostream& out_;
    // A record writes hundreds of lines: each is built here and goes to the stream at once,
    // not piece by piece through the stream's formatting.
    std::string line_;
};
