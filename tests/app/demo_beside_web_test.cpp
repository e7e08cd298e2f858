// The DEMO teletext source running and a web price source on 127.0.0.1 added for the same
// shares, as a user sets them up when trying the program: the capture thread reads both into
// the main window's shares, and the market movers' rebuild runs every minute over them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_services.h"
#include "app/market_movers_update.h"
#include "app/stocks_grid.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "capture/data_reader.h"
#include "capture/page_exporter.h"
#include "capture/source_grid_row.h"
#include "capture/teletext_source.h"
#include "capture/web_price_source.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/datetime.h"
#include "platform/thread.h"
#include "portfolio/new_portfolio.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_form_owner.h"
#include "portfolio/portfolio_trading_dialogs.h"
#include "portfolio/portfolio_view.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "trades/stock_trade.h"
#include "support/http_server.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"

namespace {

using namespace std::chrono_literals;

std::atomic<double> demo_web_clock{0.0};

// The portfolio window's core over the main window's services, as the window's owner gives it
// their portfolios and the shares' last prices; Close Trade is answered "at estimated prices".
class services_portfolio_owner : public portfolio_form_owner, public portfolio_trading_dialogs {
public:
    explicit services_portfolio_owner(main_services& services) : services_(services) {}

    portfolio_list list_portfolios() override
    {
        return services_.portfolios().with_map([](held_portfolio_map& map) {
            return portfolio_list{map.names(), map.load_notices(), map.loaded()};
        });
    }
    portfolio* make_current(const std::string& user_name) override
    {
        return services_.portfolios().with_map([&](held_portfolio_map& map) {
            portfolio* entry = map.find(user_name);
            if (entry != nullptr)
                map.set_current(entry);
            return entry;
        });
    }
    void save_layout(const std::string&) override {}
    void load_layout(const std::string&) override {}
    double get_last_price(const std::string& share_key) override
    {
        return services_.shares().last_price(share_key);
    }
    void reload_prices(const std::vector<std::string>& share_keys) override
    {
        services_.shares().reload_prices(share_keys);
    }
    bool save_chart_image(const std::string&, platform::TDateTime, platform::TDateTime,
                          const std::string&, const std::string&) override
    {
        return false;
    }
    std::function<void()> prepare_email(const alert_email&) override { return {}; }
    void open_trade_creator(portfolio&) override {}
    void inspect_trade(portfolio&, std::unique_ptr<composite_trade>) override {}
    close_trade_choice close_trade(const std::string&, const std::vector<std::string>&) override
    {
        return {true, true, 0, 0, {}};
    }
    std::unique_ptr<broker_account> new_account() override { return nullptr; }

private:
    main_services& services_;
};

class DemoBesideWeb : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        demo_web_clock = today + 12.0 / 24;
        platform::set_clock([] { return demo_web_clock.load(); });
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                        "Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
                        "BP,LSE,FTSE_100,UK,BP Plc,BP.LSE,BP.L,BP.L,BP AMOCO,BPTT,BPVT\n"
                        "SSE,LSE,FTSE_100,UK,SSE Plc,SSE.LSE,SSE.L,SSE.L,SSE,SSE,SSE\n");
        add_shares();
    }

    void add_shares()
    {
        for (const char* symbol : {"BP", "SSE"}) {
            const std::string s = symbol;
            auto share = std::make_unique<equity>(archive(), s, "LSE", "FTSE_100", "UK", s + " Plc",
                                                  s + ".L", s + ".L", s == "BP" ? "BP AMOCO" : s,
                                                  s, s);
            shares[s] = share.get();
            std::unique_ptr<traded_entity> entity = std::move(share);
            services.shares().add(s + ".LSE", entity);
        }
    }

    // The program closed at `when` and started again: capture ends, the shares go, and new
    // ones read their ticks of today and the three days before, as the start reads them.
    void restart(platform::TDateTime when)
    {
        reader->end_capture();
        reader.reset();
        demo = nullptr;
        services.shares().destroy_entities();
        shares.clear();
        demo_web_clock = when;
        add_shares();
        for (const auto& [symbol, share] : shares)
            ASSERT_TRUE(services.shares().with_equity_alone(
                symbol + ".LSE", [](equity& s) {
                    EXPECT_TRUE(s.edit_series(
                        [](series_editor& edited) {
                            EXPECT_GT(load_recent_intraday(edited, 3), 0);
                        }));
                }));
    }

    // One pass of the reader at `when`, which reads the source that is due.
    void read_at(data_reader& reader, const data_source* source, platform::TDateTime when)
    {
        demo_web_clock = when;
        reader.start_capture();
        // The read's report is whole once its prices are handed over and counted.
        EXPECT_TRUE(test_support::run_events_until([&] {
            std::lock_guard lock(reader.sources_lock());
            const update_report report = source->get_update_report();
            return report.when == when && report.yield.what == capture_yield::unit::prices;
        }));
        EXPECT_TRUE(test_support::run_events_until([&] { return reader.try_stop_capture(0ms); }));
    }

    // The reader, handing its texts to the main window's services, with the DEMO page 220 listed
    // and its exporter writing BP near 2944 and SSE near 302, read for four minutes from `from`.
    data_reader& start_demo(platform::TDateTime from)
    {
        reader = std::make_unique<data_reader>(context());
        reader->set_pass_pause(0ms);
        reader->set_update_handler(&services);
        const std::string folder = reader->temp_folder();
        std::filesystem::create_directories(folder);
        exporter = std::make_unique<page_exporter>(
            std::vector<demo_share>{{"BP AMOCO", false, 2944.82, 2944.82},
                                        {"SSE", false, 301.77, 301.77}},
            11);
        demo_request = {demo_channel, 220, teletext_export_path(folder, demo_channel, 220)};
        reader->add_source(std::make_unique<teletext_source>(
            "<channel> DEMO </channel> <page> 220 </page> <identifier> CEEFAX </identifier>"
            " <market_subgroups> FTSE_100 </market_subgroups> <localtime> 0 </localtime>"
            " <update_rate> 50 </update_rate> <start> 24 </start> <stop> 2376 </stop>",
            folder));
        demo = reader->sources().back().get();
        for (int m = 0; m < 4; ++m)
            demo_minute(from + m * minute);
        return *reader;
    }
    // The demo's page written for the minute and read 5 s later.
    void demo_minute(platform::TDateTime at)
    {
        exporter->step();
        ASSERT_EQ(exporter->write_pages({demo_request}, at), 1);
        read_at(*reader, demo, at + 5.0 / 86400);
    }
    // A web price source for FTSE_100 reading the server's page at `path`.
    const data_source* add_web_page(const std::string& path)
    {
        reader->add_source(std::make_unique<web_price_source>(
            "<base_url> " + server.url(path) +
                " </base_url> <arg> NONE </arg> <stocks_group> FTSE_100 </stocks_group>"
                " <update_rate> 50 </update_rate> <start> 24 </start> <stop> 2376 </stop>",
            &reader->http()));
        return reader->sources().back().get();
    }

    std::string day_file(const std::string& symbol)
    {
        return test_support::read_bytes(shares.at(symbol)->get_archive_folder() +
                                        intraday_file_name(symbol, today));
    }
    static std::string row_of(double time, double price)
    {
        std::string row;
        append_day_file_row(row, time, price, 1000);
        return row;
    }

    const double today = platform::EncodeDate(2024, 3, 13);
    static constexpr double minute = 1.0 / 1440;
    main_services services{context()};
    std::map<std::string, equity*> shares;
    test_support::http_server server;
    std::unique_ptr<data_reader> reader;
    std::unique_ptr<page_exporter> exporter;
    export_request demo_request;
    const data_source* demo = nullptr;
};

