#include "analysis/cta_chart.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

#include "analysis/bollinger_band.h"
#include "analysis/exp_moving_average.h"
#include "analysis/indicator_windows.h"
#include "analysis/macd.h"
#include "analysis/moving_average.h"
#include "analysis/parabolic_sar.h"
#include "analysis/rsi.h"
#include "analysis/stochastic_indicator.h"
#include "analysis/williams_indicator.h"
#include "archive/archive_folder.h"
#include "archive/time_series_file.h"
#include "equity/data_selection.h"
#include "market/region_hours.h"
#include "platform/data_path.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "runtime/logs.h"

namespace {

constexpr int average_periods[5] = {10, 20, 50, 100, 200};
// Daily bars are built from the prices only when they are finer than a trading day.
constexpr double daily_bar_detail_limit = 0.375;
constexpr int zoom_drag_pixels = 5;

bool is_average(cta_overlay which) { return static_cast<int>(which) < 10; }
bool is_exponential(cta_overlay which) { return static_cast<int>(which) % 2 == 1; }
int average_slot(cta_overlay which) { return static_cast<int>(which) / 2; }

// Sorts by time and keeps the first point of every time.
void one_point_per_time(time_series& series)
{
    time_series::sort_by_time(series);
    series.erase(std::unique(series.begin(), series.end(), equal_by_x), series.end());
}

} // namespace

const char* cta_sub_window_name(cta_sub_window which)
{
    switch (which) {
    case cta_sub_window::volume: return "VOLUME";
    case cta_sub_window::stochastic: return "STOCH";
    case cta_sub_window::rsi: return "RSI";
    case cta_sub_window::williams: return "W%R";
    case cta_sub_window::macd: return "MACD";
    }
    return "";
}

std::vector<rectangle> cta_panel_layout(int sub_windows, double width, double height)
{
    std::vector<rectangle> panels;
    const int n = std::clamp(sub_windows, 0, cta_sub_window_count);
    if (n == 0) {
        panels.emplace_back(vector2D(0, 0), vector2D(width, height));
        return panels;
    }
    const double price_bottom = n <= 2 ? 2.0 * height / 3.0 : height / 2.0;
    const double h = n <= 2 ? height / (3.0 * n) : height / (2.0 * n);
    panels.emplace_back(vector2D(0, 0), vector2D(width, price_bottom));
    for (int i = 0; i < n; ++i)
        panels.emplace_back(vector2D(0, price_bottom + i * h), vector2D(width, price_bottom + (i + 1) * h));
    return panels;
}

rectangle cta_plot_of_panel(const rectangle& panel, bool price_panel)
{
    const double right = std::max(panel.left(), panel.right() - cta_value_scale_width);
    const double bottom =
        price_panel ? std::max(panel.top(), panel.bottom() - cta_time_scale_height) : panel.bottom();
    return rectangle(panel.corner1, vector2D(right, bottom));
}

platform::TColor cta_chart::overlay_colour(cta_overlay which)
{
    using platform::rgb;
    static constexpr platform::TColor colours[cta_overlay_count] = {
        rgb(102, 153, 255), rgb(255, 187, 34), rgb(102, 85, 255), rgb(102, 238, 0),
        rgb(204, 102, 255), rgb(0, 204, 51),   rgb(255, 51, 204), rgb(0, 204, 204),
        rgb(255, 0, 102),   rgb(0, 153, 102),  platform::clGray,  platform::clGreen};
    return colours[static_cast<int>(which)];
}

platform::TColor cta_chart::sub_window_colour(cta_sub_window which)
{
    using platform::rgb;
    static constexpr platform::TColor colours[cta_sub_window_count] = {
        rgb(0, 34, 153), rgb(0, 153, 102), rgb(255, 51, 204), rgb(0, 102, 136),
        rgb(153, 0, 34)};
    return colours[static_cast<int>(which)];
}

// --- Construction ----------------------------------------------------------------------------

cta_chart::cta_chart(const data_selection& selection)
    : cta_chart(load_cta_chart_data(selection), selection.region,
                selection.get_detail_interval())
{
}

cta_chart::cta_chart(cta_chart_data data, market_region region, double detail_interval)
    : data_(std::move(data)), region_(region), detail_interval_(detail_interval)
{
    hints_ = {"",
              "Display > Plot Style: Line, Bar or Candlestick",
              "Display > Overlay: moving averages, Bollinger Bands, Parabolic SAR",
              "Display > Sub-Window: Volume, RSI, Stochastic, MACD, W%R",
              "Drag a box down and to the right to zoom; right-click to go back",
              "",
              "",
              ""};
    if (!data_.price.empty())
        view_ = time_series::get_extent(data_.price);
    if (detail_interval_ < daily_bar_detail_limit)
        build_daily_bars();
    view_.zoom(1.1);
    history_.push_back(view_);
}

cta_chart::~cta_chart() = default;

