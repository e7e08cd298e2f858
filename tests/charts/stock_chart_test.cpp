// The stock chart's model without a window: the view and its history, the mouse, the
// selection, the status texts, the scene it hands the renderer, and the commands that go to
// its owner.
#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "charts/stock_chart_prices.h"
#include "plotting/colour_schemes.h"
#include "equity/data_selection.h"
#include "charts/stock_chart.h"
#include "charts/stock_chart_data.h"
#include "charts/stock_chart_render.h"
#include "equity/equity_fixture.h"
#include "equity/series_editor.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/time_units.h"
#include "plotting/series_summary.h"
#include "support/event_wait.h"

namespace {

using equity_test::clock_of;

// Answers as a test sets it up and records what the chart asked.
class recording_owner : public stock_chart_owner {
public:
    bool is_main_window(const QObject* window) const override
    {
        return window != nullptr && window == main_window;
    }
    void add_child_process(std::uint32_t process_id) override { children.push_back(process_id); }
    bool open_option_price_page(const option_page_request& request) override
    {
        calls.push_back("option page");
        option_request = request;
        return option_page_found;
    }
    void web_search(const std::string& query, int count, bool random_choice) override
    {
        calls.push_back("search " + query + " " + std::to_string(count) +
                        (random_choice ? " random" : ""));
    }
    QObject* open_text_view(QObject* chart_window, const std::string& caption,
                            const std::string& text) override
    {
        calls.push_back("text view " + caption);
        window = chart_window;
        this->text = text;
        return viewer;
    }
    void paint_overlays(platform::canvas&, const chart_overlay_request& request) override
    {
        overlays.push_back(request);
        if (while_painting)
            while_painting();
        if (overlays_fail)
            throw std::runtime_error("the analyser cannot paint");
    }
    bool create_data_selection(QObject* chart_window, data_selection& s) override
    {
        calls.push_back("selection dialog");
        window = chart_window;
        selection = s;
        return accept_selection;
    }
    void open_simple_chart(QObject* chart_window, data_selection& s, const std::string& c,
                           const colour_scheme& colours) override
    {
        opened("simple chart", chart_window, s, c, colours);
    }
    void open_histogram_chart(QObject* chart_window, data_selection& s, const std::string& c,
                              const colour_scheme& colours) override
    {
        opened("histogram", chart_window, s, c, colours);
    }
    void open_scatter_chart(QObject* chart_window, data_selection& s, const std::string& c,
                            const colour_scheme& colours) override
    {
        opened("scatter", chart_window, s, c, colours);
    }
    void open_multi_chart(QObject* chart_window, data_selection& s, const std::string& c,
                          const colour_scheme& colours) override
    {
        opened("multi", chart_window, s, c, colours);
    }
    void open_technical_analysis(QObject* owner_window, const std::string& c,
                                 data_selection& s) override
    {
        opened("technical analysis", owner_window, s, c, {});
    }
    bool start_random_walk(QObject* chart_window, data_selection& s) override
    {
        opened("random walk", chart_window, s, "", {});
        return portfolio_open;
    }

    // How it answers.
    const QObject* main_window = nullptr;
    bool option_page_found = true;
    bool accept_selection = true;
    bool portfolio_open = true;
    bool overlays_fail = false;
    QObject* viewer = nullptr;
    std::function<void()> while_painting;

    // What it was asked.
    std::vector<std::string> calls;
    std::vector<std::uint32_t> children;
    QObject* window = nullptr;
    data_selection selection;
    const data_selection* shared_selection = nullptr;
    std::string caption;
    std::string text;
    colour_scheme colours;
    option_page_request option_request;
    std::vector<chart_overlay_request> overlays;

private:
    void opened(const std::string& what, QObject* w, data_selection& s, const std::string& c,
                const colour_scheme& scheme)
    {
        calls.push_back(what);
        window = w;
        selection = s;
        shared_selection = &s;
        caption = c;
        colours = scheme;
    }
};

class StockChartModel : public equity_test::archive_fixture {
protected:
    void SetUp() override
    {
        archive_fixture::SetUp();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
    }
    void TearDown() override
    {
        platform::install_dialogs(std::move(previous_dialogs));
        archive_fixture::TearDown();
    }

    // Two trading days of ticks a minute apart: 100 on the first, 120 on the second.
    void write_two_days()
    {
        for (int day = 2; day >= 1; --day) {
            std::string rows;
            for (int i = 0; i <= 480; ++i)
                append_day_file_row(rows, today - day + clock_of(9, 0) + i / 1440.0,
                                    day == 2 ? 100 : 120, 100);
            install.write_file(day_file(today - day), intraday_header("ABC", "LSE") + rows);
        }
    }

    // A chart of the share in a window that the main window owns, with a client area of
    // 770 x 507 whose bottom 20 pixels are the status bar.
    std::unique_ptr<stock_chart> open(equity* share, stock_chart_owner* chart_owner)
    {
        auto chart = std::make_unique<stock_chart>(share, chart_owner, context());
        chart->set_window(&chart_window);
        chart->set_margins(0, 20);
        chart->resize(770, 507);
        return chart;
    }

    // The data point under a pixel of the chart's plotting area.
    static vector2D point_at(const stock_chart& chart, int x, int y)
    {
        return map_point(chart.get_screen(), chart.get_view(), vector2D(x, y));
    }

    static void drag(stock_chart& chart, int x0, int y0, int x1, int y1, bool left = true)
    {
        chart.mouse_press(left, x0, y0);
        chart.mouse_move(left, x1, y1);
        chart.end_mouse_move();
        chart.mouse_release(left, x1, y1);
    }

