#pragma once
// The parabolic stop-and-reverse of the technical-analysis chart, one level per day end
// (midnight) from the daily highs and lows of the price series: the level trails the price,
// accelerating towards the extreme by a factor that grows by 0.02 with each new extreme (at
// most 0.2), and flips to the other side when the price crosses it, the factor back at 0.02.
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "market/region.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class parabolic_sar {
public:
    parabolic_sar(const time_series& series, market_region region);

    // A circle of radius 3 at every point in view but the first, filled in `rising` where the
    // trend rose and `falling` where it fell; nothing with fewer than 3 points in view.
    void draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
              platform::TColor rising, platform::TColor falling) const;

    time_series sar_points;
    // At the times of sar_points: 1 while the trend rises, 0 while it falls.
    time_series trend_points;
    std::string description =
        "The Parabolic SAR (Stop And Reverse) calculates the point when you would close a long "
        "position and open a short position, or vice versa.";
};
