/*
 * Holds the decisions of the chart creator dialogs that need no widgets: checking a bin count,
 * forming a share symbol and filling in a data selection.
 */
#include "charts/chart_creators.h"

#include "equity/data_selection.h"
#include "text/conversions.h"

bin_count_answer read_bin_count(std::string_view text, int& bins)
{
    // Blanks around the number are forgiven, as an edit box easily holds them.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Parsed into a local, so bins keeps its old value unless the answer is accepted: " 12 " sets
    // 12, while "2" and "-5" are too few.
    int n = 0;
    if (!try_string_to_int(text, n))
        return bin_count_answer::not_whole;
    if (n <= 2)
        return bin_count_answer::too_few;
    bins = n;
    return bin_count_answer::accepted;
}

std::string second_share_symbol(std::string_view typed)
{
    std::string symbol(typed);
    // Only the letters a to z change; digits, dots and other characters stay as typed.
    for (char& c : symbol)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return symbol;
}

void complete_data_selection(data_selection& selection, platform::TDateTime start,
                             platform::TDateTime end, const std::string& detail_level)
{
    selection.start = start;
    selection.end = end;
    selection.detail_level = detail_level;
}
