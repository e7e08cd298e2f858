// A quote page whose lines carry its own clock, read, the program closed and started again
// over the same installation, and the page read 5 s later: what the later run stores of it.
// Each run is a program state of its own (the main window's services, the shares reading
// their last days' ticks from the archive, Data Capture with the source listed again); only
// the installation folder is shared.
#include <atomic>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_services.h"
#include "app/share_registry.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "capture/data_reader.h"
#include "capture/source_grid_row.h"
#include "capture/web_price_source.h"
#include "equity/equity.h"
#include "extraction/source_dispatch.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/datetime.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"

namespace {

using namespace std::chrono_literals;

std::atomic<double> restart_clock{0.0};

constexpr double second = 1.0 / 86400;

class PageClockAcrossARestart : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        restart_clock = today + 10.0 / 24;
        platform::set_clock([] { return restart_clock.load(); });
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
                        "BP,LSE,FTSE_100,UK,BP Plc,BP.LSE,BP.L,BP.L\n"
                        "SSE,LSE,FTSE_100,UK,SSE Plc,SSE.LSE,SSE.L,SSE.L\n"
                        "GSK,LSE,FTSE_100,UK,GSK Plc,GSK.LSE,GSK.L,GSK.L\n");
    }

    // One run of the program: its services with the shares, each holding the ticks of its
    // last days as the start reads them, and Data Capture listing the quote page.
    struct program_run {
        program_run(program_context& context, const archive_location& archive) : services(context)
        {
            for (const char* symbol : {"BP", "SSE", "GSK"}) {
                const std::string s = symbol;
                std::unique_ptr<traded_entity> share = std::make_unique<equity>(
                    archive, s, "LSE", "FTSE_100", "UK", s + " Plc", s + ".L", s + ".L",
                    "", "", "");
                services.shares().add(s + ".LSE", share);
                services.shares().with_equity_alone(s + ".LSE", [](equity& held) {
                    held.edit_series([](series_editor& edited) { load_recent_intraday(edited, 3); });
                });
            }
            reader = std::make_unique<data_reader>(context);
            reader->set_pass_pause(0ms);
            reader->set_update_handler(&services);
        }
        ~program_run() { reader->end_capture(); }

        main_services services;
        std::unique_ptr<data_reader> reader;
    };

    // The page as the server gives it at the moment `at` of this computer's clock: its clock
    // `offset` seconds off ours, or, `moving` false, as it was at `first`.
    void serve_page(double at, double offset, bool moving, double bp)
    {
        const std::string clock =
            platform::FormatDateTime("hh:nn:ss", (moving ? at : first) + offset * second);
        server.set_page("/quotes", "BP.L   " + std::to_string(bp).substr(0, 6) + "   " + clock +
                                       "   1000\nSSE.L  1912.50   " + clock +
                                       "   2000\nGSK.L  1450.25   " + clock + "   3000\n");
    }

    // The page read once at `at` by a run whose source is listed now: the grid's last column.
    std::string read_at(program_run& run, double at)
    {
        // The source is due from its making on: made a moment before the read.
        restart_clock = at - second;
        run.reader->add_source(std::make_unique<web_price_source>(
            "<base_url> " + server.url("/quotes") + " </base_url> <arg> NONE </arg>"
            " <stocks_group> FTSE_100 </stocks_group> <update_rate> 60 </update_rate>"
            " <start> 24 </start> <stop> 2376 </stop>",
            &run.reader->http()));
        return read_again_at(run, at);
    }
    std::string read_again_at(program_run& run, double at)
    {
        data_reader& reader = *run.reader;
        const data_source* source = reader.sources().back().get();
        restart_clock = at;
        reader.start_capture();
        std::string status;
        EXPECT_TRUE(test_support::run_events_until([&] {
            std::lock_guard lock(reader.sources_lock());
            const update_report report = source->get_update_report();
            if (report.when != at || report.yield.what != capture_yield::unit::prices)
                return false;
            status = describe_source(*source, reader.decoder(), at).cells.back();
            return true;
        }));
        EXPECT_TRUE(test_support::run_events_until([&] { return reader.try_stop_capture(0ms); }));
        return status;
    }

    std::vector<std::pair<double, double>> rows(const std::string& symbol)
    {
        std::vector<std::pair<double, double>> found;
        for (const auto& row : read_day_file_rows(install.path("data_archive/LSE/FTSE_100/" +
                                                               symbol + "/" +
                                                               intraday_file_name(symbol, today))))
            found.emplace_back(row[0], row[1]);
        return found;
    }

    const double today = platform::EncodeDate(2024, 3, 13);  // a Wednesday
    const double first = today + (10 * 3600 + 10 * 60 + 42.3) * second;
    test_support::http_server server;
};

