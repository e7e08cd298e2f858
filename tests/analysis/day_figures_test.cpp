// Every figure of a share's day follows one rule of which prices it is made of: the movers,
// the last price (the portfolio's valuation and closes), the end-of-day row made of the day's
// ticks, the technical chart's daily bar and the prices selected for an analysis; and the
// charts draw a day as its figures take its end-of-day row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/cta_chart.h"
#include "archive/day_file.h"
#include "archive/day_row.h"
#include "archive/eod_file.h"
#include "archive/simulated_ticks_file.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "charts/multi_chart.h"
#include "charts/scatter_chart.h"
#include "equity/data_selection.h"
#include "equity/equity_fixture.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "equity/share_prices.h"
#include "platform/folders.h"

namespace {

using equity_test::clock_of;

constexpr double no_figure = std::numeric_limits<double>::quiet_NaN();

class DayFigures : public equity_test::archive_fixture {
protected:
    void SetUp() override
    {
        archive_fixture::SetUp();
        list_abc();
    }

    // The share as a chart reads it: its end-of-day file, the days around today and its
    // time-series file.
    std::unique_ptr<equity> loaded_share()
    {
        auto share = make_share();
        series_edit edit(*share);
        load_period(*edit, today - 1, today + 1);
        load_time_series(*edit);
        return share;
    }

    void write_eod_rows(const std::string& rows)
    {
        ASSERT_TRUE(platform::force_folders(share_folder()));
        std::ofstream eod(share_folder() + "ABC.eod");
        eod << write_eod_header("ABC", "LSE") << rows;
    }

    // Today's row of the end-of-day file, as the share reads it back.
    std::optional<std::vector<double>> todays_eod_row() const
    {
        time_series price, open, high, low, close, volume;
        read_eod_rows(share_folder() + "ABC.eod", {price, open, high, low, close, volume});
        for (std::size_t i = 0; i < open.size(); ++i)
            if (open[i].x == today)
                return std::vector<double>{open[i].y, high[i].y, low[i].y, close[i].y};
        return std::nullopt;
    }

    struct figure {
        const char* what;
        double value;
    };

    // Today's figures of the share, each as the user meets it.
    std::vector<figure> todays_figures(equity& share)
    {
        std::vector<figure> figures;
        {
            std::lock_guard hold(share);
            double movers_last = no_figure;
            const double move = day_change_percent(share, today, &movers_last);
            figures.push_back({"the movers' move", move});
            figures.push_back({"the movers' last price", movers_last});
            figures.push_back({"the last price (valuation, closes)", share.get_last_price()});
        }
        const data_selection selection(today - 1, today + 1, "30_MINUTE", &share,
                                       market_region::uk);
        const std::unique_ptr<time_series> selected = selection.load_figure_series();
        const auto first_today = std::lower_bound(selected->begin(), selected->end(),
                                                  vector2D(today, -INFINITY));
        figures.push_back({"Select Price Data's first price of today",
                           first_today == selected->end() ? no_figure : first_today->y});
        double lowest = no_figure;
        double highest = no_figure;
        for (auto p = first_today; p != selected->end(); ++p) {
            lowest = std::isnan(lowest) ? p->y : std::min(lowest, p->y);
            highest = std::isnan(highest) ? p->y : std::max(highest, p->y);
        }
        figures.push_back({"Select Price Data's lowest price of today", lowest});
        figures.push_back({"Select Price Data's highest price of today", highest});
        const cta_chart chart(selection);
        const auto bar = [&](const time_series& bars) {
            const auto at = std::find_if(bars.begin(), bars.end(),
                                         [&](const vector2D& p) { return p.x == today; });
            return at == bars.end() ? no_figure : at->y;
        };
        figures.push_back({"the daily bar's high", bar(chart.high_series())});
        figures.push_back({"the daily bar's close", bar(chart.close_series())});
        const std::optional<day_row> row = day_row_of_file(install.path(day_file(today)));
        figures.push_back({"the day row's open", row ? row->open : no_figure});
        figures.push_back({"the day row's close", row ? row->close : no_figure});
        return figures;
    }

    // The demo alone prices ABC from 10:53 and Update End-of-Day writes its row of today
    // (4444.37 to 4505.96, after yesterday's imported row of 4400); then a market prices it at
    // `real` at 12:45, 14:45 and 17:45. The clock stands at 18:00.
    static constexpr double real = 4401.50;
    std::unique_ptr<equity> priced_by_demo_then_market()
    {
        write_eod_rows(std::to_string(static_cast<int>(today - 1)) +
                       " 4400 4460 4390 4400 5000 \n");
        now = today + clock_of(11, 21);
        auto share = make_share();
        const auto offer = [&](double time, double price, price_origin origin) {
            std::lock_guard hold(*share);
            EXPECT_EQ(share->offer_price(today + time, price, -1, origin), tick_outcome::fresh);
        };
        for (const auto& [time, price] :
             {std::pair{clock_of(10, 53), 4444.37}, {clock_of(11, 0), 4512.91},
              {clock_of(11, 10), 4439.14}, {clock_of(11, 20), 4505.96}})
            offer(time, price, price_origin::simulated);
        EXPECT_GT(update_visible_end_of_day(*share, today - 1, today + 1), 0);
        EXPECT_EQ(todays_eod_row(), (std::vector<double>{4444.37, 4512.91, 4439.14, 4505.96}))
            << "a day the demo alone priced keeps its row";
        now = today + clock_of(18, 0);
        for (const int hour : {12, 14, 17})
            offer(clock_of(hour, 45), real, price_origin::real);
        return share;
    }

