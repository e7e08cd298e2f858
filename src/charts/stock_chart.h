#pragma once
// The stock chart's model: the prices of one share against time, with the view and its zoom
// history, the selection of a period for analysis, the display settings and what the mouse
// does to them, and the commands that reach the analysis, trading and help functions through
// the chart's owner. The window (TStockChart) forwards its input here, paints what the scene
// says and shows the status texts and marks this object keeps.
//
// The chart reads the share's series through views (equity::views), taken under the share's
// lock in a moment and read without it, shared with every other reader. Window thread only: so
// it never waits for that lock, which a data job may hold for seconds, but tries it, and works
// on the views it last took when the share is busy.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "plotting/colour_scheme.h"
#include "geometry/geometry.h"
#include "charts/kept_summary.h"
#include "charts/stock_chart_render.h"
#include "charts/stock_chart_view.h"
#include "charts/stock_chart_owner.h"
#include "charts/stock_chart_prices.h"
#include "equity/shared_series.h"
#include "platform/datetime.h"

class QObject;
class data_selection;
class equity;
class program_context;
class stock_chart_data;

namespace platform {
class coalesced_notice;
}

namespace platform {
class bitmap;
class canvas;
}

// What a button release over the chart did.
enum class release_outcome {
    ignored,  // a box dragged too little or the wrong way: nothing at all changed
    ended,    // the release was handled: status, overlays and view may have changed
};

// The two help pages, opened with the desktop's program for HTML files.
enum class chart_help_page { how_to_analyze, how_to_trade };

// The explanation texts, shown in text viewers beside or over the chart.
enum class chart_explanation {
    what_is_this,
    how_to_use,
    news_event_analysis,
    signal_processing,
    monte_carlo,
    advanced_analyzers,
    rules_of_thumb,
    benchmark,
};

// Where an explanation viewer goes.
enum class text_view_place {
    top_left,            // the screen's top left corner
    bottom_left,         // the screen's bottom left corner, above a panel there
    right_top,           // right of the chart, level with its top
    right_middle,        // right of the chart, from its middle down
    right_bottom,        // right of the chart, bottom edges level
    bottom_right_corner  // the screen's bottom right corner, above a panel there
};

// A viewer the owner opened for an explanation; the chart window sizes, shows and places it.
struct opened_text_view {
    QObject* viewer = nullptr;  // null when nothing was opened
    int width = 0;
    int height = 0;
    text_view_place place = text_view_place::top_left;
};

// How a chart opening loads its share's prices: a long history as a job (start_loading), or
// everything before the constructor returns, for a picture taken at once.
enum class chart_price_load { by_size, at_once };

class stock_chart {
public:
    // Loads the share's prices for charting (charts/stock_chart_prices) and opens on the view
    // that fits them, or on the default frame when there are too few. A share whose
    // time-series file takes a second or more to read (chart_background_load_bytes) opens on
    // what it holds, and start_loading() loads the rest as a job, unless `load` says at_once.
    // Raises
    // std::invalid_argument without a share or an owner. owner: who serves the analysis,
    // trading and help commands. context: the program's region, read at every paint for the
    // time labels, so that a change of region shows at once, and the job owner that runs the
    // chart's data commands.
    stock_chart(equity* share, stock_chart_owner* owner, const program_context& context,
                chart_price_load load = chart_price_load::by_size);
    ~stock_chart();
    stock_chart(const stock_chart&) = delete;
    stock_chart& operator=(const stock_chart&) = delete;

    // The window that shows the chart: the windows the owner opens for the chart are its
    // children, and only a window whose parent is the owner's main window gets the main
    // window's services. Null without a window.
    void set_window(QObject* window) { window_ = window; }
    QObject* window() const { return window_; }
    stock_chart_owner& owner() const { return *owner_; }
    const program_context& context() const { return context_; }
    bool served_by_main_window() const;

    // The window closes: the probability overlays off, the share's prices trimmed to what it
    // keeps without a chart, the share and the selection let go. Later paints draw only the
    // frame of the plotting area.
    void close();
    bool is_open() const { return share_ != nullptr; }