    std::vector<std::string> message_texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : dialogs->messages)
            texts.push_back(m.text);
        return texts;
    }

    QObject main_window;
    QObject chart_window{&main_window};
    recording_owner owner;
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
};

void expect_same_frame(const rectangle& a, const rectangle& b)
{
    EXPECT_NEAR(a.left(), b.left(), 1e-5);
    EXPECT_NEAR(a.right(), b.right(), 1e-5);
    EXPECT_NEAR(a.top(), b.top(), 1e-9);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1e-9);
}

std::vector<std::string> status_texts(const stock_chart& chart)
{
    return {chart.status_text(0), chart.status_text(1), chart.status_text(2),
            chart.status_text(3)};
}

TEST_F(StockChartModel, OpensOnTheFittedPricesOrTheDefaultFrame)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    const rectangle extent(120, 100, today - 2 + clock_of(9, 0), today - 1 + clock_of(17, 0));
    expect_same_frame(chart->get_view(), fitted_chart_view(extent, now));
    EXPECT_EQ(chart->zoom_history_size(), 1u);
    EXPECT_EQ(chart->caption(), "ABC LSE");
    EXPECT_EQ(chart->get_key(), "ABC.LSE");
    EXPECT_EQ(status_texts(*chart),
              (std::vector<std::string>{"DISPLAY", "CHART", "BOX ZOOM", "NO DATA SELECTED"}));
    // The data's area: left of the price axis and above the time axis of the 770 x 487 plot.
    expect_same_frame(chart->get_screen(), rectangle(0, 0.85 * 487, 0, 0.85 * 770));

    auto empty = make_share("Xyz Plc", "XYZ");
    const auto bare = open(empty.get(), &owner);
    expect_same_frame(bare->get_view(), default_chart_frame(now));
    EXPECT_THROW(stock_chart(nullptr, &owner, context()), std::invalid_argument);
    EXPECT_THROW(stock_chart(share.get(), nullptr, context()), std::invalid_argument);
}

TEST_F(StockChartModel, TheSceneDrawsInTheRegionTheUserChoseLast)
{
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    for (const market_region chosen : {market_region::us, market_region::eu, market_region::uk}) {
        context().set_region(chosen);
        EXPECT_EQ(chart->scene(now).region, chosen);
    }
    // A region the program does not know is drawn as the UK's.
    program_context unknown(install.install_dir(), install.install_dir() + "/temp/",
                            market_region::unknown);
    stock_chart other(share.get(), &owner, unknown);
    EXPECT_EQ(other.scene(now).region, market_region::uk);
}

TEST_F(StockChartModel, PresetsAndTheZoomHistory)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    const rectangle opened = chart->get_view();
    const struct {
        preset_period period;
        double left;
        double right;
    } presets[] = {
        {preset_period::today, now - 8 * ONE_HOUR, now + 2.5 * ONE_HOUR},
        {preset_period::last_week, now - 10, now + 2},
        {preset_period::last_month, now - 40, now + 14},
    };
    std::size_t pushed = 1;
    for (const auto& p : presets) {
        chart->zoom_to(p.period);
        EXPECT_NEAR(chart->get_view().left(), p.left, 1e-9);
        EXPECT_NEAR(chart->get_view().right(), p.right, 1e-9);
        // Top and bottom stay as they were.
        EXPECT_DOUBLE_EQ(chart->get_view().top(), opened.top());
        EXPECT_EQ(chart->zoom_history_size(), ++pushed);
    }
    chart->zoom_previous();
    EXPECT_NEAR(chart->get_view().left(), now - 10, 1e-9);
    chart->zoom_previous();
    chart->zoom_previous();
    chart->zoom_previous();  // the oldest view stays
    expect_same_frame(chart->get_view(), opened);
    EXPECT_EQ(chart->zoom_history_size(), 1u);

    // Reset fits again and empties the history down to the fitted view.
    chart->zoom_to(preset_period::last_week);
    chart->zoom_to(preset_period::today);
    chart->reset_view();
    expect_same_frame(chart->get_view(), opened);
    EXPECT_EQ(chart->zoom_history_size(), 1u);

    // The view window narrows the prices about the latest (120) and is not pushed.
    chart->set_view_window(today + clock_of(9, 0), today + clock_of(15, 0));
    EXPECT_NEAR(chart->get_view().top(), 121, 1e-9);
    EXPECT_NEAR(chart->get_view().bottom(), 114, 1e-9);
    EXPECT_EQ(chart->zoom_history_size(), 1u);
    // An intraday view near now follows the clock; a wider one stays.
    now = today + clock_of(14, 0);
    EXPECT_TRUE(chart->follow_clock());
    EXPECT_NEAR(chart->get_view().left(), today + clock_of(6, 0), 1e-9);
    chart->zoom_to(preset_period::last_week);
    EXPECT_FALSE(chart->follow_clock());
}

TEST_F(StockChartModel, PresetsFitThePriceRangeToThePricesInTheirPeriod)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    // A box over the upper tenth of the chart leaves the 100s of two days ago below the view.
    drag(*chart, 20, 5, 700, 40);
    ASSERT_GT(chart->get_view().bottom(), 110);
    chart->zoom_to(preset_period::last_week);
    // 100 to 120 widened by a tenth.
    EXPECT_NEAR(chart->get_view().top(), 121, 1e-9);
    EXPECT_NEAR(chart->get_view().bottom(), 99, 1e-9);
    // Today has no price yet: the range of the view before stays.
    chart->zoom_to(preset_period::today);
    EXPECT_NEAR(chart->get_view().top(), 121, 1e-9);
    EXPECT_NEAR(chart->get_view().bottom(), 99, 1e-9);
}