    static void expect_figures(const std::vector<figure>& figures,
                               const std::vector<double>& expected)
    {
        ASSERT_EQ(figures.size(), expected.size());
        for (std::size_t i = 0; i < figures.size(); ++i)
            EXPECT_NEAR(figures[i].value, expected[i], 1e-9) << figures[i].what;
    }
};

// The demo alone prices ABC from 10:53 and Update End-of-Day writes its row of today; then a
// market prices it at 4401.50 the rest of the day. The demo's row gives way in every figure,
// in the run and after a restart, and the next write of the row makes it of the market's
// prices. A row the demo did not make (one imported before the day's ticks) still counts.
TEST_F(DayFigures, ARowTheDemoMadeGivesWayOnceAMarketPricesItsDay)
{
    const std::vector<double> market_alone = {0.0,  real, real, real, real, real,
                                              real, real, real, real};
    auto share = priced_by_demo_then_market();
    {
        SCOPED_TRACE("in the run");
        expect_figures(todays_figures(*share), market_alone);
    }
    {
        SCOPED_TRACE("after a restart");
        auto again = loaded_share();
        expect_figures(todays_figures(*again), market_alone);
        ASSERT_GT(update_visible_end_of_day(*again, today - 1, today + 1), 0);
        EXPECT_EQ(todays_eod_row(), (std::vector<double>{real, real, real, real}));
    }

    // An imported row of today opening at 4390: the movers measure from its open.
    write_eod_rows(std::to_string(static_cast<int>(today - 1)) + " 4400 4460 4390 4400 5000 \n" +
                   std::to_string(static_cast<int>(today)) + " 4390 4402 4385 4401.5 9000 \n");
    auto imported = loaded_share();
    std::lock_guard hold(*imported);
    EXPECT_NEAR(get_day_change_percent(*imported), 100.0 * (real - 4390) / 4390, 1e-9);
}

// The charts of two shares over yesterday and today, once a market has priced today after the
// demo's row of it: the multi chart draws every price, as the stock chart does, the demo's
// ticks among them, but today's row at the market's open; the scatter chart's changes are
// those of the day's figures, so it shows no move between the demo's prices and the market's
// (the demo's ticks swing by up to 1.6 %, the market's open lies 0.03 % above yesterday's).
TEST_F(DayFigures, TheChartsOfTwoSharesDrawADayAMarketPricedOfItsPrices)
{
    auto share = priced_by_demo_then_market();
    const data_selection selection(today - 1, today + 1, "30_MINUTE", share.get(),
                                   market_region::uk);
    const auto second = [&] { return std::make_unique<data_selection>(selection); };

    const multi_chart multi(selection, second(), {});
    ASSERT_FALSE(multi.failed());
    std::vector<vector2D> drawn_today;
    for (const vector2D& p : *multi.first_series())
        if (std::floor(p.x) == today)
            drawn_today.push_back(p);
    const std::vector<vector2D> expected = {
        {today + eod_price_offset, real},       {today + clock_of(10, 53), 4444.37},
        {today + clock_of(11, 0), 4512.91},     {today + clock_of(11, 10), 4439.14},
        {today + clock_of(11, 20), 4505.96},    {today + clock_of(12, 45), real},
        {today + clock_of(14, 45), real},       {today + clock_of(17, 45), real}};
    ASSERT_EQ(drawn_today.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(drawn_today[i].x, expected[i].x, 1e-6) << i;
        EXPECT_EQ(drawn_today[i].y, expected[i].y) << i;
    }

    const scatter_chart scatter(selection, second(), {});
    ASSERT_FALSE(scatter.failed());
    const double opening_move = 100.0 * (real - 4400) / 4400;
    EXPECT_NEAR(scatter.data_frame().left(), 0.0, 1e-9);
    EXPECT_NEAR(scatter.data_frame().right(), opening_move, 1e-9);
}

// A day with the demo's ticks of 300 and a market's tick of price 0, which a quote table could
// give and an earlier version took and kept in the share's time-series file: 0 is no price,
// so the market has not priced the day and every figure is made of the demo's 300.
TEST_F(DayFigures, APriceOfZeroIsNoPriceInAnyFigure)
{
    write_eod_rows(std::to_string(static_cast<int>(today - 1)) + " 290 295 285 290 5000 \n");
    const std::vector<vector2D> ticks = {
        {today + clock_of(10, 0), 300}, {today + clock_of(10, 1), 0}, {today + clock_of(17, 15), 300}};
    std::string rows;
    for (const vector2D& tick : ticks)
        append_day_file_row(rows, tick.x, tick.y, -1);
    ASSERT_TRUE(append_day_file_rows(install.path(day_file(today)), "ABC", "LSE", rows));
    ASSERT_TRUE(write_time_series_file(share_folder() + time_series_file_name("ABC", "LSE"), ticks));
    ASSERT_TRUE(append_simulated_ticks(share_folder() + simulated_ticks_file_name("ABC", today),
                                       {ticks[0], ticks[2]}));
    now = today + clock_of(17, 30);
    auto share = loaded_share();
    expect_figures(todays_figures(*share),
                   {0.0, 300, 300, 300, 300, 300, 300, 300, 300, 300});
}

} // namespace
