#include "analysis/williams_indicator.h"

#include "analysis/indicator_drawing.h"
#include "analysis/stochastic_indicator.h"
#include "platform/canvas.h"

williams_indicator::williams_indicator(const time_series& series, market_region region,
                                       int period_)
    : period(period_)
{
    if (series.size() < 4)
        return;
    points = close_in_range(series, period, region, 1, true);
}

void williams_indicator::draw(platform::canvas* canvas, const rectangle& data,
                              const rectangle& screen, platform::TColor line,
                              platform::TColor background, platform::TColor frame) const
{
    if (canvas == nullptr)
        return;
    const rectangle range = oscillator_percent_range(data);
    draw_oscillator_panel(*canvas, range, screen, points, "Williams%R", {50.0}, line,
                          background, frame);
}
