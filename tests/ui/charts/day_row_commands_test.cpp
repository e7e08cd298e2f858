// The rows the program makes of a day's ticks, through the windows that make them: the stock
// chart's Display > Update End-of-Day, Data Utilities > Data Integrity > Update, and Load All,
// whose end-of-day points stand on those rows. A day a market priced is made of the market's
// ticks alone, the demo's simulated ones of that day passed over; a day the demo alone priced
// keeps its ticks. A file whose new text could not take its place is never counted as written,
// by these and by the commands that rewrite several day files at once. The stock chart draws a
// row the demo made of a day a market priced since as the row the day's ticks make.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <cmath>
#include <mutex>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive/simulated_ticks_file.h"
#include "archive/time_series_file.h"
#include "chart_fixture.h"
#include "charts/stock_chart_data.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "support/event_wait.h"
#include "ui/archive/data_utility_window.h"
#include "ui/charts/delete_data_form.h"
#include "ui/charts/stock_chart_menu_items.h"

namespace {

using namespace stock_chart_item;
using chart_test::answer_next_dialog;
using chart_test::chart_fixture;
using chart_test::message_texts;
using ::testing::HasSubstr;

class DayRowCommands : public chart_fixture {
protected:
    platform::TDateTime monday = today - 2;
    platform::TDateTime tuesday = today - 1;

    static double at(platform::TDateTime day, int minutes) { return day + minutes / 1440.0; }

    // One day file of ticks (time, price, volume), the demo's among them named in the day's
    // marks beside it.
    void write_day(platform::TDateTime day, const std::vector<std::array<double, 3>>& real,
                   const std::vector<std::array<double, 3>>& simulated)
    {
        std::string rows;
        std::vector<vector2D> marks;
        for (const auto& [t, p, v] : simulated) {
            append_day_file_row(rows, t, p, v);
            marks.emplace_back(t, p);
        }
        for (const auto& [t, p, v] : real)
            append_day_file_row(rows, t, p, v);
        install.write_file("data_archive/LSE/FTSE_100/ABC/" + intraday_file_name("ABC", day),
                           intraday_header("ABC", "LSE") + rows);
        if (!marks.empty()) {
            ASSERT_TRUE(append_simulated_ticks(
                share_folder() + simulated_ticks_file_name("ABC", day), marks));
        }
    }

    // Today: 45 DEMO ticks from 02:55 (324.49 first, 325.8 the highest), then 14 ticks of a
    // web page from 08:00 (open 314.80, high 318.13, low 300.00, close 301.12). Tuesday: the
    // DEMO's ticks alone. Monday: a market's ticks alone, without marks.
    void write_days()
    {
        std::vector<std::array<double, 3>> demo;
        for (int i = 0; i < 45; ++i)
            demo.push_back(
                {at(today, 175 + i), i == 0 ? 324.49 : i == 20 ? 325.8 : 320.0 + i % 5, -1});
        const double web[14] = {314.80, 316.2, 318.13, 317.5, 312.0, 309.4, 305.0,
                                300.00, 302.5, 303.1, 304.0, 302.2, 301.9, 301.12};
        std::vector<std::array<double, 3>> real;
        for (int i = 0; i < 14; ++i)
            real.push_back({at(today, 480 + 15 * i), web[i], 500.0 + 50 * i});
        real.back()[2] = 1000;
        write_day(today, real, demo);
        write_day(tuesday, {},
                  {{at(tuesday, 600), 330.5, -1}, {at(tuesday, 610), 333.25, -1},
                   {at(tuesday, 620), 329, -1}, {at(tuesday, 630), 331, -1}});
        write_day(monday, {{at(monday, 600), 310, 100}, {at(monday, 700), 312, 200},
                           {at(monday, 800), 309.5, 300}},
                  {});
        write_eod_file({});
    }

