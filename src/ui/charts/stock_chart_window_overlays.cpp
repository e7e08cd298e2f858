#include "ui/charts/stock_chart_window_overlays.h"

#include "analysis/analyzer.h"
#include "platform/canvas.h"
#include "portfolio/portfolio.h"

stock_chart_overlay_plan plan_portfolio_overlays(const portfolio* current,
                                                 const chart_overlay_request& request)
{
    stock_chart_overlay_plan plan;
    plan.view = request.view;
    plan.screen = request.screen;
    plan.contour_colour = request.contour_colour;
    if (!current)
        return plan;
    if (request.show_heatmap) {
        std::vector<analyzer_icon> icons;
        if (request.trading_time_only) {
            if (current->has_trading_time_icon(request.symbol, request.market))
                icons = current->get_trading_time_icons(request.symbol, request.market);
        } else if (current->has_analyzer_icon(request.symbol, request.market)) {
            icons = current->get_analyzer_icons(request.symbol, request.market);
        }
        std::vector<overlay_picture> pictures;
        pictures.reserve(icons.size());
        for (const analyzer_icon& icon : icons)
            pictures.push_back({icon.place, icon.picture});
        plan.heatmap = place_overlay_pictures(pictures, request.view, request.screen);
    }
    if (request.show_iso_contours) {
        for (const auto& item : current->get_analyzers())
            if (item && item->get_target() == request.key)
                plan.contours.push_back(item.get());
    }
    return plan;
}

void paint_portfolio_overlays(platform::canvas& canvas, const stock_chart_overlay_plan& plan)
{
    paint_overlay_tiles(canvas, plan.heatmap);
    for (const analyzer* item : plan.contours) {
        try {
            item->draw_calendar_time_bands(canvas, plan.view, plan.screen, plan.contour_colour);
        } catch (...) {
            // One analyser that cannot paint leaves the others and the chart drawn.
        }
    }
}