// The demo's simulated BP near 2944 and SSE near 302, the web page's real 431 and 1912, far
// from them. Once the web page has given a share a price, the demo writes none for it; and the
// movers' rebuild, which cleans a share that moved more than 50 % of bad ticks, never takes a
// real price for one because simulated prices stand around it: after ten minutes every web
// price is still in the day files and the shares show the web page's prices.
TEST_F(DemoBesideWeb, TheWebPricesSurviveTheDemoAndTheMoversRebuild)
{
    const double noon = today + 12.0 / 24;
    data_reader& reader = start_demo(noon);

    const data_source* web = add_web_page("/quotes");
    // The log keeps its recent lines for a test: they are looked at every minute.
    const auto lines_with = [this](const std::string& part) {
        const std::vector<std::string> log = activity_lines();
        return std::count_if(log.begin(), log.end(), [&part](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    long removals_logged = 0;
    long gave_way_logged = 0;
    std::vector<std::string> web_rows_bp;
    std::vector<std::string> web_rows_sse;
    for (int m = 4; m < 14; ++m) {
        const platform::TDateTime at = noon + m * minute;
        const std::string clock = platform::FormatDateTime("hh:nn", at);
        const double bp = 431.2 + m / 10.0;
        const double sse = 1912.5 + m / 10.0;
        server.set_page("/quotes", "BP.L   " + std::to_string(bp) + "   " + clock +
                                       ":27   1000\nSSE.L  " + std::to_string(sse) + "   " +
                                       clock + ":27   1000\n");
        read_at(reader, web, at + (30.0 + m) / 86400);  // the web source keeps 60 s at least
        web_rows_bp.push_back(row_of(at + 27.0 / 86400, bp));
        web_rows_sse.push_back(row_of(at + 27.0 / 86400, sse));
        if (m == 4)
            gave_way_logged = lines_with("Price Update : a real source gives prices : the "
                                         "demo's simulated prices give way : BP LSE");
        demo_minute(at + minute);
        services.update_market_movers();
        removals_logged += lines_with("Market Movers : bad ticks removed");
    }
    reader.end_capture();

    for (const auto& [symbol, rows] :
         std::map<std::string, std::vector<std::string>>{{"BP", web_rows_bp}, {"SSE", web_rows_sse}}) {
        SCOPED_TRACE(symbol);
        const std::string file = day_file(symbol);
        for (const std::string& row : rows)
            EXPECT_NE(file.find(row), std::string::npos) << row << file;
        // The four header lines, the demo's four minutes before the web page came, then only
        // the web page's prices.
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4 + 4 + 10) << file;
        std::lock_guard hold(*shares.at(symbol));
        EXPECT_NEAR(shares.at(symbol)->get_last_price(), symbol == "BP" ? 432.5 : 1913.8, 1e-9);
    }
    EXPECT_EQ(removals_logged, 0);
    EXPECT_EQ(gave_way_logged, 1);
}

// The demo running in the evening, then a quote page showing the day's close of 4:30 PM,
// hours behind the demo's simulated prices: the close is stored once, each later read says
// "0 new" in an OK row, nothing goes to the error log and no source is failing.
TEST_F(DemoBesideWeb, AClosePageReadInTheEveningBesideTheDemoIsStoredAndNoFailure)
{
    const double evening = today + 19.0 / 24;
    data_reader& reader = start_demo(evening);

    server.set_page("/close", "BP.L   431.20   4:30 PM   1000\nSSE.L  1912.50   4:30 PM   1000\n");
    const data_source* close = add_web_page("/close");
    for (int m = 4; m < 8; ++m) {
        SCOPED_TRACE(m);
        const platform::TDateTime at = evening + m * minute + (30.0 + m) / 86400;
        read_at(reader, close, at);  // the web source keeps 60 s at least
        {
            std::lock_guard lock(reader.sources_lock());
            EXPECT_EQ(describe_source(*close, reader.decoder(), at).cells.back(),
                      std::string(m == 4 ? "OK: 2 prices, 2 new, " : "OK: 2 prices, 0 new, ") +
                          platform::FormatDateTime("hh:nn:ss", at));
        }
        EXPECT_EQ(reader.failing_sources(), "");
        demo_minute(evening + (m + 1) * minute);
    }
    reader.end_capture();

    const double close_time = today + 16.5 / 24;
    EXPECT_NE(day_file("BP").find(row_of(close_time, 431.2)), std::string::npos) << day_file("BP");
    EXPECT_NE(day_file("SSE").find(row_of(close_time, 1912.5)), std::string::npos)
        << day_file("SSE");
    const std::vector<std::string> errors = error_lines();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.find("Price Update") != std::string::npos;
                            }),
              0);
}

