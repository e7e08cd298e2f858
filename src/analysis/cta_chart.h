#pragma once
// The technical-analysis chart's model: one share's prices over a period, shown as a line, as
// daily OHLC bars or as candlesticks, with up to twelve trend overlays over the price panel and
// up to five sub-windows (volume and four oscillators) under it; zoom by a dragged box with a
// history of views; printing, saving and export of what it shows. The window (TCTAChart)
// forwards its input here, paints through paint() and shows status_text().
//
// Everything is copied in when the chart is made, into series of its own: the share is not
// kept, and its series are not touched (cta_chart_data.h). Window thread only.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/cta_chart_data.h"
#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "market/region.h"
#include "platform/colour.h"

class data_selection;
class moving_average;
class exp_moving_average;
class bollinger_band;
class parabolic_sar;
class stochastic_indicator;
class rsi;
class williams_indicator;
class macd;

namespace platform {
class canvas;
}

// The overlays in the order they are painted, later ones over earlier ones.
enum class cta_overlay {
    ma10, ema10, ma20, ema20, ma50, ema50, ma100, ema100, ma200, ema200, bollinger, sar
};
inline constexpr int cta_overlay_count = 12;

// The sub-windows in the order they are painted (each in its own panel).
enum class cta_sub_window { volume, stochastic, rsi, williams, macd };
inline constexpr int cta_sub_window_count = 5;
// "VOLUME", "STOCH", "RSI", "W%R", "MACD".
const char* cta_sub_window_name(cta_sub_window which);

// The price panel, then n sub-window panels from the top, over a plot area of width x height:
// none take the whole area; 1 or 2 share the lowest third; 3 to 5 share the lower half.
std::vector<rectangle> cta_panel_layout(int sub_windows, double width, double height);

// Each panel keeps a column on its right for its value scale; the price panel also keeps a
// strip at its bottom for the time scale. The rest is where the panel's values are drawn.
inline constexpr double cta_value_scale_width = 56;
inline constexpr double cta_time_scale_height = 16;
rectangle cta_plot_of_panel(const rectangle& panel, bool price_panel);

class cta_chart {
public:
    // Loads the selection's share into the chart's own series (cta_chart_data.h); the
    // selection is read, not kept.
    explicit cta_chart(const data_selection& selection);
    // Over data already loaded; `price` resampled as the chart shows it.
    cta_chart(cta_chart_data data, market_region region, double detail_interval);
    ~cta_chart();
    cta_chart(const cta_chart&) = delete;
    cta_chart& operator=(const cta_chart&) = delete;

    // ---- painting ----
    // The plot area's size (the client area less the status bar): the panels follow.
    void resize(int width, int height);
    // The whole plot area, `width` x `height` pixels from the canvas's origin: panels laid out,
    // sub-windows, price plot, overlays, then the drag box or the inspector line. Drawing
    // problems go to the status text.
    void paint(platform::canvas& canvas, int width, int height);

    // ---- plot style: the three ticks of Line, Bar, Candlestick ----
    // The item's tick turns over and the other two take the opposite of its new tick; the
    // first ticked of Line, Bar, Candlestick is drawn.
    void line_click();
    void bar_click();
    void candlestick_click();
    bool line_ticked() const { return line_; }
    bool bar_ticked() const { return bar_; }
    bool candlestick_ticked() const { return candlestick_; }

    // ---- overlays and sub-windows: toggles; true when now shown ----
    bool toggle_overlay(cta_overlay which);
    bool overlay_shown(cta_overlay which) const;
    bool toggle_sub_window(cta_sub_window which);
    bool sub_window_shown(cta_sub_window which) const;
    // The shown sub-windows by name, each with its panel's index (1 = under the price panel).
    const std::map<std::string, int>& sub_window_slots() const { return slots_; }

    // ---- the inspector line ----
    void toggle_inspector() { inspector_ = !inspector_; }
    bool inspector() const { return inspector_; }

    // ---- the mouse, in pixels of the plot area ----
    void mouse_down(bool left_button, int x, int y);
    // True when the window should repaint now; the drag box shows in that repaint only
    // (end_mouse_move ends it).
    bool mouse_move(bool left_button_held, int x, int y);
    void end_mouse_move() { dragging_ = false; }
    // True when the chart should be redrawn: a zoom, or any release but a left one that
    // dragged too little or the wrong way.
    bool mouse_up(bool left_button, int x, int y);

    // ---- views ----
    // Back one view in the history, never past the first.
    void zoom_previous();
    // All the prices with 5 % to spare on each side, and a history of that view alone. With
    // no prices the view and the history stay as they are.
    void reset_view();
    const rectangle& view() const { return view_; }
    std::size_t zoom_history_size() const { return history_.size(); }