TEST_F(StockChartModel, BoxAndPointZoomWithTheMouse)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    const rectangle opened = chart->get_view();

    // Too little to the right, or up and to the left: nothing changes, not even the overlays.
    chart->mouse_press(true, 100, 100);
    EXPECT_FALSE(chart->get_show_iso_contours());
    EXPECT_EQ(chart->mouse_release(true, 104, 300), release_outcome::ignored);
    EXPECT_FALSE(chart->get_show_iso_contours());
    drag(*chart, 300, 300, 100, 100);
    expect_same_frame(chart->get_view(), opened);
    EXPECT_EQ(chart->zoom_history_size(), 1u);

    const vector2D corner1 = point_at(*chart, 100, 100), corner2 = point_at(*chart, 300, 300);
    drag(*chart, 100, 100, 300, 300);
    EXPECT_DOUBLE_EQ(chart->get_view().left(), corner1.x);
    EXPECT_DOUBLE_EQ(chart->get_view().top(), corner1.y);
    EXPECT_DOUBLE_EQ(chart->get_view().right(), corner2.x);
    EXPECT_DOUBLE_EQ(chart->get_view().bottom(), corner2.y);
    EXPECT_EQ(chart->zoom_history_size(), 2u);
    EXPECT_TRUE(chart->get_show_iso_contours());  // the release puts the overlays back
    // Another button in zoom mode only ends the release.
    EXPECT_EQ(chart->mouse_release(false, 500, 400), release_outcome::ended);
    EXPECT_EQ(chart->zoom_history_size(), 2u);

    // Point zoom: 0.8 of the width about the release point, down to one second.
    chart->set_box_zoom(false);
    EXPECT_EQ(chart->status_text(2), "POINT ZOOM");
    const double width = chart->view_width();
    const vector2D target = point_at(*chart, 200, 150);
    chart->mouse_release(true, 200, 150);
    EXPECT_NEAR(chart->view_width(), 0.8 * width, 1e-9);
    EXPECT_NEAR(chart->get_view().centre().x, target.x, 1e-9);
    for (int i = 0; i < 80; ++i)
        chart->mouse_release(true, 200, 150);
    EXPECT_NEAR(chart->view_width(), ONE_SECOND, 1e-9);
    EXPECT_NEAR(chart->get_view().height(), 0.0001 * 20, 1e-12);
}

TEST_F(StockChartModel, MovesRepaintForTheInspectorAndTheDragBox)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    EXPECT_FALSE(chart->mouse_move(false, 200, 200));
    EXPECT_EQ(chart->get_cursor_point(), point_at(*chart, 200, 200));
    EXPECT_TRUE(chart->get_show_iso_contours());

    EXPECT_TRUE(chart->mouse_move(true, 250, 200));
    EXPECT_TRUE(chart->scene(now).drag_box_visible);
    EXPECT_FALSE(chart->get_show_iso_contours() || chart->get_show_heatmap());
    chart->end_mouse_move();
    EXPECT_FALSE(chart->scene(now).drag_box_visible);

    chart->toggle_inspector();
    EXPECT_TRUE(chart->mouse_move(false, 260, 200));
    EXPECT_FALSE(chart->scene(now).drag_box_visible);
    EXPECT_TRUE(chart->scene(now).inspector);
}

TEST_F(StockChartModel, DraggingSelectsAPeriodThroughTheOwnersDialog)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    const rectangle view = chart->get_view();
    chart->choose_select_data();
    EXPECT_EQ(chart->status_text(0), "SELECT DATA");
    drag(*chart, 400, 200, 100, 220);  // right to left
    ASSERT_NE(chart->get_selection(), nullptr);
    const data_selection& s = *chart->get_selection();
    EXPECT_DOUBLE_EQ(s.start, point_at(*chart, 100, 0).x);
    EXPECT_DOUBLE_EQ(s.end, point_at(*chart, 400, 0).x);
    EXPECT_EQ(s.detail_level, "DAILY");
    EXPECT_EQ(s.equity, share.get());
    EXPECT_EQ(s.region, market_region::uk);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"selection dialog", "simple chart"}));
    EXPECT_EQ(owner.window, &chart_window);
    EXPECT_EQ(owner.shared_selection, chart->get_selection());  // shared, not copied
    EXPECT_EQ(owner.caption, "Selected Data - ABC LSE");
    EXPECT_EQ(owner.colours, red_blue_scheme);
    EXPECT_EQ(status_texts(*chart)[0], "DISPLAY");
    EXPECT_EQ(status_texts(*chart)[3], "DATA SELECTED");
    EXPECT_EQ(chart->get_mouse_mode(), mouse_zoom);
    expect_same_frame(chart->get_view(), view);  // selecting does not zoom

    // A right-button release selects too; a cancelled dialog leaves no selection.
    owner.accept_selection = false;
    owner.calls.clear();
    chart->choose_select_data();
    EXPECT_EQ(chart->mouse_release(false, 200, 200), release_outcome::ended);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"selection dialog"});
    EXPECT_EQ(chart->get_selection(), nullptr);
    EXPECT_EQ(chart->status_text(3), "NO SELECTION");
}