    // The data commands over the share's archive, run as jobs of the context's job owner;
    // null once the chart has closed. close() cancels a running one and waits for its end.
    stock_chart_data* data();

    // When the prices wait for a job (see the constructor): starts it as the chart's data
    // command; once it has loaded them the chart opens afresh on the view that fits them and
    // `loaded` runs, on the window thread. A cancelled load leaves the chart as it was. False
    // when nothing waits or the job could not start.
    bool start_loading(std::function<void()> loaded);

    // After the share records ticks, calls on_change on the window thread, no more often
    // than every interval, until close(): an open chart follows capture.
    void watch_prices(std::function<void()> on_change,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(250));

    // ---- the client area ----
    // Margins kept free right and at the bottom of the client area (the status bar).
    void set_margins(double right, double bottom);
    // The client area's size; the plotting area follows.
    void resize(int client_width, int client_height);

    // ---- painting ----
    // What the renderer draws for the client area at `now`.
    stock_chart_scene scene(platform::TDateTime now) const;
    // The chart (or only the background without a share), the frame of the plotting area, and
    // the point count for the second status panel; the client area has the size given.
    // Drawn from the chart's views of the series, never holding the share's lock: while a job
    // holds the share the views are the ones last taken, and the answer is false, so the window
    // paints again a little later.
    bool paint(platform::canvas& canvas, int client_width, int client_height);
    // The plotting area as a picture, painted afresh, with picture_title over its top left
    // corner: a saved or printed chart names its share and when it was taken.
    std::unique_ptr<platform::bitmap> picture(int client_width, int client_height);
    // "<symbol> <market> - <name> - dd mmm yyyy hh:nn" at `now`.
    std::string picture_title(platform::TDateTime now) const;
    // Where Save Image proposes to write: "<symbol>_<market>_<yyyy-mm-dd>.bmp" of `now`, in
    // letters, digits, "-", "_" and "." only, in the folder of this chart's last saved image
    // while it is there, else in user_folder.
    std::string image_proposal(const std::string& user_folder, platform::TDateTime now) const;
    // An image was saved there: the next proposal starts in its folder.
    void image_saved(const std::string& path);

    // ---- the view ----
    // Fits the view to the share's prices (unchanged for 2 prices or fewer).
    void fit_view();
    // The period from left to right with the price range narrowed to 5 % about the latest
    // price; the zoom history is left alone.
    void set_view_window(double left, double right);
    // "Zoom Previous": back to the view before the newest in the history.
    void zoom_previous();
    // "Reset View": the fitted view, and the history emptied down to it.
    void reset_view();
    // The period presets of the pop-up menu, the price range fitted to the prices in the
    // period, pushed onto the history.
    void zoom_to(preset_period period);
    // The redraw timer: true when an intraday view moved on with the clock.
    bool follow_clock();

    // ---- display settings ----
    void choose_colours(const colour_scheme& scheme) { colours_ = scheme; }
    void set_drawing_algorithm(std::uint8_t algorithm) { drawing_algorithm_ = algorithm; }
    void set_box_style(bool box) { box_style_ = box; }
    void set_box_zoom(bool box) { box_zoom_ = box; }
    void set_automatic_load(bool automatic) { automatic_load_ = automatic; }
    void toggle_percentage_axis() { percentage_axis_ = !percentage_axis_; }
    void toggle_inspector() { inspector_ = !inspector_; }
    // The probability displays and trading overlays. Each menu item's mark is state of its
    // own: a button press hides the overlays until the release or a click puts back what the
    // marks say. "Show Trading Alarm Regions" turns the other two off.
    void toggle_iso_contours();
    void toggle_heatmap();
    void toggle_trading_time_only() { trading_time_only_ = !trading_time_only_; }
    void toggle_expiry_dates() { show_expiry_dates_ = !show_expiry_dates_; }
    void toggle_alarm_regions();

