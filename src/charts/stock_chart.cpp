#include "charts/stock_chart.h"

#include <QObject>
#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "equity/share_prices.h"
#include "plotting/colour_schemes.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "equity/latest_price.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_prices.h"
#include "context/program_context.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/coalesced_notice.h"
#include "platform/export_folder.h"
#include "platform/time_units.h"
#include "runtime/logs.h"

// --- Construction and closing -----------------------------------------------------------------

stock_chart::stock_chart(equity* share, stock_chart_owner* owner, const program_context& context,
                         chart_price_load load)
    : owner_(owner), context_(context)
{
    if (!share)
        throw std::invalid_argument("stock chart : no share");
    if (!owner)
        throw std::invalid_argument("stock chart : no owner");
    share_ = share;
    colours_ = red_blue_scheme;

    // A rebuild of the share (another chart's Load All, a Refresh TS) holds its turn for as long
    // as it works: the window does not wait for it, and the chart then loads as a job.
    chart_load_result loaded;
    bool background = false;
    {
        std::lock_guard guard(*share_);
        symbol_ = share_->get_symbol();
        market_subgroup_ = share_->get_market_subgroup();
        market_ = share_->get_market();
        name_ = share_->get_name();
        key_ = share_->get_key();
        caption_ = symbol_ + " " + market_;
        region_ = parse_market_region(share_->get_region());
        background = load == chart_price_load::by_size &&
                     chart_time_series_bytes(*share_) >= chart_background_load_bytes;
    }
    // The edit takes the share's turn and lock itself; it answers false while another command
    // has the turn, and the chart then loads as a job.
    load_waiting_ = background || !share_->edit_series([&loaded](series_editor& edited) {
        loaded = load_chart_prices_locked(edited);
    });
    // Until its load ends the chart shows what the share holds, measured from the views
    // without the share's lock: a long history takes a while to measure.
    if (load_waiting_) {
        const reading read = read_share(true);
        loaded = {static_cast<int>(read_.price.size()),
                  time_series::get_extent(read_.price.points())};
    }
    open_on(loaded);
}

void stock_chart::open_on(const chart_load_result& loaded)
{
    if (has_chart_extent(loaded)) {
        view_ = loaded.extent;
        zoom_limits_ = loaded.extent;
        zoom_limits_.zoom(2);
        view_.set_limits(&zoom_limits_);
        view_.set_min_height(0.0001 * view_.height());
        view_.set_min_width(ONE_SECOND);
        // The extent just loaded is the share's: no need to take its lock again, which the
        // end of a load on the window thread must not wait for.
        known_extent_ = loaded.extent;
        known_count_ = loaded.count;
        view_ = fitted_chart_view(loaded.extent, platform::Now());
    } else {
        const rectangle frame = default_chart_frame(platform::Now());
        zoom_limits_ = frame;
        view_ = frame;
    }
    zoom_history_.reset(view_);
}

bool stock_chart::start_loading(std::function<void()> loaded)
{
    stock_chart_data* commands = load_waiting_ ? data() : nullptr;
    if (!commands)
        return false;
    load_waiting_ = false;
    // The notice comes only while data_ lives: close() and the destructor discard the job.
    return commands->load_chart([this, loaded = std::move(loaded)](const chart_load_result& result) {
        if (!share_)
            return;
        open_on(result);
        if (loaded)
            loaded();
    });
}

stock_chart::~stock_chart()
{
    data_.reset();
    // The share may have gone already: only the link is cut, never the share touched.
    if (price_link_) {
        std::lock_guard guard(price_link_->mutex);
        price_link_->notice = nullptr;
    }
}

void stock_chart::watch_prices(std::function<void()> on_change, std::chrono::milliseconds interval)
{
    stop_watching_prices();
    if (!share_)
        return;
    price_notice_ = std::make_unique<platform::coalesced_notice>(interval, std::move(on_change));
    price_link_ = std::make_shared<price_notice_link>();
    price_link_->notice = price_notice_.get();
    price_listener_ = share_->add_tick_listener([link = price_link_] {
        std::lock_guard guard(link->mutex);
        if (link->notice)
            link->notice->notify();
    });
}