TEST_F(StockChartModel, AnalysisCommandsGoToTheOwner)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    chart->histogram();
    chart->scatter_chart();
    chart->multi_chart();
    chart->random_walk();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(message_texts(),
              (std::vector<std::string>{
                  "You need to select some data before using the Histogram Chart",
                  "You need to select some data before using the ScatterChart",
                  "You need to select some data before using the MultiChart",
                  "To use this function - 1) open a portfolio and 2) select data"}));
    dialogs->messages.clear();

    chart->choose_select_data();
    drag(*chart, 100, 200, 300, 200);
    chart->choose_colours(green_black_scheme);
    const struct {
        void (stock_chart::*command)();
        const char* call;
        const char* caption;
    } commands[] = {
        {&stock_chart::histogram, "histogram", "Price Movements - ABC LSE"},
        {&stock_chart::scatter_chart, "scatter", "ABC LSE"},
        {&stock_chart::multi_chart, "multi", "ABC LSE"},
    };
    for (const auto& c : commands) {
        owner.calls.clear();
        (chart.get()->*c.command)();
        EXPECT_EQ(owner.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(owner.window, &chart_window) << c.call;
        EXPECT_EQ(owner.shared_selection, chart->get_selection()) << c.call;
        EXPECT_EQ(owner.caption, c.caption);
        EXPECT_EQ(owner.colours, green_black_scheme) << c.call;
    }
    EXPECT_TRUE(dialogs->messages.empty());

    // Without a portfolio the random walk says what it needs.
    owner.portfolio_open = false;
    chart->random_walk();
    EXPECT_EQ(message_texts(), std::vector<std::string>{
                                   "To use this function - 1) open a portfolio and 2) select data"});

    // The technical analysis covers the visible period at half-hour detail, for the window
    // that owns the chart.
    chart->zoom_to(preset_period::last_week);
    chart->technical_analysis();
    EXPECT_EQ(owner.calls.back(), "technical analysis");
    EXPECT_EQ(owner.window, &main_window);
    EXPECT_EQ(owner.caption, "ABC LSE");
    EXPECT_DOUBLE_EQ(owner.selection.start, chart->get_view().left());
    EXPECT_DOUBLE_EQ(owner.selection.end, chart->get_view().right());
    EXPECT_EQ(owner.selection.detail_level, "30_MINUTE");
}

TEST_F(StockChartModel, WithoutTheOwnersServicesTheCommandsSayTheyAreNotAvailable)
{
    write_two_days();
    auto share = make_share();
    stock_chart_owner without_services;  // every service the interface's default
    const auto chart = open(share.get(), &without_services);
    EXPECT_FALSE(chart->served_by_main_window());
    chart->technical_analysis();
    chart->choose_select_data();
    drag(*chart, 100, 200, 300, 200);
    // The selection stands as dragged.
    ASSERT_NE(chart->get_selection(), nullptr);
    EXPECT_EQ(chart->status_text(3), "DATA SELECTED");
    chart->histogram();
    chart->scatter_chart();
    chart->multi_chart();
    chart->random_walk();
    chart->automatic_query();  // not the main window's chart: nothing at all
    chart->option_prices();
    EXPECT_FALSE(chart->explain(chart_explanation::what_is_this).viewer);
    EXPECT_EQ(message_texts(),
              (std::vector<std::string>{
                  "Classical Technical Analysis : not available in this version",
                  "Histogram of Movements : not available in this version",
                  "Scatter Chart : not available in this version",
                  "Multi Chart : not available in this version",
                  "Random Walk : not available in this version",
                  "Option prices are not available for this stock"}));
}

TEST_F(StockChartModel, APaintDrawsFromTheChartsCopyWithoutHoldingTheShare)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    owner.main_window = &main_window;
    platform::bitmap picture(770, 507);
    platform::canvas canvas(picture);
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    const int shown = std::stoi(chart->status_text(1));

    // Capture, on a thread of its own, records a tick while the chart draws.
    bool recorded = false;
    owner.while_painting = [&] {
        recorded = std::async(std::launch::async, [&] {
                       std::unique_lock guard(*share, std::try_to_lock);
                       return guard.owns_lock() &&
                              share->add_price_point({now - clock_of(0, 5), 130, 10});
                   }).get();
    };
    EXPECT_TRUE(chart->paint(canvas, 770, 507));
    ASSERT_TRUE(recorded);
    owner.while_painting = nullptr;
    EXPECT_EQ(chart->status_text(1), std::to_string(shown));
    // The next paint reads the tick.
    EXPECT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_EQ(chart->status_text(1), std::to_string(shown + 1));
}

// Capture records a late tick and a tick of the day while the chart paints, today's end-of-day
// row ending the volume series (so that tick is late there): each holds the share for a moment,
// neither writing among the points the paint reads nor copying the series for it, and the
// paint draws the points it took while the share's figures count the ticks. The next paint
// draws both, put in place in the very blocks the chart read.
TEST_F(StockChartModel, TicksWhileTheChartPaintsWaitAsideAndThePaintKeepsItsPoints)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    owner.main_window = &main_window;
    {
        std::lock_guard guard(*share);
        for (int i = 0; i < 5; ++i)
            share->add_price_point({now - clock_of(0, 30 - i), 130.0 + i, 10});
    }
    ASSERT_TRUE(share->edit_series([&](series_editor& edited) {
        edited.changing(equity::series_kind::volume).emplace_back(today + clock_of(19, 12), 5000);
    }));
    platform::bitmap picture(770, 507);
    platform::canvas canvas(picture);
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    const int shown = std::stoi(chart->status_text(1));
    const vector2D* prices = nullptr;
    const vector2D* volumes = nullptr;
    std::size_t price_count = 0;
    std::size_t volume_count = 0;
    {
        std::lock_guard guard(*share);
        prices = share->get_price_series().data();
        volumes = share->get_volume_series().data();
        price_count = share->get_price_series().size();
        volume_count = share->get_volume_series().size();
    }

    struct during_paint {
        bool recorded = false;
        bool counted = false;
    };
    during_paint seen;
    owner.while_painting = [&] {
        seen = std::async(std::launch::async, [&] {
                   during_paint at;
                   std::unique_lock guard(*share, std::try_to_lock);
                   if (!guard.owns_lock())
                       return at;
                   at.recorded = share->add_price_point({now - clock_of(0, 27, 30), 125, 10}) &&
                                 share->add_price_point({now - clock_of(0, 10), 140, 10});
                   at.counted = share->get_price_count() == static_cast<int>(price_count) + 2 &&
                                share->get_last_price() == 140;
                   return at;
               }).get();
    };
    EXPECT_TRUE(chart->paint(canvas, 770, 507));
    owner.while_painting = nullptr;
    ASSERT_TRUE(seen.recorded);
    EXPECT_TRUE(seen.counted);
    EXPECT_EQ(chart->status_text(1), std::to_string(shown));
    // The next paint draws both ticks, put in place in the blocks the chart read.
    EXPECT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_EQ(chart->status_text(1), std::to_string(shown + 2));
    std::lock_guard guard(*share);
    const time_series& held = share->get_price_series();
    EXPECT_EQ(held.data(), prices) << "the prices were copied for a tick";
    EXPECT_EQ(held.size(), price_count + 2);
    EXPECT_TRUE(std::is_sorted(held.begin(), held.end()));
    const time_series& held_volumes = share->get_volume_series();
    EXPECT_EQ(held_volumes.data(), volumes) << "the volumes were copied for a tick";
    EXPECT_EQ(held_volumes.size(), volume_count + 2);
    EXPECT_EQ(held_volumes.back(), vector2D(today + clock_of(19, 12), 5000));
}