    // ---- the mouse (pixel positions in the client area) ----
    void mouse_press(bool left_button, int x, int y);
    // True when the window should repaint at once: the inspector is on or the left button is
    // dragged, and the drag box shows in that repaint only (end_mouse_move ends it).
    bool mouse_move(bool left_button_down, int x, int y);
    void end_mouse_move() { drag_box_visible_ = false; }
    // Zooms, selects data (through the owner's dialog) or does nothing, by the mouse mode.
    release_outcome mouse_release(bool left_button, int x, int y);
    // A click or double click: the overlays as their marks say.
    void click();
    // "Select Price Data for Analysis": the next release selects the dragged period.
    void choose_select_data();

    // ---- analysis ----
    // Each needs a selection and says so without one.
    void histogram();
    void scatter_chart();
    void multi_chart();
    void random_walk();
    // The visible period at half-hour detail; needs no selection.
    void technical_analysis();

    // ---- trading and web pages ----
    // Codes that are web page addresses open in the browser; otherwise a message (the option
    // code asks the option price endpoints first, for the main window's charts).
    void option_prices();
    void cfd_page();
    void spread_bet_page();
    // The company name in the first two search engines; the main window's charts only.
    void automatic_query();

    // ---- help ----
    void open_help_page(chart_help_page page);
    // A viewer of the explanation through the owner; nothing when the document is missing.
    opened_text_view explain(chart_explanation which);

    // ---- status panels: mode, point count, zoom method, selection ----
    std::string status_text(int panel) const;

    // ---- axis arithmetic over the current view ----
    double view_width() const;
    double time_step() const;
    double next_time_tick(double step, double t) const;
    double first_time_tick() const;
    double price_step() const;
    double first_price_tick() const;
    double gap_pixels() const;

    // ---- state ----
    equity* get_equity() const { return share_; }
    const std::string& caption() const { return caption_; }
    const std::string& get_key() const { return key_; }
    // The share's region, from the share list.
    market_region get_region() const { return region_; }
    const rectangle& get_view() const { return view_; }
    const rectangle& get_screen() const { return screen_; }
    const rectangle& get_zoom_limits() const { return zoom_limits_; }
    std::size_t zoom_history_size() const { return zoom_history_.size(); }
    data_selection* get_selection() const { return selection_.get(); }
    const colour_scheme& get_colours() const { return colours_; }
    std::uint8_t get_mouse_mode() const { return mouse_mode_; }
    std::uint8_t get_drawing_algorithm() const { return drawing_algorithm_; }
    bool get_box_zoom() const { return box_zoom_; }
    bool get_box_style() const { return box_style_; }
    bool get_automatic_load() const { return automatic_load_; }
    bool get_percentage_axis() const { return percentage_axis_; }
    bool get_inspector() const { return inspector_; }
    // Where the Inspector's read-out stands in the client area, as the next paint writes it
    // (in the canvas's default font); not shown while the Inspector is off.
    label_box inspector_readout() const;
    bool get_show_iso_contours() const { return show_iso_contours_; }
    bool get_show_heatmap() const { return show_heatmap_; }
    bool get_show_expiry_dates() const { return show_expiry_dates_; }
    bool iso_contours_chosen() const { return iso_contours_chosen_; }
    bool heatmap_chosen() const { return heatmap_chosen_; }
    bool trading_time_only() const { return trading_time_only_; }
    bool alarm_regions() const { return alarm_regions_; }
    int get_points_in_view() const { return points_in_view_; }
    // The summary of the price series the last paint drew the price line from, and what that
    // paint's price line read.
    const kept_summary& price_summary() const { return price_summary_; }
    const line_reading& price_line_read() const { return price_line_read_; }
    double get_right_margin() const { return right_margin_; }
    double get_bottom_margin() const { return bottom_margin_; }
    int client_width() const { return client_width_; }
    int client_height() const { return client_height_; }
    const vector2D& get_cursor_point() const { return cursor_point_; }
    const vector2D& get_press_point() const { return press_point_; }

private:
    vector2D data_point_at(int x, int y) const;
    // What every handled release ends with: back to zooming, the overlays as their marks say.
    void end_release();
    void make_data_selection(double end_time);
    // Draws from the chart's views of the series, read (read_share); needs no lock.
    void render(platform::canvas& canvas);
    // The chart's views read for a scope (a paint, a measurement), parked at its end: a tick
    // recorded meanwhile that would move the points read waits aside and goes in place once
    // the chart has let go; between readings the share puts it among its points in place.
    struct reading {
        series_views& views;
        // Taken afresh; else the views last taken, the share's lock being held elsewhere.
        bool current;
        reading(series_views& read, bool fresh) : views(read), current(fresh) {}
        reading(const reading&) = delete;
        reading& operator=(const reading&) = delete;
        ~reading() { views.park(); }
    };
    // Takes the share's views afresh; without `wait`, only when the share is free at once, and
    // else reads the views last taken when the share has not moved their points since (it
    // waits for the share when it has).
    [[nodiscard]] reading read_share(bool wait);
    void paint_background_and_frame(platform::canvas& canvas);
    // Analysis windows of the selection; false (with the message) without one.
    bool has_selection(const char* message_without) const;
    void open_derivative_page(const std::string& address, const char* what);
    // The window that owns the chart window.
    QObject* owner_window() const;

