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
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general,
                                 std::clamp(precision, 1, 100));
    return std::string(buf, r.ptr);
}

void record_writer::open(std::string_view root, std::string_view after)
{
    out_ << '<' << root << '>' << after << '\n';
    out_.flush();
}

void record_writer::close(std::string_view root)
{
    out_ << "</" << root << ">\n";
    out_.flush();
}

void record_writer::value_line(std::string_view tag, std::string_view value, bool trailing_blank)
{
    out_ << " <" << tag << "> " << value << " </" << tag << '>';
    if (trailing_blank)
        out_ << ' ';
    out_ << '\n';
    out_.flush();
}

void record_writer::text(std::string_view tag, std::string_view value, bool trailing_blank)
{
    value_line(tag, escape_tagged_text(value), trailing_blank);
}

void record_writer::number(std::string_view tag, double value, bool trailing_blank)
{
    value_line(tag, record_number_text(value, static_cast<int>(out_.precision())),
               trailing_blank);
}

void record_writer::integer(std::string_view tag, int value, bool trailing_blank)
{
    value_line(tag, int_to_string(value), trailing_blank);
}

void record_writer::flag(std::string_view tag, bool value, bool trailing_blank)
{
    value_line(tag, bool_to_string(value), trailing_blank);
}

void record_writer::cost(const transaction_cost& cost)
{
    out_ << " <cost>\n";
    out_.flush();
    cost.write_tagged_text(out_);
    out_ << " </cost>\n";
    out_.flush();
}

void record_writer::line(std::string_view text)
{
    out_ << text << '\n';
    out_.flush();
}