void stock_chart::stop_watching_prices()
{
    // The listener goes first: once removed it never runs again, so the notice can go.
    if (share_ && price_listener_ != 0)
        share_->remove_tick_listener(price_listener_);
    price_listener_ = 0;
    if (price_link_) {
        std::lock_guard guard(price_link_->mutex);
        price_link_->notice = nullptr;
    }
    price_link_.reset();
    price_notice_.reset();
}

stock_chart_data* stock_chart::data()
{
    if (!share_)
        return nullptr;
    if (!data_)
        data_ = std::make_unique<stock_chart_data>(*share_, context_.jobs());
    return data_.get();
}

void stock_chart::close()
{
    // A data command works on the share: it ends before the share is let go.
    data_.reset();
    stop_watching_prices();
    show_iso_contours_ = false;
    show_heatmap_ = false;
    // The chart reads the share no more: the trim below changes the series in place.
    read_ = {};
    price_summary_.clear();
    if (share_) {
        // While another command rebuilds the share, its history stays: that command puts its
        // own series in place when it ends.
        share_->edit_series([](series_editor& edited) { trim_prices_after_chart(edited); });
    }
    share_ = nullptr;
    selection_.reset();
}

QObject* stock_chart::owner_window() const { return window_ ? window_->parent() : nullptr; }

bool stock_chart::served_by_main_window() const
{
    return owner_->is_main_window(owner_window());
}

// --- Client area and painting -----------------------------------------------------------------

void stock_chart::set_margins(double right, double bottom)
{
    right_margin_ = right;
    bottom_margin_ = bottom;
    screen_ = chart_data_area(
        chart_area(client_width_, client_height_, right_margin_, bottom_margin_));
}

void stock_chart::resize(int client_width, int client_height)
{
    client_width_ = client_width;
    client_height_ = client_height;
    screen_ = chart_data_area(
        chart_area(client_width_, client_height_, right_margin_, bottom_margin_));
}

stock_chart_scene stock_chart::scene(platform::TDateTime now) const
{
    stock_chart_scene scene;
    scene.client_width = client_width_;
    scene.client_height = client_height_;
    scene.right_margin = right_margin_;
    scene.bottom_margin = bottom_margin_;
    scene.view = view_;
    scene.colours = colours_;
    scene.drawing_algorithm = drawing_algorithm_;
    scene.box_style = box_style_;
    scene.percentage_axis = percentage_axis_;
    scene.inspector = inspector_;
    scene.drag_box_visible = drag_box_visible_;
    scene.mouse_mode = mouse_mode_;
    scene.show_expiry_dates = show_expiry_dates_;
    scene.show_end_of_day = show_end_of_day_;
    scene.show_event_stream = show_event_stream_;
    scene.cursor_point = cursor_point_;
    scene.press_point = press_point_;
    scene.caption = caption_;
    scene.title = title_;
    scene.region = known_region_or_uk(context_.region());
    scene.now = now;
    if (served_by_main_window()) {
        scene.overlays = [this](platform::canvas& c, const rectangle& view,
                                const rectangle& screen) {
            chart_overlay_request request;
            request.key = key_;
            request.symbol = symbol_;
            request.market = market_;
            request.view = view;
            request.screen = screen;
            request.contour_colour = colours_.frame_colour;
            request.show_heatmap = show_heatmap_;
            request.show_iso_contours = show_iso_contours_;
            request.trading_time_only = trading_time_only_;
            try {
                owner_->paint_overlays(c, request);
            } catch (...) {
                // An analyser that cannot paint is left out; the chart is drawn all the same.
            }
        };
    }
    return scene;
}

