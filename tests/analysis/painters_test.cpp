// The analyser's painters on a recording canvas: which curves, colours and labels each draws,
// and that an analyser that has not finished well paints nothing.
#include <algorithm>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/stochastic_analyzer.h"
#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/datetime.h"
#include "recording_canvas.h"
#include "support/installation_fixture.h"

namespace {

using analysis_test::painted;
using analysis_test::recording_device;

const double tuesday = platform::EncodeDate(2024, 3, 12);
const platform::TColor label = platform::clRed;

// A finished analyser over Tuesday 10:00 to 13:00: three slices of ten bins over 100 .. 120,
// each slice's weight spread over the middle bins.
std::string fan_record()
{
    histo2D fan(rectangle(120, 100, tuesday + 10 / 24.0, tuesday + 13 / 24.0), 3, 10);
    for (int s = 0; s < 3; ++s)
        for (int b = 2; b < 8; ++b)
            fan.set_weight(s, b, 1 + (b % 3));
    std::ostringstream out;
    out.precision(12);
    out << " <unique_id> ST45363.5 </unique_id> <owner_name> alice </owner_name>"
        << " <type_name> STOCHASTIC </type_name> <target_index> ABC.LSE </target_index>"
        << " <creation_time> 45363.5 </creation_time> <start_pt> " << tuesday + 10 / 24.0
        << " 110 </start_pt> <interval> 0.0416666666667 </interval> <num_steps> 4 </num_steps>"
        << " <num_bins> 10 </num_bins> <num_runs> 1 </num_runs> <output_> ";
    fan.write(out);
    out << " </output_>";
    return out.str();
}

QRgb rgb_of(platform::TColor c)
{
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

struct summary {
    // Colours of everything but text: curves are drawn as runs of pixels and short fills.
    std::set<QRgb> curve_colours;
    std::vector<std::string> labels;
    std::size_t total = 0;
};

summary summarise(const recording_device& device)
{
    summary s;
    s.total = device.log().size();
    for (const painted& p : device.log()) {
        if (p.what == painted::text)
            s.labels.push_back(p.words);
        else
            s.curve_colours.insert(p.colour.rgb());
    }
    std::sort(s.labels.begin(), s.labels.end());
    return s;
}


// The percentages of the full list whose band colour was painted.
std::vector<double> bands_painted(const summary& s)
{
    const colour_map map = histo2D::band_map();
    std::vector<double> found;
    for (double p : {0.01, 50.0, 66.0, 75.0, 80.0, 90.0, 95.0})
        if (s.curve_colours.count(rgb_of(map.tcolor_at(1 - p / 100))))
            found.push_back(p);
    return found;
}

class Painters : public test_support::installation_fixture {
protected:
    const rectangle data{125, 95, tuesday + 9 / 24.0, tuesday + 14 / 24.0};
    const rectangle screen{0, 300, 0, 400};
};

TEST_F(Painters, MarketTimeBandsDrawTwelveLabelledCurves)
{
    stochastic_analyzer job;
    ASSERT_TRUE(job.read_tagged_text(fan_record()));
    recording_device device;
    {
        platform::canvas canvas(&device);
        job.draw_market_time_bands(canvas, data, screen, 0, label);
    }
    const summary s = summarise(device);
    // Six bands of two curves each, one colour per band: the 95 % band near black (the
    // colour of 0.05), the 50 % band in the colour of 0.5; no median.
    EXPECT_EQ(bands_painted(s), (std::vector<double>{50, 66, 75, 80, 90, 95}));
    const std::vector<std::string> expected{"50", "50", "66", "66", "75", "75",
                                            "80", "80", "90", "90", "95", "95"};
    EXPECT_EQ(s.labels, expected);
    for (const painted& p : device.log()) {
        if (p.what == painted::text) {
            EXPECT_EQ(p.colour.rgb(), rgb_of(label));
        }
    }
}

TEST_F(Painters, MedianAddsTwoUnlabelledCurves)
{
    stochastic_analyzer job;
    ASSERT_TRUE(job.read_tagged_text(fan_record()));
    recording_device device;
    {
        platform::canvas canvas(&device);
        job.draw_market_time_bands_with_median(canvas, data, screen, label);
    }
    const summary s = summarise(device);
    EXPECT_EQ(bands_painted(s), (std::vector<double>{0.01, 50, 66, 75, 80, 90, 95}));
    // The two median curves carry no label.
    EXPECT_EQ(s.labels.size(), 12u);
}

TEST_F(Painters, DensityAndBitmapOfAFinishedJob)
{
    stochastic_analyzer job;
    ASSERT_TRUE(job.read_tagged_text(fan_record()));
    colour_map map = histo2D::band_map();
    for (bool market : {false, true}) {
        recording_device device;
        {
            platform::canvas canvas(&device);
            if (market)
                job.draw_market_time_density(canvas, data, screen, map);
            else
                job.draw_density(canvas, data, screen, map);
        }
        EXPECT_GT(summarise(device).total, 0u) << market;
    }
    const auto picture = job.new_density_bitmap(map);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 6);  // bins 2 .. 7

    recording_device calendar;
    {
        platform::canvas canvas(&calendar);
        job.draw_calendar_time_bands(canvas, data, screen, label);
    }
    EXPECT_EQ(bands_painted(summarise(calendar)),
              (std::vector<double>{0.01, 50, 66, 75, 80, 90, 95}));
}

TEST_F(Painters, NothingIsPaintedUnlessDoneOk)
{
    stochastic_analyzer fresh;
    stochastic_analyzer failed;
    ASSERT_TRUE(failed.read_tagged_text(fan_record()));
    failed.set_state("DONE_FAIL");
    stochastic_analyzer paused;
    ASSERT_TRUE(paused.read_tagged_text(fan_record()));
    paused.set_state("STOPPED");
    colour_map map = histo2D::band_map();
    for (const stochastic_analyzer* job : {&fresh, &failed, &paused}) {
        recording_device device;
        {
            platform::canvas canvas(&device);
            job->draw_market_time_bands(canvas, data, screen, 0, label);
            job->draw_calendar_time_bands(canvas, data, screen, label);
            job->draw_market_time_bands_with_median(canvas, data, screen, label);
            job->draw_density(canvas, data, screen, map);
            job->draw_market_time_density(canvas, data, screen, map);
            job->draw_nothing();
        }
        EXPECT_EQ(device.log().size(), 0u) << job->get_state();
        EXPECT_EQ(job->new_density_bitmap(map), nullptr) << job->get_state();
    }
}

} // namespace
