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

// The Monte-Carlo choices, with the entry chosen when the dialog opens.
inline constexpr std::array<const char*, 13> random_walk_bin_counts = {
    "7", "10", "15", "25", "35", "50", "65", "75", "90", "100", "125", "150", "200"};
inline constexpr int random_walk_default_bins = 6;  // "65"
inline constexpr std::array<const char*, 19> random_walk_run_counts = {
    "1000",   "2500",   "5000",   "7500",    "10000",   "15000",   "20000",
    "25000",  "35000",  "50000",  "75000",   "100000",  "150000",  "250000",
    "350000", "500000", "1000000", "5000000", "10000000"};
inline constexpr int random_walk_default_runs = 1;  // "2500"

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

// The settings of a Monte-Carlo analyser that its dialog sets before the analyser is queued.
class random_walk_settings {
public:
    virtual ~random_walk_settings() = default;
    virtual void set_num_bins(int bins) = 0;
    virtual void set_num_runs(int runs) = 0;
    virtual void set_detrend(bool detrend) = 0;
};
