// The Monte-Carlo analyser's <stochastic> records with their probability fan. Any text reads
// without fault or is refused; what the reader makes of it is written out in a form that reads back to the
// very same bytes (read, write, read, write: the two writings agree), and no stored bin lies
// outside the fan's bins, which the painters walk, nor is a grid kept that has more cells than
// the painters walk in a second. A fan built from the fuzzer's values, empty
// slices included, comes back from its record as it was written.
#include <sstream>

#include <fuzzer/FuzzedDataProvider.h>

#include "analysis/stochastic_analyzer.h"
#include "fuzz_support.h"
#include "plotting/histo2d.h"

namespace {

std::string written(const stochastic_analyzer& a)
{
    std::ostringstream out;
    out.precision(12);  // as the portfolio file writes its analysers
    a.write_tagged_text(out);
    return out.str();
}

std::string written(const histo2D& h)
{
    std::ostringstream out;
    out.precision(12);
    h.write(out);
    return out.str();
}

void check_in_grid(const histo2D& fan, const std::string& where)
{
    FUZZ_CHECK(fan.grid_paintable(), where + " grid of " + std::to_string(fan.num_slices) +
                                         " slices by " + std::to_string(fan.num_y_bins) +
                                         " bins");
    for (const auto& [index, slice] : fan.slices)
        for (const auto& bin : slice.bins)
            FUZZ_CHECK(bin.first >= 0 && bin.first < fan.num_y_bins,
                       where + " slice " + std::to_string(index) + " bin " +
                           std::to_string(bin.first));
}

void check_text(std::string_view text)
{
    for (const auto& first : read_stochastic_records(text)) {
        check_in_grid(*first->get_output(), fuzz::shown(text));
        const std::string once = written(*first);
        const auto again = read_stochastic_records(once);
        FUZZ_CHECK(again.size() == 1, fuzz::shown(text) + " wrote " + fuzz::shown(once));
        const std::string twice = written(*again[0]);
        FUZZ_CHECK(once == twice, fuzz::shown(text) + " wrote " + fuzz::shown(once) + " then " +
                                      fuzz::shown(twice));
    }
}

void check_built(FuzzedDataProvider& input)
{
    const int slices = input.ConsumeIntegralInRange(1, 8);
    const int bins = input.ConsumeIntegralInRange(1, 10);
    const double left = 45355.5 + input.ConsumeIntegralInRange(0, 1000) / 96.0;
    histo2D fan(rectangle(130, 110, left, left + 1), slices, bins);
    const int weights = input.ConsumeIntegralInRange(0, 20);
    for (int i = 0; i < weights; ++i)
        fan.set_weight(input.ConsumeIntegralInRange(0, slices - 1),
                       input.ConsumeIntegralInRange(0, bins - 1),
                       static_cast<double>(input.ConsumeIntegralInRange(0, 1000000)));
    const std::string fan_text = written(fan);
    const std::string record = "<stochastic>\n <unique_id> ST45355.5 </unique_id>\n"
                               " <owner_name> fuzz </owner_name>\n <type_name> STOCHASTIC </type_name>\n"
                               " <target_index> VOD.LSE </target_index>\n"
                               " <creation_time> 45355.5 </creation_time>\n"
                               " <start_pt> 45355.5 120 </start_pt>\n <interval> 0.25 </interval>\n"
                               " <num_steps> 4 </num_steps>\n <num_bins> 10 </num_bins>\n"
                               " <num_runs> 1 </num_runs>\n <output_> \n" +
                               fan_text + " </output_> \n</stochastic>\n";
    const auto read = read_stochastic_records(record);
    FUZZ_CHECK(read.size() == 1, fuzz::shown(record));
    FUZZ_CHECK(written(*read[0]->get_output()) == fan_text, fuzz::shown(record));
    FUZZ_CHECK(read[0]->get_output()->slices.size() == static_cast<std::size_t>(slices),
               fuzz::shown(record));
    check_text(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        check_built(input);
        return 0;
    }
    check_text(input.ConsumeRemainingBytesAsString());
    return 0;
}