    std::string eod_path() const { return share_folder() + eod_file_name("ABC"); }
    std::string eod_rows() const
    {
        // The rows after the four header lines.
        const std::string text = install.read_file("data_archive/LSE/FTSE_100/ABC/ABC.eod");
        std::size_t at = 0;
        for (int line = 0; line < 4 && at != std::string::npos; ++line)
            at = text.find('\n', at) + 1;
        return text.substr(at);
    }
    std::string expected_rows() const
    {
        return platform::format_g12(monday) + " 310 312 309.5 309.5 300 \n" +
               platform::format_g12(tuesday) + " 330.5 333.25 329 331 -1 \n" +
               platform::format_g12(today) + " 314.8 318.13 300 301.12 1000 \n";
    }

    bool wait_idle(TStockChart* chart)
    {
        return test_support::run_events_until([chart] {
            return !chart->core().data()->busy() && chart->data_progress() == nullptr;
        });
    }

    // The stock chart's Display > Update End-of-Day over Monday to now; what it said.
    std::string chart_update(equity& share)
    {
        QPointer<TStockChart> chart = open_chart(&share);
        chart->SetViewWindow(monday + 9.0 / 24, now);
        const std::size_t told = message_texts(*dialogs).size();
        chart->menu_item(UpdateEODMI)->trigger();
        EXPECT_TRUE(wait_idle(chart));
        const auto said = message_texts(*dialogs);
        chart->close();
        return said.size() > told ? said.back() : std::string();
    }

    // A Data Utilities button for ABC over `days` days before today and today; its summary.
    std::string run_utility(QPushButton* TDataUtility::*button, const char* days)
    {
        QPointer<TDataUtility> window = new TDataUtility(nullptr, context());
        window->show();
        int ended = 0;
        QObject::connect(window, &TDataUtility::OperationEnded, window, [&ended] { ++ended; });
        window->SymbolEdit->setText("ABC");
        window->NumDaysEdit->setText(days);
        (window->*button)->click();
        EXPECT_TRUE(test_support::run_events_until([&] { return ended > 0; }));
        const std::string summary = window->LastSummary();
        delete window.data();
        return summary;
    }