void cta_chart::build_daily_bars()
{
    const time_series& price = figure_series();
    if (price.empty())
        return;
    const region_hours window = daily_bar_hours(region_);
    const double first_day = std::floor(time_series::min_time(price));
    const double last_day = std::floor(time_series::max_time(price));
    for (double d = first_day; d <= last_day; d += 1.0) {
        if (!day_has_points(price, d))
            continue;
        const std::vector<double>& priced = data_.price_days;
        if (!priced.empty() && !std::binary_search(priced.begin(), priced.end(), d))
            continue;
        const series_value open = time_series::value_at(price, d + window.open);
        const series_value close = time_series::value_at(price, d + window.close);
        const window_point high = max_point_in_window(price, d + window.open, d + window.close);
        const window_point low = min_point_in_window(price, d + window.open, d + window.close);
        if (!open.found || !close.found || !high.found || !low.found)
            continue;
        data_.open.emplace_back(d, open.value);
        data_.close.emplace_back(d, close.value);
        data_.high.emplace_back(d, high.point.y);
        data_.low.emplace_back(d, low.point.y);
    }
    // The stable sort keeps the end-of-day file's bar where both have one for a day: it
    // holds the day's real open and close, not samples of the resampled prices.
    for (time_series* s : {&data_.open, &data_.close, &data_.high, &data_.low})
        one_point_per_time(*s);
}

// --- Layout and mouse ----------------------------------------------------------------------------

void cta_chart::resize(int width, int height) { lay_out(width, height); }

void cta_chart::lay_out(int width, int height)
{
    int n = volume_shown_ ? 1 : 0;
    n += stochastic_ ? 1 : 0;
    n += rsi_ ? 1 : 0;
    n += williams_ ? 1 : 0;
    n += macd_ ? 1 : 0;
    panels_ = cta_panel_layout(n, width, height);
    plot_rect_ = panels_.front();
    price_plot_ = cta_plot_of_panel(plot_rect_, true);
}

vector2D cta_chart::to_data(int x, int y) const
{
    return map_point(price_plot_, view_, vector2D(x, y));
}

void cta_chart::mouse_down(bool left_button, int x, int y)
{
    if (!left_button || y < 0 || y > plot_rect_.height())
        return;
    drag_start_ = to_data(x, y);
    drag_start_pixel_ = vector2D(x, y);
}

bool cta_chart::mouse_move(bool left_button_held, int x, int y)
{
    if (y < 0 || y > plot_rect_.height())
        return false;
    mouse_point_ = to_data(x, y);
    dragging_ = left_button_held;
    return true;
}

bool cta_chart::mouse_up(bool left_button, int x, int y)
{
    if (y < 0 || y > plot_rect_.height())
        return false;
    const vector2D p = to_data(x, y);
    if (!left_button)
        return true;
    if (x < drag_start_pixel_.x + zoom_drag_pixels || y < drag_start_pixel_.y + zoom_drag_pixels)
        return false;
    if (drag_start_.x != p.x && drag_start_.y != p.y) {
        view_ = rectangle(drag_start_, p);
        history_.push_back(view_);
        hint_.clear();
    }
    return true;
}

// --- Views ---------------------------------------------------------------------------------------

void cta_chart::zoom_previous()
{
    if (history_.size() > 1)
        history_.pop_back();
    if (!history_.empty())
        view_ = history_.back();
    hint_.clear();
}

void cta_chart::reset_view()
{
    // A chart without prices has no extent to show: it keeps what it shows.
    if (data_.price.empty())
        return;
    rectangle r = time_series::get_extent(data_.price);
    r.zoom(1.1);
    view_ = r;
    history_.clear();
    history_.push_back(view_);
    hint_.clear();
}

// --- Plot style, overlays, sub-windows -------------------------------------------------------

void cta_chart::line_click()
{
    line_ = !line_;
    bar_ = candlestick_ = !line_;
    hint_.clear();
}

void cta_chart::bar_click()
{
    bar_ = !bar_;
    line_ = candlestick_ = !bar_;
    hint_.clear();
}

void cta_chart::candlestick_click()
{
    candlestick_ = !candlestick_;
    bar_ = line_ = !candlestick_;
    hint_.clear();
}

bool cta_chart::overlay_shown(cta_overlay which) const
{
    if (is_average(which)) {
        const int slot = average_slot(which);
        return is_exponential(which) ? ema_[slot] != nullptr : ma_[slot] != nullptr;
    }
    return which == cta_overlay::bollinger ? bollinger_ != nullptr : sar_ != nullptr;
}