// README steps 2 and 6 in the evening with a restart between: the demo alone from 18:33, the
// program started again at 18:45 with the demo and a quote page frozen at its 4:30 PM close
// (the last configuration). The demo's prices of the first run are known as simulated from the
// archive, so the close is stored beside them and its row says so; the demo then gives way,
// and after another restart it still gives way to the day's real close.
TEST_F(DemoBesideWeb, AClosePageReadAfterAnEveningRestartBesideTheDemoIsStored)
{
    const double first_run = today + 18.55 / 24;  // 18:33
    start_demo(first_run);
    for (int m = 4; m < 9; ++m)
        demo_minute(first_run + m * minute);  // to 18:41

    const double second_run = today + 18.75 / 24;  // 18:45
    restart(second_run);
    data_reader& reader = start_demo(second_run);
    server.set_page("/close", "BP.L   431.20   4:30 PM   1000\nSSE.L  1912.50   4:30 PM   1000\n");
    const data_source* close = add_web_page("/close");
    const auto row_of_close = [&](platform::TDateTime at) {
        std::lock_guard lock(this->reader->sources_lock());
        return describe_source(*close, this->reader->decoder(), at).cells.back();
    };
    for (int m = 4; m < 7; ++m) {
        SCOPED_TRACE(m);
        const platform::TDateTime at = second_run + m * minute + (30.0 + m) / 86400;
        read_at(reader, close, at);
        EXPECT_EQ(row_of_close(at),
                  std::string(m == 4 ? "OK: 2 prices, 2 new, " : "OK: 2 prices, 0 new, ") +
                      platform::FormatDateTime("hh:nn:ss", at));
        EXPECT_EQ(reader.failing_sources(), "");
        demo_minute(second_run + (m + 1) * minute);
    }
    const double close_time = today + 16.5 / 24;
    for (const char* symbol : {"BP", "SSE"}) {
        SCOPED_TRACE(symbol);
        EXPECT_NE(day_file(symbol).find(row_of(close_time, symbol == std::string("BP") ? 431.2
                                                                                   : 1912.5)),
                  std::string::npos)
            << day_file(symbol);
    }
    const std::vector<std::string> log = activity_lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("older than the prices held") !=
                                       std::string::npos;
                            }),
              0);

    // Started again at 19:00: the demo's page is read first, and writes nothing for a share
    // whose day file holds the day's real close.
    const std::string bp_before = day_file("BP");
    const std::string sse_before = day_file("SSE");
    const double third_run = today + 19.0 / 24;
    restart(third_run);
    data_reader& again = start_demo(third_run);
    EXPECT_EQ(day_file("BP"), bp_before);
    EXPECT_EQ(day_file("SSE"), sse_before);
    close = add_web_page("/close");
    const platform::TDateTime at = third_run + 4 * minute + 30.0 / 86400;
    read_at(again, close, at);
    EXPECT_EQ(row_of_close(at), "OK: 2 prices, 0 new, " + platform::FormatDateTime("hh:nn:ss", at));
    again.end_capture();
    EXPECT_EQ(day_file("BP"), bp_before);
}