    void stop_watching_prices();
    // The view, its limits and its history for the prices loaded: the fitted view, or the
    // default frame when there are too few.
    void open_on(const chart_load_result& loaded);

    stock_chart_owner* owner_;
    const program_context& context_;
    QObject* window_ = nullptr;
    // The share's listener reaches the notice through this, so a chart destroyed without its
    // close (the share may be gone by then) leaves a listener that does nothing.
    struct price_notice_link {
        std::mutex mutex;
        platform::coalesced_notice* notice = nullptr;
    };
    std::unique_ptr<platform::coalesced_notice> price_notice_;
    std::shared_ptr<price_notice_link> price_link_;
    std::uint64_t price_listener_ = 0;

    equity* share_ = nullptr;  // not owned; null once the chart has closed
    std::string key_;
    std::string symbol_;
    std::string market_subgroup_;
    std::string market_;
    std::string name_;
    std::string last_image_folder_;
    // Set while a picture is painted.
    std::string title_;
    market_region region_ = market_region::unknown;
    std::string caption_;

    rectangle view_;
    rectangle screen_;
    rectangle zoom_limits_;
    zoom_history zoom_history_;
    std::unique_ptr<data_selection> selection_;
    std::string selection_status_ = "NO DATA SELECTED";
    int points_in_view_ = 0;
    bool painted_ = false;
    // What the window thread last read of the share, for a command given while a job holds
    // it: the window never waits for the share (a job may hold it for seconds).
    rectangle known_extent_;
    int known_count_ = 0;
    double known_latest_ = 0;
    // The share's series as the chart last read them: painted without the share's lock, and
    // shared with every other reader of the share (nothing is copied). Parked between
    // readings.
    series_views read_;
    // The summary of the price series the price line is drawn from, kept as ticks arrive.
    kept_summary price_summary_;
    line_reading price_line_read_;
    // The prices wait for start_loading().
    bool load_waiting_ = false;

    vector2D cursor_point_;
    vector2D press_point_;
    vector2D press_pixel_;
    std::uint8_t mouse_mode_ = mouse_zoom;
    bool drag_box_visible_ = false;

    bool box_zoom_ = true;
    std::uint8_t drawing_algorithm_ = drawing_sampling;
    bool box_style_ = true;
    bool automatic_load_ = false;
    bool percentage_axis_ = false;
    bool inspector_ = false;
    bool show_expiry_dates_ = false;
    bool show_iso_contours_ = true;
    bool show_heatmap_ = false;
    bool iso_contours_chosen_ = true;
    bool heatmap_chosen_ = true;
    bool trading_time_only_ = true;
    bool alarm_regions_ = false;
    bool show_end_of_day_ = false;
    bool show_event_stream_ = false;
    colour_scheme colours_;

    int client_width_ = 0;
    int client_height_ = 0;
    double right_margin_ = 0;
    double bottom_margin_ = 0;

    std::unique_ptr<stock_chart_data> data_;
};