// A chart opening on a share that holds a long history measures it from its views, without
// the share's lock, which capture waits for: the lock is held for less than a look over the
// history takes.
TEST_F(StockChartModel, OpeningOnALongHistoryHoldsTheShareForAMoment)
{
    constexpr std::size_t points = 3'000'000;
    auto share = make_share<equity_test::timed_share>();
    {
        series_edit edit(*share);
        time_series history;
        history.reserve(points);
        for (std::size_t i = 0; i < points; ++i)
            history.emplace_back(now - static_cast<double>(points - i) * ONE_SECOND,
                                 100 + static_cast<double>(i % 977) * 0.01);
        edit->replace_series(equity::series_kind::price, std::move(history));
    }
    // A time-series file the size of a long history: the chart loads it as a job, not begun here.
    const std::string file = share->get_archive_folder() + time_series_file_name("ABC", "LSE");
    std::filesystem::create_directories(share->get_archive_folder());
    std::ofstream(file).put('\n');
    std::filesystem::resize_file(file, chart_background_load_bytes);

    const time_series& held = share->get_price_series();
    rectangle measured;
    const auto look = equity_test::shortest_of(3, [&] { measured = time_series::get_extent(held); });
    auto hold = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        share->reset_hold();
        stock_chart chart(share.get(), &owner, context());
        hold = std::min(hold, share->longest_hold());
        EXPECT_LE(chart.get_view().left(), measured.right());
    }
    EXPECT_LT(hold * 4, look);
}

// With a chart of a long share open, capture's ticks hold the share for a moment, not the time
// a copy of the history takes: in order while today's end-of-day row ends the volume series
// (its volume at 19:12, so every tick of the day is late there), and late in both series. The
// chart draws each at its next paint.
TEST_F(StockChartModel, TicksBesideAChartOfALongShareHoldItForAMoment)
{
    constexpr std::size_t points = 3'000'000;
    auto share = make_share<equity_test::timed_share>();
    {
        series_edit edit(*share);
        time_series prices;
        time_series volumes;
        prices.reserve(points);
        volumes.reserve(points + 1);
        for (std::size_t i = 0; i < points; ++i) {
            const double time = today - static_cast<double>(points - i) * ONE_SECOND;
            prices.emplace_back(time, 100 + static_cast<double>(i % 977) * 0.01);
            volumes.emplace_back(time, 100);
        }
        volumes.emplace_back(today + clock_of(19, 12), 5000);
        edit->replace_series(equity::series_kind::price, std::move(prices));
        edit->replace_series(equity::series_kind::volume, std::move(volumes));
    }
    // A time-series file the size of a long history: the chart loads it as a job, not begun here.
    const std::string file = share->get_archive_folder() + time_series_file_name("ABC", "LSE");
    std::filesystem::create_directories(share->get_archive_folder());
    std::ofstream(file).put('\n');
    std::filesystem::resize_file(file, chart_background_load_bytes);
    const time_series history = share->get_volume_series();
    time_series copied;
    const auto copy = equity_test::shortest_of(3, [&] { copied = history; });
    ASSERT_EQ(copied.size(), history.size());

    const auto chart = open(share.get(), &owner);
    platform::bitmap picture(770, 507);
    platform::canvas canvas(picture);
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    // Capture, on a thread of its own; the chart paints after each tick.
    const auto hold_of = [&](platform::TDateTime time, double price) {
        share->reset_hold();
        EXPECT_TRUE(std::async(std::launch::async, [&] {
                        std::lock_guard guard(*share);
                        return share->add_price_point({time, price, 10});
                    }).get());
        const auto hold = share->longest_hold();
        EXPECT_TRUE(chart->paint(canvas, 770, 507));
        return hold;
    };
    hold_of(now - clock_of(0, 30), 130);  // the day's first tick reads the day's file
    auto in_order = std::chrono::steady_clock::duration::max();
    auto late = in_order;
    for (int i = 0; i < 3; ++i) {
        in_order = std::min(in_order, hold_of(now - clock_of(0, 20 - i), 131 + i));
        late = std::min(late, hold_of(now - clock_of(0, 25 - i), 121 + i));
    }
    EXPECT_LT(in_order * 4, copy);
    EXPECT_LT(late * 4, copy);
    EXPECT_LT(in_order, std::chrono::milliseconds(1));
    EXPECT_LT(late, std::chrono::milliseconds(1));
    {
        std::lock_guard guard(*share);
        const time_series& volumes = share->get_volume_series();
        EXPECT_EQ(volumes.size(), points + 8);
        EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
        EXPECT_EQ(volumes.back(), vector2D(today + clock_of(19, 12), 5000));
    }
}