    // ---- the status bar ----
    // A drawing problem of the last paint; else the hint on show; else what the chart shows.
    std::string status_text() const;
    // What the chart shows: the plot style, the share and the period in view.
    std::string description() const;
    // One of the hint lines, chosen by `random_value`; an empty line gives the description
    // back its place.
    void show_hint(unsigned random_value);

    // ---- export ----
    // A file name in `folder` for exporting the prices that names no existing file:
    // "<symbol>_<market>_cta.csv", numbered when taken. "" when the folder is empty or the
    // share's identity cannot name a file.
    std::string export_default_path(const std::string& folder) const;
    // Sorts the prices, drops repeated points (the chart keeps the result), and writes them
    // as "Date,Price" rows through a temporary file. A file inside the data archive is
    // refused and left alone. "" when written, else what the user is told (also logged).
    std::string export_prices(const std::string& path);

    // ---- state ----
    market_region region() const { return region_; }
    const std::string& symbol() const { return data_.symbol; }
    const std::string& market() const { return data_.market; }
    const std::string& subgroup() const { return data_.subgroup; }
    double detail_interval() const { return detail_interval_; }
    const time_series& price_series() const { return data_.price; }
    // The prices a day's figures are made of (the daily bars it builds, and every overlay and
    // oscillator): without the demo's ticks of a day a market priced. The price line and the
    // export draw every price.
    const time_series& figure_series() const
    {
        return data_.figure_price.empty() ? data_.price : data_.figure_price;
    }
    const time_series& open_series() const { return data_.open; }
    const time_series& high_series() const { return data_.high; }
    const time_series& low_series() const { return data_.low; }
    const time_series& close_series() const { return data_.close; }
    const time_series& volume_series() const { return data_.volume; }
    const rectangle& plot_rect() const { return plot_rect_; }
    // The price panel less its scales: the view is mapped onto it, for drawing and the mouse.
    const rectangle& price_plot() const { return price_plot_; }
    const std::vector<rectangle>& panels() const { return panels_; }
    bool dragging() const { return dragging_; }
    const vector2D& mouse_point() const { return mouse_point_; }

    // Colours of the lines and panels.
    static constexpr platform::TColor bar_colour = platform::clNavy;
    static constexpr platform::TColor up_colour = platform::clGreen;
    static constexpr platform::TColor down_colour = platform::clRed;
    static constexpr platform::TColor frame_colour = platform::clBlack;
    static constexpr platform::TColor volume_background_colour = platform::clWhite;
    static constexpr platform::TColor volume_colour = platform::rgb(0, 34, 153);
    static platform::TColor overlay_colour(cta_overlay which);
    static platform::TColor sub_window_colour(cta_sub_window which);

private:
    void build_daily_bars();
    void lay_out(int width, int height);
    void draw_price_line(platform::canvas& canvas);
    // Index range of the daily bars with left < t < right, as [first, last).
    std::pair<std::size_t, std::size_t> bar_index_range(double left, double right) const;
    void draw_bars(platform::canvas& canvas, bool candles);
    void draw_volume(platform::canvas& canvas, const rectangle& panel);
    void draw_price_grid(platform::canvas& canvas);
    void draw_overlays(platform::canvas& canvas);
    void draw_inspector(platform::canvas& canvas);
    vector2D to_data(int x, int y) const;

    cta_chart_data data_;
    market_region region_ = market_region::uk;
    double detail_interval_ = 0;

    bool line_ = false;
    bool bar_ = true;
    bool candlestick_ = false;
    bool inspector_ = false;

    std::unique_ptr<moving_average> ma_[5];
    std::unique_ptr<exp_moving_average> ema_[5];
    std::unique_ptr<bollinger_band> bollinger_;
    std::unique_ptr<parabolic_sar> sar_;
    bool volume_shown_ = false;
    std::unique_ptr<stochastic_indicator> stochastic_;
    std::unique_ptr<rsi> rsi_;
    std::unique_ptr<williams_indicator> williams_;
    std::unique_ptr<macd> macd_;
    std::map<std::string, int> slots_;

    rectangle view_;
    std::deque<rectangle> history_;
    rectangle plot_rect_;
    rectangle price_plot_;
    std::vector<rectangle> panels_;

    vector2D mouse_point_;
    vector2D drag_start_;
    vector2D drag_start_pixel_;
    bool dragging_ = false;

    std::string problem_;
    std::string hint_;
    std::vector<std::string> hints_;
};