void stock_chart::render(platform::canvas& canvas)
{
    const stock_chart_scene drawn = scene(platform::Now());
    known_latest_ = latest_price_point(read_.price.points(), drawn.now).y;
    stock_chart_series series{read_.price.points(), read_.open.points(),
                              read_.high.points(), read_.low.points(), read_.close.points()};
    series.price_summary = &price_summary_.follow(read_.price);
    const stock_chart_paint painted = render_stock_chart(canvas, drawn, series, points_in_view_);
    screen_ = painted.screen;
    points_in_view_ = painted.points_in_view;
    price_line_read_ = painted.price_line_read;
}

stock_chart::reading stock_chart::read_share(bool wait)
{
    if (!share_)
        return {read_, false};
    std::unique_lock guard(*share_, std::defer_lock);
    if (!wait && !guard.try_lock()) {
        // Held by a job or a tick: the views last taken, unless a tick has moved their points
        // since (then the share is waited for; a tick holds it for a moment).
        if (read_.resume())
            return {read_, false};
        wait = true;
    }
    if (wait)
        guard.lock();
    series_views read = share_->views();
    guard.unlock();
    // What the chart held goes once the lock is let go: the last reader of a series that a
    // rebuild replaced frees it, which takes a while for a long history.
    std::swap(read_, read);
    return {read_, true};
}

void stock_chart::paint_background_and_frame(platform::canvas& canvas)
{
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(colours_.background_colour);
    canvas.fill_rect(0, 0, client_width_, client_height_);
    canvas.set_brush_colour(colours_.frame_colour);
    canvas.frame_rect(0, 0, to_pixel(client_width_ - right_margin_),
                      to_pixel(client_height_ - bottom_margin_));
}

bool stock_chart::paint(platform::canvas& canvas, int client_width, int client_height)
{
    client_width_ = client_width;
    client_height_ = client_height;
    bool current = true;
    if (!share_) {
        paint_background_and_frame(canvas);
    } else {
        // Drawn from the chart's views, without the share's lock, which capture and the share's
        // commands would otherwise wait for as long as a long history takes to draw. While a
        // job holds the share the views stay as the chart last took them.
        const reading read = read_share(false);
        current = read.current;
        render(canvas);
        canvas.set_brush_colour(colours_.frame_colour);
        canvas.frame_rect(0, 0, to_pixel(client_width_ - right_margin_),
                          to_pixel(client_height_ - bottom_margin_));
    }
    painted_ = true;
    return current;
}

std::unique_ptr<platform::bitmap> stock_chart::picture(int client_width, int client_height)
{
    const int w = to_pixel(client_width - right_margin_);
    const int h = to_pixel(client_height - bottom_margin_);
    auto picture = std::make_unique<platform::bitmap>(std::max(w, 0), std::max(h, 0));
    if (!picture->empty()) {
        platform::canvas canvas(*picture);
        title_ = picture_title(platform::Now());
        struct untitle {
            std::string& title;
            ~untitle() { title.clear(); }
        } after_paint{title_};
        // A picture the user saves or prints shows the prices, not the window's last reading:
        // it waits for the share to read them.
        const reading read = read_share(true);
        paint(canvas, client_width, client_height);
    }
    return picture;
}

std::string stock_chart::picture_title(platform::TDateTime now) const
{
    std::string title = caption_;
    if (!name_.empty())
        title += " - " + name_;
    return title + " - " + platform::FormatDateTime("dd mmm yyyy hh:nn", now);
}

namespace {

// A part of a file name in characters every file system and mail program takes: letters,
// digits, "-", "." and "_", any other run of characters one "_", none at either end.
std::string file_name_part(const std::string& text)
{
    std::string part;
    bool gap = false;
    for (const char c : text) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' ||
                          c == '.' || c == '_';
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !part.empty())
            part += '_';
        gap = false;
        part += c;
    }
    // A leading dot would hide the file.
    while (!part.empty() && part.front() == '.')
        part.erase(part.begin());
    return part;
}

} // namespace

std::string stock_chart::image_proposal(const std::string& user_folder,
                                        platform::TDateTime now) const
{
    std::string name;
    for (const std::string& piece : {symbol_, market_}) {
        const std::string part = file_name_part(piece);
        if (!part.empty())
            name += part + "_";
    }
    name += platform::FormatDateTime("yyyy-mm-dd", now) + ".bmp";
    std::string folder = platform::export_start_folder(last_image_folder_, user_folder);
    if (folder.empty())
        return name;
    if (folder.back() != '/')
        folder.push_back('/');
    return folder + name;
}