// What the chart paints, drawn afresh from the share's series point by point (the full paint),
// with the frame the chart's paint adds.
QImage full_paint(stock_chart& chart, equity& share, int width, int height)
{
    platform::bitmap picture(width, height);
    {
        platform::canvas canvas(picture);
        series_views read;
        {
            std::lock_guard guard(share);
            read = share.views();
        }
        stock_chart_series series{read.price.points(), read.open.points(), read.high.points(),
                                  read.low.points(), read.close.points()};
        series.every_point = true;
        render_stock_chart(canvas, chart.scene(platform::Now()), series);
        canvas.set_brush_colour(chart.get_colours().frame_colour);
        canvas.frame_rect(0, 0, to_pixel(width - chart.get_right_margin()),
                          to_pixel(height - chart.get_bottom_margin()));
    }
    return picture.image();
}

// The chart draws its price line from a summary of the share's prices that it keeps as ticks
// arrive: a tick in order is summarised alone; a late tick put among the points, a point put
// mid-series by an edit, and the series replaced whole by a data command (Load All, a filter)
// are summarised afresh. Each paint is the full paint, pixel for pixel, in every drawing, and
// reads what the window shows.
TEST_F(StockChartModel, ThePriceLineIsDrawnFromASummaryKeptAsTicksArrive)
{
    write_two_days();
    constexpr std::size_t points = 200'000;
    auto share = make_share();
    {
        series_edit edit(*share);
        time_series history;
        history.reserve(points);
        // About 110, within the 5 % the view below shows about the latest price.
        for (std::size_t i = 0; i < points; ++i) {
            const double price = 110 + 4 * std::sin(static_cast<double>(i) * 0.0007) +
                                 static_cast<double>(i * 7919 % 13) * 0.05 - 0.3;
            const double time =
                now - clock_of(1, 0) - static_cast<double>(points - i) * ONE_SECOND;
            history.emplace_back(time, price);
        }
        edit->replace_series(equity::series_kind::price, std::move(history));
    }
    // A time-series file the size of a long history: the chart opens on what the share holds.
    const std::string file = share->get_archive_folder() + time_series_file_name("ABC", "LSE");
    std::filesystem::create_directories(share->get_archive_folder());
    std::ofstream(file).put('\n');
    std::filesystem::resize_file(file, chart_background_load_bytes);
    const auto chart = open(share.get(), &owner);
    chart->set_view_window(now - 2.5, now + clock_of(0, 10));
    platform::bitmap picture(770, 507);
    platform::canvas canvas(picture);
    const auto expect_full_paint = [&](const std::string& when) {
        for (const std::uint8_t algorithm : {drawing_simple, drawing_sampling, drawing_crosses}) {
            for (const bool box : {true, false}) {
                chart->set_drawing_algorithm(algorithm);
                chart->set_box_style(box);
                ASSERT_TRUE(chart->paint(canvas, 770, 507));
                EXPECT_TRUE(picture.image() == full_paint(*chart, *share, 770, 507))
                    << when << " algorithm " << int(algorithm) << " box " << box;
                const line_reading& read = chart->price_line_read();
                const std::size_t per_column = algorithm == drawing_crosses ? 1000 : 400;
                EXPECT_LE(read.points, per_column * std::max<std::size_t>(read.columns, 1))
                    << when;
            }
        }
        chart->set_drawing_algorithm(drawing_sampling);
        chart->set_box_style(true);
    };
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_TRUE(chart->price_summary().last_afresh());
    EXPECT_EQ(chart->price_summary().last_read(), points);
    expect_full_paint("opened");
    // Paints with nothing new read nothing of the series for the summary.
    EXPECT_FALSE(chart->price_summary().last_afresh());
    EXPECT_EQ(chart->price_summary().last_read(), 0u);
    const int shown = std::stoi(chart->status_text(1));
    EXPECT_GT(shown, 100000);

    // Ticks in order: only they are summarised (once the share's block has room for them: the
    // series put in place above has none, and the first tick grows it).
    for (int i = 0; i < 3; ++i) {
        {
            std::lock_guard guard(*share);
            ASSERT_TRUE(share->add_price_point({now - clock_of(0, 30 - i), 113.0 - 3 * i, 10}));
        }
        ASSERT_TRUE(chart->paint(canvas, 770, 507));
        if (i > 0) {
            EXPECT_FALSE(chart->price_summary().last_afresh());
            EXPECT_LE(chart->price_summary().last_read(), series_summary::leaf_points);
        }
        expect_full_paint("in order " + std::to_string(i));
    }
    EXPECT_EQ(std::stoi(chart->status_text(1)), shown + 3);

    // A minute of ticks a second apart, then one late, below them and a minute behind the
    // last: put among the points, whole blocks of the summary before the end.
    for (int i = 0; i < 60; ++i) {
        std::lock_guard guard(*share);
        ASSERT_TRUE(share->add_price_point({now - clock_of(0, 27) + i * ONE_SECOND, 109, 10}));
    }
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_FALSE(chart->price_summary().last_afresh());
    {
        std::lock_guard guard(*share);
        ASSERT_TRUE(share->add_price_point({now - clock_of(0, 27) + 2.5 * ONE_SECOND, 105, 10}));
    }
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_TRUE(chart->price_summary().last_afresh());
    expect_full_paint("late");
    EXPECT_EQ(std::stoi(chart->status_text(1)), shown + 64);

    // A point put mid-series by an edit of the series, above the line.
    ASSERT_TRUE(share->edit_series([&](series_editor& edited) {
        time_series& prices = edited.changing(equity::series_kind::price);
        const vector2D spike{now - 1.2, 115};
        prices.insert(std::upper_bound(prices.begin(), prices.end(), spike), spike);
    }));
    expect_full_paint("edited mid-series");
    // Then a tick in order again: summarised alone.
    {
        std::lock_guard guard(*share);
        ASSERT_TRUE(share->add_price_point({now - clock_of(0, 10), 111, 10}));
    }
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_FALSE(chart->price_summary().last_afresh());
    EXPECT_LE(chart->price_summary().last_read(), series_summary::leaf_points);
    expect_full_paint("in order after the edit");

    // Load All: the series replaced whole by what the share's files hold.
    std::filesystem::remove(file);
    ASSERT_TRUE(chart->data()->load_all());
    ASSERT_TRUE(test_support::run_events_until([&] { return !chart->data()->busy(); }));
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_TRUE(chart->price_summary().last_afresh());
    EXPECT_LT(std::stoi(chart->status_text(1)), 2000);
    chart->reset_view();
    expect_full_paint("after Load All");

    // A filter: the prices above 110 deleted from the two days.
    ASSERT_TRUE(chart->data()->make_deletions(true, 110, today - 3, now));
    ASSERT_TRUE(test_support::run_events_until([&] { return !chart->data()->busy(); }));
    ASSERT_TRUE(chart->paint(canvas, 770, 507));
    EXPECT_TRUE(chart->price_summary().last_afresh());
    expect_full_paint("after the deletions");
}