bool cta_chart::toggle_overlay(cta_overlay which)
{
    const bool show = !overlay_shown(which);
    if (is_average(which)) {
        const int slot = average_slot(which);
        if (is_exponential(which))
            ema_[slot] = show ? std::make_unique<exp_moving_average>(figure_series(), average_periods[slot])
                              : nullptr;
        else
            ma_[slot] = show ? std::make_unique<moving_average>(figure_series(), average_periods[slot])
                             : nullptr;
    } else if (which == cta_overlay::bollinger) {
        bollinger_ = show ? std::make_unique<bollinger_band>(figure_series(), 2.0, region_) : nullptr;
    } else {
        sar_ = show ? std::make_unique<parabolic_sar>(figure_series(), region_) : nullptr;
    }
    return show;
}

bool cta_chart::sub_window_shown(cta_sub_window which) const
{
    switch (which) {
    case cta_sub_window::volume: return volume_shown_;
    case cta_sub_window::stochastic: return stochastic_ != nullptr;
    case cta_sub_window::rsi: return rsi_ != nullptr;
    case cta_sub_window::williams: return williams_ != nullptr;
    case cta_sub_window::macd: return macd_ != nullptr;
    }
    return false;
}

bool cta_chart::toggle_sub_window(cta_sub_window which)
{
    const bool show = !sub_window_shown(which);
    switch (which) {
    case cta_sub_window::volume:
        volume_shown_ = show;
        break;
    case cta_sub_window::stochastic:
        stochastic_ = show ? std::make_unique<stochastic_indicator>(figure_series(), 14, region_) : nullptr;
        break;
    case cta_sub_window::rsi:
        rsi_ = show ? std::make_unique<rsi>(figure_series()) : nullptr;
        break;
    case cta_sub_window::williams:
        williams_ = show ? std::make_unique<williams_indicator>(figure_series(), region_, 14) : nullptr;
        break;
    case cta_sub_window::macd:
        macd_ = show ? std::make_unique<macd>(figure_series()) : nullptr;
        break;
    }
    const std::string name = cta_sub_window_name(which);
    if (show) {
        slots_[name] = static_cast<int>(slots_.size()) + 1;
    } else if (const auto it = slots_.find(name); it != slots_.end()) {
        const int freed = it->second;
        slots_.erase(it);
        for (auto& [other, slot] : slots_)
            if (slot > freed)
                --slot;
    }
    return show;
}

// --- Status and export -----------------------------------------------------------------------

void cta_chart::show_hint(unsigned random_value)
{
    if (hints_.empty())
        return;
    hint_ = hints_[random_value % hints_.size()];
}

std::string cta_chart::status_text() const
{
    if (!problem_.empty())
        return problem_;
    if (!hint_.empty())
        return hint_;
    return description();
}

std::string cta_chart::description() const
{
    const std::string what = line_ ? "Prices" : bar_ ? "Daily bars" : "Daily candlesticks";
    const std::string of = data_.symbol.empty() ? std::string() : " of " + data_.symbol;
    if (data_.price.empty())
        return "No prices" + of + " in the chosen period";
    // The dates of the first and last price in view, not the view's edges: the view keeps a
    // margin on each side, and its left edge can lie days before the first price.
    const auto first =
        std::lower_bound(data_.price.begin(), data_.price.end(), vector2D(view_.left(), 0.0));
    auto last = std::upper_bound(first, data_.price.end(), vector2D(view_.right(), 0.0));
    if (first == last)
        return "No prices" + of + " in view";
    --last;
    const char* format = region_date_format(region_);
    return what + of + " from " + platform::FormatDateTime(format, first->x) + " to " +
           platform::FormatDateTime(format, last->x);
}

std::string cta_chart::export_default_path(const std::string& folder) const
{
    const std::string stem = data_.symbol.empty() ? std::string("prices")
                                                  : data_.symbol + "_" + data_.market;
    for (int n = 1; n < 10000; ++n) {
        const std::string name =
            stem + "_cta" + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".csv";
        const std::string path = build_data_path(folder, {name});
        if (path.empty())
            return {};
        if (!std::filesystem::exists(path))
            return path;
    }
    return {};
}

namespace {

// A price as people write one: four decimals at most, no trailing zeros ("245.5", "12.3457").
std::string readable_price(double price)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(4) << price;
    std::string text = out.str();
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

} // namespace

std::string cta_chart::export_prices(const std::string& path)
{
    if (within_data_archive(data_.archive, path)) {
        log_error("CTA Export : refused, a file of the data archive : " + path);
        return export_into_archive_text(data_.archive, path);
    }
    time_series::sort_by_time(data_.price);
    time_series::remove_repeats(data_.price);
    // For spreadsheets and people: calendar dates and rounded prices, not day counts.
    std::string text = "Date,Price\n";
    for (const vector2D& p : data_.price)
        text += platform::FormatDateTime("yyyy-mm-dd hh:nn:ss", p.x) + "," + readable_price(p.y) +
                "\n";
    if (platform::replace_file_contents(path, text))
        return {};
    const std::string reason = platform::system_reason(errno);
    log_error("CTA Export : cannot write " + path + ": " + reason);
    return "The prices could not be written to " + path + ": " + reason;
}