    struct command {
        const char* name;
        std::function<std::string(equity& share)> run;
        const char* done;       // what it says when the rows are written
        const char* unwritten;  // what it says when the file could not take its place
    };
    std::vector<command> commands()
    {
        return {{"the chart's Update End-of-Day",
                 [this](equity& share) { return chart_update(share); }, "End of Day Updated : 3",
                 "Update End-of-Day : a file could not be written and keeps its prices as they "
                 "were: "},
                {"Data Utilities' Update",
                 [this](equity&) { return run_utility(&TDataUtility::UpdateBtn, "2"); },
                 "3 end-of-day rows written, 1 share",
                 "0 end-of-day rows written, 1 share; 1 file could not be written and is as it "
                 "was: "}};
    }
};

TEST_F(DayRowCommands, ADayAMarketPricedIsMadeOfItsTicksAloneByEveryCommand)
{
    for (const command& c : commands()) {
        SCOPED_TRACE(c.name);
        write_days();
        auto share = make_share();
        EXPECT_EQ(c.run(*share), c.done);
        EXPECT_EQ(eod_rows(), expected_rows());
    }
}

// Load All puts each end-of-day row's open into the series and the time-series file at
// 08:00:57.6 of its day: today's is the market's open, not the DEMO's first tick.
TEST_F(DayRowCommands, LoadAllsEndOfDayPointOfADayAMarketPricedIsTheMarketsOpen)
{
    write_days();
    auto share = make_share();
    ASSERT_EQ(chart_update(*share), "End of Day Updated : 3");
    QPointer<TStockChart> chart = open_chart(share.get());
    chart->menu_item(LoadAllPricesMI)->trigger();
    ASSERT_TRUE(wait_idle(chart));
    std::vector<vector2D> points;
    read_time_series_file(share_folder() + time_series_file_name("ABC", "LSE"), points);
    std::vector<double> opens;
    for (const vector2D& p : points)
        if (is_eod_price_time(p.x))
            opens.push_back(p.y);
    EXPECT_EQ(opens, (std::vector<double>{310, 330.5, 314.8}));
    std::lock_guard guard(*share);
    for (const vector2D& p : share->get_price_series()) {
        if (is_eod_price_time(p.x) && std::floor(p.x) == today) {
            EXPECT_EQ(p.y, 314.8);
        }
    }
}

// ABC is priced by the demo alone, on Tuesday and today from 07:58, and the chart's Update
// End-of-Day writes both days' rows of the demo's ticks (today's opens at 2379.64); then a page
// gives 2000.00, today's only real price, while the chart is open: at 08:00:01, before the
// row's point at 08:00:57.6, or at 08:03, after it and after the demo's last tick. The chart
// draws today of the real price, in the run and after a restart, as it does once the next
// Update End-of-Day has made today's row of it: the row's point stands at 2000 on the line and
// in what Export Prices writes, where the line went back to the demo's open. The demo's ticks
// stay drawn, and Tuesday, which the demo alone priced, keeps its row.
TEST_F(DayRowCommands, TheChartDrawsADayARealPriceCameToOfThatPriceOverTheDemosRow)
{
    const std::string tue = platform::FormatDateTime("dd ", tuesday);
    const std::string wed = platform::FormatDateTime("dd ", today);
    const std::string tuesday_row =
        platform::format_g12(tuesday) + " 330.5 333.25 330.5 332.5 -1 \n";
    struct real_price {
        const char* name;
        platform::TDateTime time;
        std::vector<std::string> drawn;  // today's points, "dd hh:nn:ss price"
        std::vector<std::string> exported;
    };
    const real_price cases[] = {
        {"the real price before the row's point", at(today, 480) + 1.0 / 86400,
         {wed + "07:58:00 2379.64", wed + "07:59:00 2384.2", wed + "08:00:00 2390.01",
          wed + "08:00:01 2000", wed + "08:00:57 2000"},
         {wed + "07:58:00 2379.64", wed + "07:59:00 2384.2", wed + "08:00:00 2390.01",
          wed + "08:00:01 2000"}},
        {"the real price after the row's point", at(today, 483),
         {wed + "07:58:00 2379.64", wed + "07:59:00 2384.2", wed + "08:00:00 2390.01",
          wed + "08:00:57 2000", wed + "08:03:00 2000"},
         {wed + "07:58:00 2379.64", wed + "07:59:00 2384.2", wed + "08:00:00 2390.01",
          wed + "08:00:57 2000", wed + "08:03:00 2000"}},
    };
    const std::vector<std::string> tuesday_points = {
        tue + "08:00:57 330.5", tue + "10:00:00 330.5", tue + "10:10:00 333.25",
        tue + "10:20:00 331",   tue + "10:30:00 332",   tue + "10:40:00 331.5",
        tue + "10:50:00 332.5"};
    for (const real_price& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(share_folder());
        now = at(today, 485);
        auto share = make_share();
        const auto offer = [&](platform::TDateTime time, double price, price_origin origin) {
            std::lock_guard hold(*share);
            ASSERT_EQ(share->offer_price(time, price, -1, origin), tick_outcome::fresh);
        };
        for (const auto& [time, price] :
             {std::pair{at(tuesday, 600), 330.5}, {at(tuesday, 610), 333.25},
              {at(tuesday, 620), 331.0}, {at(tuesday, 630), 332.0}, {at(tuesday, 640), 331.5},
              {at(tuesday, 650), 332.5}, {at(today, 478), 2379.64}, {at(today, 479), 2384.20},
              {at(today, 480), 2390.01}})
            offer(time, price, price_origin::simulated);
        QPointer<TStockChart> chart = open_chart(share.get());
        const auto update_end_of_day = [&] {
            chart->SetViewWindow(tuesday + 8.0 / 24, now);
            chart->menu_item(UpdateEODMI)->trigger();
            ASSERT_TRUE(wait_idle(chart));
        };
        update_end_of_day();
        ASSERT_EQ(eod_rows(), tuesday_row + platform::format_g12(today) +
                                  " 2379.64 2390.01 2379.64 2390.01 -1 \n");
        offer(c.time, 2000.00, price_origin::real);

        // What the chart draws: its picture about 08:00, the points its line is drawn through
        // (the share's series, which it paints) and those Export Prices writes, each as
        // "dd hh:nn:ss price" (the row's point at 08:00:57.6 reads 08:00:57).
        struct drawn {
            QImage picture;
            std::vector<std::string> line;
            std::vector<std::string> exported;
        };
        const auto described = [](std::span<const vector2D> points) {
            std::vector<std::string> texts;
            for (const vector2D& p : points)
                texts.push_back(platform::FormatDateTime("dd hh:nn:ss", p.x) + " " +
                                platform::format_g12(p.y));
            return texts;
        };
        int exports = 0;
        const auto seen = [&] {
            drawn d;
            // From the view of every price, narrowed about the latest: the same view each time.
            chart->menu_item(ResetViewPMI)->trigger();
            chart->SetViewWindow(at(today, 474), at(today, 486));
            d.picture = chart->client()->grab().toImage();
            {
                std::lock_guard hold(*share);
                d.line = described(share->get_price_series());
            }
            const std::string path = install.path("export_" + std::to_string(++exports) + ".ts");
            dialogs->file_answers.push_back(path);
            chart->menu_item(ExportPricesMI)->trigger();
            std::vector<vector2D> points;
            read_time_series_file(path, points);
            d.exported = described(points);
            return d;
        };
        std::vector<std::string> line = tuesday_points;
        line.insert(line.end(), c.drawn.begin(), c.drawn.end());
        std::vector<std::string> exported = tuesday_points;
        exported.insert(exported.end(), c.exported.begin(), c.exported.end());
        const drawn in_run = seen();
        EXPECT_EQ(in_run.line, line) << "in the run";
        EXPECT_EQ(in_run.exported, exported) << "in the run";

        chart->close();
        share = make_share();
        chart = open_chart(share.get());
        const drawn after_restart = seen();
        EXPECT_EQ(after_restart.line, line) << "after a restart";
        EXPECT_EQ(after_restart.exported, exported) << "after a restart";

        // The next Update End-of-Day makes today's row of the real price.
        update_end_of_day();
        EXPECT_EQ(eod_rows(),
                  tuesday_row + platform::format_g12(today) + " 2000 2000 2000 2000 -1 \n");
        const drawn updated = seen();
        EXPECT_EQ(updated.line, line);
        EXPECT_TRUE(in_run.picture == updated.picture) << "in the run";
        EXPECT_TRUE(after_restart.picture == updated.picture) << "after a restart";
        chart->close();
    }
}

// A folder standing where the end-of-day file goes: its copy is written, but cannot be renamed
// over it. No command counts the rows as written; each names the file and why.
TEST_F(DayRowCommands, AFileThatCouldNotTakeItsPlaceIsNamedAndNoRowCounted)
{
    for (const command& c : commands()) {
        SCOPED_TRACE(c.name);
        write_days();
        std::filesystem::remove(eod_path());
        std::filesystem::create_directories(eod_path() + "/inner");
        auto share = make_share();
        const std::string said = c.run(*share);
        EXPECT_THAT(said, HasSubstr(c.unwritten));
        EXPECT_THAT(said, HasSubstr(eod_file_name("ABC") + " (Is a directory)"));
        EXPECT_TRUE(std::filesystem::is_directory(eod_path() + "/inner"));
        std::filesystem::remove_all(eod_path());
    }
}

// Two days with a spike each; at the commit's last look, just before the renames, a folder
// takes the place of today's day file, so its copy cannot be renamed over it. Each command
// counts the one spike it removed from Tuesday's file, not the one still in today's, and names
// today's file.
class SpikeCommands : public DayRowCommands {
protected:
    void SetUp() override
    {
        DayRowCommands::SetUp();
        share_file_writes::set_look_hook([this](const file_write_step& step) {
            if (step.look != file_write_look::commit || !swap_at_commit)
                return;
            swap_at_commit = false;
            std::filesystem::remove(today_file());
            std::filesystem::create_directories(today_file() + "/inner");
        });
    }
    void TearDown() override
    {
        share_file_writes::set_look_hook({});
        DayRowCommands::TearDown();
    }
    std::string today_file() const { return share_folder() + intraday_file_name("ABC", today); }
    void write_spikes()
    {
        std::filesystem::remove_all(today_file());
        for (const double day : {tuesday, today})
            write_day(day,
                      {{at(day, 540), 100, 10}, {at(day, 600), 101, 20}, {at(day, 660), 900, 30},
                       {at(day, 720), 101, 40}, {at(day, 750), 100, 50}},
                      {});
        swap_at_commit = true;
    }
    std::string chart_command(equity& share, menu_item_name item)
    {
        QPointer<TStockChart> chart = open_chart(&share);
        chart->SetViewWindow(tuesday + 8.0 / 24, today + 12.75 / 24);
        if (item == MakeDeletionsMI)
            answer_next_dialog([](QWidget* dialog) {
                auto* form = qobject_cast<TDeleteDataForm*>(dialog);
                ASSERT_NE(form, nullptr);
                QTest::mouseClick(form->AboveButton, Qt::LeftButton);
                QTest::keyClicks(form->ValueEdit, "800");
                QTest::mouseClick(form->DeleteBtn, Qt::LeftButton);
            });
        const std::size_t told = message_texts(*dialogs).size();
        chart->menu_item(item)->trigger();
        EXPECT_TRUE(wait_idle(chart));
        const auto said = message_texts(*dialogs);
        chart->close();
        return said.size() > told ? said.back() : std::string();
    }
    std::vector<double> tuesday_prices() const
    {
        std::vector<double> prices;
        const std::string path = share_folder() + intraday_file_name("ABC", tuesday);
        for (const auto& row : read_day_file_rows(path))
            prices.push_back(row[1]);
        return prices;
    }
    bool swap_at_commit = false;
};

TEST_F(SpikeCommands, AFileLeftAsItWasCountsNothingAndIsNamed)
{
    struct counting_command {
        const char* name;
        std::function<std::string(equity& share)> run;
        const char* counted;
    };
    const counting_command commands[] = {
        {"Clean Visible Data", [this](equity& s) { return chart_command(s, CleanDataMI); },
         "Deletions made : 1\nClean Visible Data : a file could not be written and keeps its "
         "prices as they were: "},
        {"Make Deletions", [this](equity& s) { return chart_command(s, MakeDeletionsMI); },
         "Deletions made : 1\nMake Deletions : a file could not be written and keeps its prices "
         "as they were: "},
        {"Data Utilities' Filter",
         [this](equity&) { return run_utility(&TDataUtility::FilterBtn, "1"); },
         "1 bad ticks removed, 1 share; 1 file could not be written and is as it was: "},
    };
    for (const counting_command& c : commands) {
        SCOPED_TRACE(c.name);
        write_spikes();
        auto share = make_share();
        const std::string said = c.run(*share);
        EXPECT_THAT(said, HasSubstr(c.counted));
        EXPECT_THAT(said, HasSubstr(intraday_file_name("ABC", today) + " (Is a directory)"));
        EXPECT_EQ(tuesday_prices(), (std::vector<double>{100, 101, 101, 100}));
        EXPECT_FALSE(swap_at_commit);
    }
}

} // namespace
