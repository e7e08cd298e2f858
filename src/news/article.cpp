#include "news/article.h"

#include <charconv>
#include <ostream>

#include "text/conversions.h"
#include "text/tagged_text.h"

std::string news_number_text(double value, int precision)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                                 precision > 0 ? precision : 1);
    return std::string(buf, r.ptr);
}

bool dated_by_its_page(const article& item)
{
    // A stored time_created reads back a few milliseconds off (12 digits): on either side of
    // a minute's turn it still stands for the clock it gave.
    constexpr double read_back = 0.05 / 86400;
    for (const double at : {item.time_created - read_back, item.time_created + read_back})
        if (item.time_1 == platform::FormatDateTime("hh:mm", at))
            return false;
    return true;
}

bool same_story(std::string_view link_a, double dt_a, bool page_time_a, std::string_view link_b,
                double dt_b, bool page_time_b)
{
    if (link_a.empty() || link_b.empty() || link_a == link_b)
        return true;
    return !page_time_a || !page_time_b || dt_a == dt_b;
}

bool same_story(const article& a, const article& b)
{
    return same_story(a.link1, a.dt_1, dated_by_its_page(a), b.link1, b.dt_1,
                      dated_by_its_page(b));
}

article::article()
    : time_created(platform::Now()), dt_1(platform::Now()), dt_2(platform::Now())
{
}

namespace {

void put_line(std::ostream& out, std::string_view tag, std::string_view value)
{
    out << '<' << tag << "> " << value << " </" << tag << ">\n";
    out.flush();
}

std::string text_field(std::string_view text, std::string_view tag)
{
    return unescape_tagged_text(tagged_value(text, tag));
}

} // namespace

void article::write_tagged_text(std::ostream& out) const
{
    out.precision(12);
    out << "<article>\n";
    out.flush();
    put_line(out, "origin_url", escape_tagged_text(origin_url));
    put_line(out, "position_found", std::to_string(position_found));
    put_line(out, "body", escape_tagged_text(body));
    put_line(out, "link1", escape_tagged_text(link1));
    put_line(out, "link2", escape_tagged_text(link2));
    put_line(out, "time_created", news_number_text(time_created));
    put_line(out, "date_1", escape_tagged_text(date_1));
    put_line(out, "date_2", escape_tagged_text(date_2));
    put_line(out, "time_1", escape_tagged_text(time_1));
    put_line(out, "time_2", escape_tagged_text(time_2));
    put_line(out, "p_rel", news_number_text(p_rel));
    put_line(out, "s_rel", news_number_text(s_rel));
    put_line(out, "t_rel", news_number_text(t_rel));
    put_line(out, "dt_1", news_number_text(dt_1));
    put_line(out, "dt_2", news_number_text(dt_2));
    out << "</article>\n";
    out.flush();
}

void article::read_tagged_text(std::string_view text)
{
    origin_url = text_field(text, "origin_url");
    position_found = string_to_int(tagged_value(text, "position_found"));
    body = text_field(text, "body");
    link1 = text_field(text, "link1");
    link2 = text_field(text, "link2");
    time_created = string_to_double(tagged_value(text, "time_created"));
    date_1 = text_field(text, "date_1");
    date_2 = text_field(text, "date_2");
    time_1 = text_field(text, "time_1");
    time_2 = text_field(text, "time_2");
    p_rel = string_to_double(tagged_value(text, "p_rel"));
    s_rel = string_to_double(tagged_value(text, "s_rel"));
    t_rel = string_to_double(tagged_value(text, "t_rel"));
    dt_1 = string_to_double(tagged_value(text, "dt_1"));
    dt_2 = string_to_double(tagged_value(text, "dt_2"));
}