// README steps 2 and 6 in the evening: the demo alone from 18:30, then the demo beside a quote
// page frozen at the day's close (4:30 PM, then an after-hours print of 4:35 PM), in one run
// and after a restart. Once a share has a real price of the day, every figure is made of the
// real prices alone, never of the demo's later ticks: the grid's Last Price and Last Update,
// the portfolio's valuation of a BP trade (and the file that keeps it), Close Trade at
// estimated prices, and the market movers (BP fell 1.4 % from its close; the demo's ticks,
// near 2944, would show it up some 580 %).
TEST_F(DemoBesideWeb, AfterARealPriceOfTheDayNoFigureComesFromTheDemo)
{
    const std::string user = "Ann";
    {
        new_portfolio_details details;
        details.name = user;
        ASSERT_TRUE(services.portfolios().add_new_portfolio(
            create_new_portfolio_file(install.install_dir(), details, today - 30),
            install.install_dir()));
        auto leg = std::make_unique<stock_trade>();
        leg->set_symbol("BP");
        leg->set_market("LSE");
        leg->set_action(trade_action::buy);
        leg->set_bid_price(429);
        leg->set_offer_price(430);
        leg->set_num_shares(100);
        auto trade = std::make_unique<composite_trade>();
        trade->set_symbol("BP");
        trade->set_market("LSE");
        trade->add_leg(std::move(leg));
        services.portfolios().with_map(
            [&](held_portfolio_map& map) { map.find(user)->add_trade(std::move(trade)); });
    }
    const auto bp_trade = [&]() -> const trade& {
        return services.portfolios().with_map([&](held_portfolio_map& map) -> const trade& {
            return *map.find(user)->get_trades().front();
        });
    };

    const double evening = today + 18.5 / 24;  // 18:30
    data_reader& reader = start_demo(evening);
    {
        std::lock_guard hold(*shares.at("BP"));
        ASSERT_GT(shares.at("BP")->get_last_price(), 2000) << "the demo's BP";
    }
    server.set_page("/close", "BP.L   431.20   4:30 PM   1000\nSSE.L  1912.50   4:30 PM   1000\n");
    const data_source* close = add_web_page("/close");
    read_at(reader, close, evening + 4 * minute + 30.0 / 86400);
    demo_minute(evening + 5 * minute);
    server.set_page("/close", "BP.L   425.00   4:35 PM   1000\nSSE.L  1912.50   4:30 PM   1000\n");
    read_at(reader, close, evening + 6 * minute + 30.0 / 86400);
    demo_minute(evening + 7 * minute);

    const double bp_close = 425.0;
    const double bp_close_time = today + (16 + 35.0 / 60) / 24;
    const double sse_close_time = today + 16.5 / 24;
    const double bp_move = 100.0 * (425.0 - 431.2) / 431.2;
    services_portfolio_owner owner(services);
    const auto check_figures = [&](const char* when) {
        SCOPED_TRACE(when);
        const platform::TDateTime now = platform::Now();
        // The grid.
        EXPECT_EQ(grid_price_cells(services.shares(), {"BP.LSE", "SSE.LSE"}, now).cells,
                  (std::vector<std::pair<std::string, std::string>>{
                      last_price_cells({bp_close_time, bp_close}, now),
                      last_price_cells({sse_close_time, 1912.5}, now)}));
        // The portfolio timer's valuation, and the file it saves.
        services.run().set_data_capture_on();
        EXPECT_EQ(services.update_all_trade_positions(), 1);
        EXPECT_DOUBLE_EQ(bp_trade().get_last_price(), bp_close);
        auto read_back = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        read_back->load_from_file(install.path("portfolio/" + user + ".pfl"));
        ASSERT_EQ(read_back->get_trades().size(), 1u);
        EXPECT_DOUBLE_EQ(read_back->get_trades().front()->get_last_price(), bp_close);
        // The movers: BP's fall from its close; SSE, one real price of the day, moved nothing.
        services.update_market_movers();
        const std::vector<mover> movers = services.news().movers().copy();
        ASSERT_EQ(movers.size(), 1u);
        EXPECT_EQ(movers[0].symbol, "BP");
        EXPECT_DOUBLE_EQ(movers[0].last_price, bp_close);
        EXPECT_NEAR(movers[0].day_change_percent, bp_move, 1e-9);
    };
    check_figures("in the run that read the close");

    restart(evening + 15 * minute);  // 18:45
    data_reader& again = start_demo(evening + 15 * minute);
    check_figures("after a restart, the demo running again");

    // Close Trade at estimated prices closes at the real close.
    portfolio_view view(owner, owner, context().jobs(), install.install_dir(),
                        install.install_dir() + "/temp/");
    view.load_user(user);
    ASSERT_EQ(view.cell(4, 1), "BP.LSE");
    view.mouse_up(0, 1);
    const std::string estimate = view.estimate_position();
    EXPECT_NE(estimate.find("the last price of BP.LSE, 425.00"), std::string::npos) << estimate;
    const double at_close = bp_trade().get_profit_at_price(bp_close, 0);
    view.mouse_up(0, 1);
    view.close_trade();
    ASSERT_FALSE(bp_trade().get_is_open());
    EXPECT_NEAR(bp_trade().get_profit_made(), at_close, 0.01);
    again.end_capture();
}

} // namespace