// Slow, right or fast, the page's clock moving with ours or its page left as it was: the
// price the first run stored is the one the later run reads, not a second row (before, a slow
// or right clock's line was stored again at the time it then showed, while a fast one's was
// known). Read again in that run, still unchanged, it is still that price; a new price is new.
TEST_F(PageClockAcrossARestart, AnUnchangedPriceIsStoredOnceWhateverThePagesClockDid)
{
    const struct {
        const char* what;
        double offset;  // seconds the page's clock is off ours
        bool moving;
    } pages[] = {
        {"three minutes slow", -180, true},  {"right", 0, true},
        {"three minutes fast", 180, true},   {"slow, page unchanged", -180, false},
        {"right, page unchanged", 0, false}, {"fast, page unchanged", 180, false},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.what);
        // Each case on an installation without ticks or kept prices.
        std::filesystem::remove_all(install.path("data_archive/LSE"));
        std::filesystem::remove(install.path("temp/") + source_dispatch::source_last_prices_file);
        const double at = first;
        // A price goes where the page's clock puts it: at its time, or at the reading when
        // that lies ahead.
        const auto stored_at = [&](double reading) {
            return std::min(whole_second_time(std::floor((reading + page.offset * second) / second) * second),
                            reading);
        };
        const double stored = stored_at(at);
        serve_page(at, page.offset, page.moving, 443.5);
        {
            program_run run(context(), archive());
            EXPECT_EQ(read_at(run, at), "OK: 3 prices, 3 new, " +
                                            platform::FormatDateTime("hh:nn:ss", at));
        }
        serve_page(at + 5 * second, page.offset, page.moving, 443.5);
        program_run run(context(), archive());
        EXPECT_EQ(read_at(run, at + 5 * second),
                  "OK: 3 prices, 0 new, " + platform::FormatDateTime("hh:nn:ss", at + 5 * second));
        // Read again a minute later in that run: still the price stored; then BP moves.
        serve_page(at + 70 * second, page.offset, page.moving, 443.5);
        EXPECT_EQ(read_again_at(run, at + 70 * second).substr(0, 20), "OK: 3 prices, 0 new,");
        serve_page(at + 140 * second, page.offset, true, 444.0);
        EXPECT_EQ(read_again_at(run, at + 140 * second).substr(0, 20), "OK: 3 prices, 1 new,");

        for (const char* symbol : {"SSE", "GSK"}) {
            SCOPED_TRACE(symbol);
            const auto held = rows(symbol);
            EXPECT_EQ(held.size(), 1u);
            if (!held.empty())
                EXPECT_NEAR(held[0].first, stored, 1e-6);
        }
        const auto bp = rows("BP");
        EXPECT_EQ(bp.size(), 2u);
        if (bp.size() != 2u)
            continue;
        EXPECT_NEAR(bp[0].first, stored, 1e-6);
        EXPECT_DOUBLE_EQ(bp[0].second, 443.5);
        EXPECT_NEAR(bp[1].first, stored_at(at + 140 * second), 1e-6);
        EXPECT_DOUBLE_EQ(bp[1].second, 444.0);
    }
}

} // namespace
