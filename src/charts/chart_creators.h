#pragma once
// What the chart creator dialogs decide, apart from their widgets: the lists they offer, the
// reading of the histogram's bin count, the second share's symbol, and the completion of a
// data selection. The dialogs (ui/charts/chart_creator_dialogs) show these and pass on what
// the user chose.
#include <array>
#include <string>
#include <string_view>

#include "platform/datetime.h"

class data_selection;

// The markets a second share can be named on: the multi-chart's eight, the scatter chart's
// nine (the same with "AEX").
inline constexpr std::array<const char*, 8> multi_chart_markets = {
    "LSE", "NYS", "NAS", "GER", "FRA", "PAR", "MIL", "MAD"};
inline constexpr std::array<const char*, 9> scatter_chart_markets = {
    "LSE", "NYS", "NAS", "GER", "FRA", "AEX", "PAR", "MIL", "MAD"};

// What "Set" in Create Histogram does with the text of the bin count.
enum class bin_count_answer {
    accepted,  // three bins or more: taken, the dialog closes
    too_few,   // a whole number of 2 or less: the dialog closes, nothing taken
    not_whole, // not a whole number: the dialog stays open, nothing taken
};
bin_count_answer read_bin_count(std::string_view text, int& bins);

// The symbol as typed, in upper case.
std::string second_share_symbol(std::string_view typed);

// The dialog's start and end and the chosen detail level written into the selection.
void complete_data_selection(data_selection& selection, platform::TDateTime start,
                             platform::TDateTime end, const std::string& detail_level);

