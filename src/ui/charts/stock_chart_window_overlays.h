#pragma once
// The stock chart's probability overlays for the current portfolio: the heat-map pictures of
// the portfolio's analysers of the shown share and their percentile contours. What to draw is
// planned from the portfolio apart from the painting, so a test can read the plan; the
// painting then only draws it. The main window, the charts' owner, does both in its
// paint_overlays while the chart paints.
#include <vector>

#include "charts/chart_overlays.h"
#include "geometry/geometry.h"
#include "charts/stock_chart_owner.h"
#include "platform/colour.h"

class analyzer;
class portfolio;

namespace platform {
class canvas;
}

struct stock_chart_overlay_plan {
    std::vector<overlay_tile> heatmap;
    // The analysers whose contours are painted, in the portfolio's order; the portfolio's.
    std::vector<const analyzer*> contours;
    rectangle view;
    rectangle screen;
    platform::TColor contour_colour = 0;
};

// Nothing without a portfolio. Heat map: with "trading time only" the trading-time pictures,
// else the calendar-time ones, of the share's symbol and market. Contours: every analyser
// whose target is the share's key.
stock_chart_overlay_plan plan_portfolio_overlays(const portfolio* current,
                                                 const chart_overlay_request& request);

// The heat map first, then the contours; an analyser that fails to paint is passed over.
void paint_portfolio_overlays(platform::canvas& canvas, const stock_chart_overlay_plan& plan);