void stock_chart::image_saved(const std::string& path)
{
    last_image_folder_ = platform::folder_of_file(path);
}

// --- The view ---------------------------------------------------------------------------------

void stock_chart::fit_view()
{
    if (!share_)
        return;
    {
        const reading read = read_share(false);
        known_count_ = static_cast<int>(read_.price.size());
        known_extent_ = time_series::get_extent(read_.price.points());
    }
    if (known_count_ <= 2)
        return;
    view_ = fitted_chart_view(known_extent_, platform::Now());
}

void stock_chart::set_view_window(double left, double right)
{
    if (share_) {
        const reading read = read_share(false);
        known_latest_ = latest_price_point(read_.price.points(), platform::Now()).y;
    }
    view_ = view_window(view_, left, right, share_ ? known_latest_ : 0.0);
}

void stock_chart::zoom_previous() { view_ = zoom_history_.previous(); }

void stock_chart::reset_view()
{
    fit_view();
    zoom_history_.reset(view_);
}

void stock_chart::zoom_to(preset_period period)
{
    view_ = preset_view(view_, period, platform::Now());
    if (share_) {
        // The range of the view before would leave a share whose prices lie outside it with
        // an empty chart. While a job holds the share, the prices the chart last read.
        const reading read = read_share(false);
        view_ = show_end_of_day_
                    ? fit_prices_in_view(view_, {read_.price.points(), read_.high.points(),
                                                 read_.low.points()})
                    : fit_prices_in_view(view_, {read_.price.points()});
    }
    zoom_history_.push(view_);
}

bool stock_chart::follow_clock()
{
    const auto moved = ::follow_clock(view_, platform::Now());
    if (moved)
        view_ = *moved;
    return moved.has_value();
}

// --- Probability displays and trading overlays --------------------------------------------

void stock_chart::toggle_iso_contours()
{
    iso_contours_chosen_ = !iso_contours_chosen_;
    show_iso_contours_ = iso_contours_chosen_;
    if (show_iso_contours_)
        alarm_regions_ = false;
}

void stock_chart::toggle_heatmap()
{
    heatmap_chosen_ = !heatmap_chosen_;
    show_heatmap_ = heatmap_chosen_;
    if (show_heatmap_)
        alarm_regions_ = false;
}

void stock_chart::toggle_alarm_regions()
{
    alarm_regions_ = !alarm_regions_;
    if (alarm_regions_) {
        iso_contours_chosen_ = false;
        show_iso_contours_ = false;
        heatmap_chosen_ = false;
        show_heatmap_ = false;
    }
}

// --- Status -----------------------------------------------------------------------------------

std::string stock_chart::status_text(int panel) const
{
    switch (panel) {
    case 0:
        if (mouse_mode_ == mouse_select_data)
            return "SELECT DATA";
        if (mouse_mode_ == mouse_select_news)
            return "SELECT NEWS";
        return "DISPLAY";
    case 1: return painted_ ? std::to_string(points_in_view_) : "CHART";
    case 2: return box_zoom_ ? "BOX ZOOM" : "POINT ZOOM";
    case 3: return selection_status_;
    default: return {};
    }
}

// --- Axis arithmetic --------------------------------------------------------------------------

double stock_chart::view_width() const { return ::view_width(view_); }
double stock_chart::time_step() const { return ::time_step(::view_width(view_)); }
double stock_chart::next_time_tick(double step, double t) const
{
    return ::next_time_tick(step, t);
}
double stock_chart::first_time_tick() const { return ::first_time_tick(view_); }
double stock_chart::price_step() const { return ::price_step(view_); }
double stock_chart::first_price_tick() const { return ::first_price_tick(view_); }
double stock_chart::gap_pixels() const { return ::gap_pixels(view_, screen_); }
