#include "trades/record_reader.h"

#include "text/conversions.h"
#include "text/tagged_text.h"
#include "trades/transaction_cost.h"

std::string record_reader::text(std::string_view tag) const
{
    return unescape_tagged_text(tagged_value(text_, tag));
}

double record_reader::number(std::string_view tag) const
{
    return string_to_double(tagged_value(text_, tag));
}

int record_reader::integer(std::string_view tag) const
{
    return string_to_int(tagged_value(text_, tag));
}

bool record_reader::flag(std::string_view tag) const
{
    return string_to_bool(tagged_value(text_, tag));
}

transaction_cost record_reader::cost() const
{
    transaction_cost cost;
    cost.read_tagged_text(tagged_value(text_, "cost"));
    return cost;
}

bool record_reader::has(std::string_view tag) const
{
    return find_tagged_element(text_, tag).found();
}