TEST_F(StockChartModel, MainWindowServicesOnlyForTheMainWindowsCharts)
{
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    chart->automatic_query();
    chart->option_prices();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(message_texts(),
              std::vector<std::string>{"Option prices are not available for this stock"});
    dialogs->messages.clear();

    owner.main_window = &main_window;
    EXPECT_TRUE(chart->served_by_main_window());
    chart->automatic_query();
    chart->option_prices();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"search Abc Plc 2", "option page"}));
    EXPECT_EQ(owner.option_request.symbol, "ABC");
    EXPECT_EQ(owner.option_request.market, "LSE");
    EXPECT_EQ(owner.option_request.subgroup, "FTSE_100");
    EXPECT_EQ(owner.option_request.region, "UK");
    EXPECT_TRUE(dialogs->messages.empty());
    owner.option_page_found = false;
    chart->option_prices();
    chart->cfd_page();
    chart->spread_bet_page();
    EXPECT_EQ(message_texts(),
              (std::vector<std::string>{"Option prices are not available for this stock",
                                        "CFDs are not available for this stock",
                                        "SpreadBets are not available for this stock"}));
    // A window owned by another window is not the main window's, whoever serves it.
    QObject other_window;
    chart->set_window(&other_window);
    EXPECT_FALSE(chart->served_by_main_window());
}

TEST_F(StockChartModel, ExplanationsOpenInTheOwnersTextViewer)
{
    install.write_file("doc/what_is/chart_whatis.txt", "The chart of a share.\n");
    install.write_file("benchmark.info", "<benchmark> 42 </benchmark>\n");
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    QObject viewer;
    owner.viewer = &viewer;

    const opened_text_view what = chart->explain(chart_explanation::what_is_this);
    EXPECT_EQ(what.viewer, &viewer);
    EXPECT_EQ(owner.window, &chart_window);
    EXPECT_EQ(owner.text, "The chart of a share.\n");
    EXPECT_EQ(what.width, 340);
    EXPECT_EQ(what.height, 220);
    EXPECT_EQ(what.place, text_view_place::top_left);

    const opened_text_view bench = chart->explain(chart_explanation::benchmark);
    EXPECT_EQ(owner.text, "<benchmark> 42 </benchmark>\n");
    EXPECT_EQ(bench.place, text_view_place::right_middle);

    // No document, no viewer.
    EXPECT_EQ(chart->explain(chart_explanation::how_to_use).viewer, nullptr);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"text view Stock Chart",
                                                     "text view Performance"}));
}

TEST_F(StockChartModel, ProbabilityDisplaysFollowTheirMarks)
{
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    // A fresh chart has the heatmap marked but not shown; a click shows what the marks say.
    EXPECT_TRUE(chart->heatmap_chosen());
    EXPECT_FALSE(chart->get_show_heatmap());
    chart->click();
    EXPECT_TRUE(chart->get_show_heatmap() && chart->get_show_iso_contours());

    chart->toggle_alarm_regions();
    EXPECT_TRUE(chart->alarm_regions());
    EXPECT_FALSE(chart->iso_contours_chosen() || chart->heatmap_chosen());
    EXPECT_FALSE(chart->get_show_iso_contours() || chart->get_show_heatmap());
    chart->toggle_heatmap();
    EXPECT_TRUE(chart->get_show_heatmap());
    EXPECT_FALSE(chart->alarm_regions());
    chart->toggle_alarm_regions();
    chart->toggle_alarm_regions();  // off again: the others stay off
    EXPECT_FALSE(chart->iso_contours_chosen() || chart->heatmap_chosen());

    chart->toggle_iso_contours();
    chart->mouse_press(false, 10, 10);
    EXPECT_FALSE(chart->get_show_iso_contours());
    chart->mouse_release(false, 10, 10);
    EXPECT_TRUE(chart->get_show_iso_contours());
}

