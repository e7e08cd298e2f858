/*
 * Builds each record line in line_ and hands it to the stream with one write and one flush. A
 * value goes through begin_value, an append and end_value, in that order; begin_value clears
 * line_, so one value must be ended before the next begins. The stream is held by reference and
 * must outlive the writer.
 */
#include "trades/record_writer.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "text/conversions.h"
#include "text/tagged_text.h"
#include "trades/transaction_cost.h"

std::string record_number_text(double v, int precision)
{
    // Past 17 digits a double has nothing more to say; 100 keeps every form within the buffer.
    char buf[400];
    // to_chars writes no terminating zero, so the string is cut at r.ptr. With precision 2, 1234.5
    // becomes "1.2e+03".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general,
                                 std::clamp(precision, 1, 100));
    return std::string(buf, r.ptr);
}

void record_writer::open(std::string_view root, std::string_view after)
{
    line_.clear();
    line_.append("<").append(root).append(">").append(after).append("\n");
    put_line();
}

void record_writer::close(std::string_view root)
{
    line_.clear();
    line_.append("</").append(root).append(">\n");
    put_line();
}

void record_writer::begin_value(std::string_view tag)
{
    line_.clear();
    line_.append(" <").append(tag).append("> ");
}

void record_writer::end_value(std::string_view tag, bool trailing_blank)
{
    line_.append(" </").append(tag).append(">");
    if (trailing_blank)
        line_ += ' ';
    line_ += '\n';
    put_line();
}

void record_writer::put_line()
{
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    out_.flush();
}

void record_writer::text(std::string_view tag, std::string_view value, bool trailing_blank)
{
    begin_value(tag);
    append_escaped_tagged_text(line_, value);
    end_value(tag, trailing_blank);
}

void record_writer::number(std::string_view tag, double value, bool trailing_blank)
{
    begin_value(tag);
    char buf[400];
    // The precision is read from the stream at each call, so a change made between two fields
    // applies from the next number on.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                                 std::clamp(static_cast<int>(out_.precision()), 1, 100));
    line_.append(buf, r.ptr);
    end_value(tag, trailing_blank);
}

void record_writer::integer(std::string_view tag, int value, bool trailing_blank)
{
    begin_value(tag);
    // The longest int, "-2147483648", takes 11 characters, so to_chars cannot run out of room.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    line_.append(buf, r.ptr);
    end_value(tag, trailing_blank);
}

void record_writer::flag(std::string_view tag, bool value, bool trailing_blank)
{
    begin_value(tag);
    line_.append(value ? "TRUE" : "FALSE");
    end_value(tag, trailing_blank);
}

// The cost writes straight to the stream, past line_. The order holds because line() has already
// sent the opening tag.
void record_writer::cost(const transaction_cost& cost)
{
    line(" <cost>");
    cost.write_tagged_text(out_);
    line(" </cost>");
}

void record_writer::line(std::string_view text)
{
    line_.clear();
    line_.append(text).append("\n");
    put_line();
}
