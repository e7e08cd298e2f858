#include "ui/charts/analysis_windows.h"

#include <QWidget>
#include <memory>

#include "equity/data_selection.h"
#include "ui/charts/chart_creator_dialogs.h"
#include "ui/charts/histogram_chart_window.h"
#include "ui/charts/multi_chart_window.h"
#include "ui/charts/scatter_chart_window.h"
#include "ui/charts/simple_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/common/modal_box_scope.h"

namespace {

QWidget* widget_of(QObject* o) { return qobject_cast<QWidget*>(o); }

} // namespace

bool analysis_windows::create_data_selection(QObject* chart_window, data_selection& selection)
{
    bool accepted = false;
    TCreateDataSelection dialog(widget_of(chart_window), selection.start, selection.end,
                                accepted, selection);
    run_modal_dialog(dialog);
    return accepted;
}

void analysis_windows::open_simple_chart(QObject* chart_window, data_selection& selection,
                                         const std::string& caption,
                                         const colour_scheme& colours)
{
    auto* chart = new TSimpleChart(widget_of(chart_window), colours.frame_colour,
                                   colours.line_colour, colours.background_colour, &selection,
                                   caption);
    show_window_in_corner(*chart, screen_corner::top_right);
}

void analysis_windows::open_histogram_chart(QObject* chart_window, data_selection& selection,
                                            const std::string& caption,
                                            const colour_scheme& colours)
{
    bool accepted = false;
    int bins = 100;
    {
        TCreateHistoChart dialog(widget_of(chart_window), accepted, bins);
        run_modal_dialog(dialog);
    }
    if (!accepted)
        return;
    auto* chart = new THistogramChart(
        widget_of(chart_window), bins, caption, selection,
        {colours.background_colour, colours.line_colour, colours.frame_colour});
    show_window_in_corner(*chart, screen_corner::top_left);
}

template <class Dialog>
std::unique_ptr<data_selection> analysis_windows::second_selection(QObject* chart_window,
                                                                   const data_selection& first,
                                                                   std::string& second_caption)
{
    std::string symbol(10, ' ');
    std::string market = "LSE";
    bool accepted = false;
    {
        Dialog dialog(widget_of(chart_window), symbol, market, accepted);
        run_modal_dialog(dialog);
    }
    if (!accepted)
        return nullptr;
    equity* share = find_ ? find_(symbol, market) : nullptr;
    if (!share)
        return nullptr;
    auto second = std::make_unique<data_selection>();
    second->start = first.start;
    second->end = first.end;
    second->detail_level = first.detail_level;
    second->equity = share;
    second_caption = " - " + symbol + " " + market;
    return second;
}

void analysis_windows::open_scatter_chart(QObject* chart_window, data_selection& selection,
                                          const std::string& caption,
                                          const colour_scheme& colours)
{
    std::string second_caption;
    auto second = second_selection<TCreateScatterChart>(chart_window, selection, second_caption);
    if (!second)
        return;
    auto* chart = new TScatterChart(widget_of(chart_window), caption + second_caption, selection,
                                    std::move(second),
                                    {colours.background_colour, colours.line_colour,
                                     colours.frame_colour, colours.expiry_colour});
    show_window_in_corner(*chart, screen_corner::bottom_left);
}

void analysis_windows::open_multi_chart(QObject* chart_window, data_selection& selection,
                                        const std::string& caption,
                                        const colour_scheme& colours)
{
    std::string second_caption;
    auto second = second_selection<TCreateMultiChart>(chart_window, selection, second_caption);
    if (!second)
        return;
    auto* chart = new TMultiChart(
        widget_of(chart_window), caption + second_caption, selection, std::move(second),
        {colours.background_colour, colours.line_colour, colours.frame_colour});
    show_window_in_corner(*chart, screen_corner::bottom_right);
}

void analysis_windows::show_sample_windows(QObject* chart_window,
                                           const data_selection& selection,
                                           const colour_scheme& colours)
{
    QWidget* parent = widget_of(chart_window);
    (new TSimpleChart(parent, colours.frame_colour, colours.line_colour,
                      colours.background_colour, &selection, "Selected Data"))
        ->show();
    (new THistogramChart(parent, 50, "Price Movements", selection,
                         {colours.background_colour, colours.line_colour, colours.frame_colour}))
        ->show();
    (new TScatterChart(parent, "Scatter", selection, std::make_unique<data_selection>(selection),
                       {colours.background_colour, colours.line_colour, colours.frame_colour,
                        colours.expiry_colour}))
        ->show();
    (new TMultiChart(parent, "Multi Chart", selection, std::make_unique<data_selection>(selection),
                     {colours.background_colour, colours.line_colour, colours.frame_colour}))
        ->show();
}