TEST_F(StockChartModel, TheSceneIsTheChartsState)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    chart->choose_colours(funky_scheme);
    chart->set_drawing_algorithm(drawing_crosses);
    chart->set_box_style(false);
    chart->toggle_percentage_axis();
    chart->toggle_expiry_dates();
    chart->mouse_press(true, 50, 60);
    chart->mouse_move(false, 70, 80);
    const stock_chart_scene scene = chart->scene(now);
    EXPECT_EQ(scene.client_width, 770);
    EXPECT_EQ(scene.client_height, 507);
    EXPECT_EQ(scene.bottom_margin, 20);
    expect_same_frame(scene.view, chart->get_view());
    EXPECT_EQ(scene.colours, funky_scheme);
    EXPECT_EQ(scene.drawing_algorithm, drawing_crosses);
    EXPECT_FALSE(scene.box_style);
    EXPECT_TRUE(scene.percentage_axis && scene.show_expiry_dates);
    EXPECT_EQ(scene.press_point, point_at(*chart, 50, 60));
    EXPECT_EQ(scene.cursor_point, point_at(*chart, 70, 80));
    EXPECT_EQ(scene.caption, "ABC LSE");
    EXPECT_EQ(scene.region, market_region::uk);
    EXPECT_DOUBLE_EQ(scene.now, now);
    EXPECT_FALSE(scene.overlays);  // not the main window's chart
    // The labels follow the program's region, not the share's, from the next paint on.
    context().set_region(market_region::us);
    EXPECT_EQ(chart->scene(now).region, market_region::us);

    // Painted, the point count goes to the second status panel.
    platform::bitmap picture(770, 487);
    {
        platform::canvas canvas(picture);
        chart->paint(canvas, 770, 507);
    }
    EXPECT_GT(chart->get_points_in_view(), 900);
    EXPECT_EQ(chart->status_text(1), std::to_string(chart->get_points_in_view()));

    // The main window's chart asks for the overlays over views wider than half a day; an
    // analyser that fails is left out.
    owner.main_window = &main_window;
    owner.overlays_fail = true;
    chart->toggle_trading_time_only();
    EXPECT_EQ(chart->picture(770, 507)->width(), 770);
    ASSERT_EQ(owner.overlays.size(), 1u);
    EXPECT_EQ(owner.overlays[0].key, "ABC.LSE");
    EXPECT_EQ(owner.overlays[0].contour_colour, funky_scheme.frame_colour);
    EXPECT_FALSE(owner.overlays[0].trading_time_only);
    chart->zoom_to(preset_period::today);
    chart->picture(770, 507);
    EXPECT_EQ(owner.overlays.size(), 1u);
}

TEST_F(StockChartModel, ZoomTodayJustAfterMidnightNamesToday)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    now = today + clock_of(0, 20);  // Wednesday 13 March, 00:20
    chart->zoom_to(preset_period::today);
    ASSERT_LT(chart->get_view().left(), today);  // the view begins on Tuesday evening

    // The corner of the picture against the date written alone on the background.
    const stock_chart_scene scene = chart->scene(platform::Now());
    platform::bitmap picture(770, 487);
    {
        platform::canvas canvas(picture);
        render_stock_chart(canvas, scene, {});
    }
    const auto corner_reads = [&](const std::string& date) {
        platform::bitmap reference(770, 487);
        reference.fill(scene.colours.background_colour);
        platform::canvas c(reference);
        c.set_brush_style(platform::brush_style::clear);
        c.set_font_colour(scene.colours.text_colour);
        c.text_out(20, 20, date);
        const int right = 20 + c.text_width(date);
        const int bottom = 20 + c.text_height(date);
        for (int y = 20; y < bottom; ++y)
            for (int x = 20; x < right; ++x)
                if (picture.pixel(x, y) != reference.pixel(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(corner_reads("13 Mar 2024"));
    EXPECT_FALSE(corner_reads("12 Mar 2024"));
}

TEST_F(StockChartModel, ClosingLetsTheShareGo)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    chart->choose_select_data();
    drag(*chart, 100, 200, 300, 200);
    chart->click();
    chart->close();
    EXPECT_FALSE(chart->is_open());
    EXPECT_EQ(chart->get_selection(), nullptr);
    EXPECT_FALSE(chart->get_show_iso_contours() || chart->get_show_heatmap());
    {
        std::lock_guard guard(*share);
        // The latest price, then the day files of the last three days.
        EXPECT_EQ(share->get_price_count(), 1 + 962);
    }
    // Afterwards a paint draws the background and the frame only; commands do nothing.
    platform::bitmap picture(770, 487);
    platform::canvas canvas(picture);
    chart->paint(canvas, 770, 507);
    EXPECT_EQ(picture.pixel(100, 100), red_blue_scheme.background_colour);
    EXPECT_EQ(picture.pixel(0, 100), red_blue_scheme.frame_colour);
    chart->cfd_page();
    chart->reset_view();
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(StockChartModel, AxisArithmeticOverTheView)
{
    write_two_days();
    auto share = make_share();
    const auto chart = open(share.get(), &owner);
    // The fitted view: from 07:24 two days ago to 16:31 today, prices 99 to 121.
    EXPECT_NEAR(chart->view_width(), 2.38, 0.01);
    EXPECT_DOUBLE_EQ(chart->time_step(), ONE_DAY);
    EXPECT_DOUBLE_EQ(chart->first_time_tick(), today - 1);
    EXPECT_DOUBLE_EQ(chart->next_time_tick(ONE_DAY, today - 2), today - 1);
    EXPECT_DOUBLE_EQ(chart->price_step(), 10);
    EXPECT_DOUBLE_EQ(chart->first_price_tick(), 100);
    chart->zoom_to(preset_period::today);
    EXPECT_DOUBLE_EQ(chart->time_step(), ONE_HOUR);
    EXPECT_GT(chart->gap_pixels(), 0);
}

} // namespace
