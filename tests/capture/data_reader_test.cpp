// The Data Capture window's commands on its core object, without a window: whether capture
// runs, Start and Stop, the restart after a stall, the close at shutdown, the rule for
// starting the page exporter, the presets, rate changes and deletions, and the
// update-in-progress flag that Stop waits on.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/source_factory.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_fixture.h"
#include "platform/dialogs.h"
#include "platform/locks.h"
#include "support/http_server.h"
#include "support/recorded_dialogs.h"

namespace capture_test {
namespace {

using namespace std::chrono_literals;

const char* const teletext_block = "<teletext_source>\n <channel> BBC2 </channel>\n"
                                   " <page> 221 </page>\n</teletext_source>\n";
const char* const web_block =
    "<web_price_source>\n <base_url> http://127.0.0.1:1/q </base_url>\n</web_price_source>\n";

class DataReaderCommands : public reader_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        install.write_file("bin/exporter", "#!/bin/sh\nwhile true; do sleep 1; done\n");
        std::filesystem::permissions(install.path("bin/exporter"), std::filesystem::perms::owner_all);
        data_reader_waits waits;
        waits.stop = 50ms;
        waits.restart = 200ms;
        waits.join = 5000ms;
        reader = std::make_unique<data_reader>(context(), [this] { return now(); }, waits);
        reader->set_pass_pause(0ms);
    }

    // The state once capture has been asked to stop and the thread has come to rest.
    capture_state stop_and_settle()
    {
        if (reader->stop() == capture_state::stopping)
            pump_until([&] { return reader->finish_stopping(); });
        return reader->state();
    }
};

TEST_F(DataReaderCommands, StartNeedsSourcesAndStopEndsCapture)
{
    EXPECT_EQ(reader->state(), capture_state::off);
    EXPECT_FALSE(reader->start());
    EXPECT_EQ(reader->state(), capture_state::off);
    EXPECT_FALSE(reader->capture_thread().started());

    add_test_source("A");
    EXPECT_TRUE(reader->start());
    EXPECT_EQ(reader->state(), capture_state::running);
    // Nothing happens to a stop while capture is off, nor to a finish while not stopping.
    EXPECT_FALSE(reader->finish_stopping());
    EXPECT_EQ(stop_and_settle(), capture_state::off);
    EXPECT_TRUE(pump_until([&] { return reader->capture_halted(); }));
    EXPECT_EQ(reader->stop(), capture_state::off);
}

// A slow server keeps the thread in its fetch: Stop aborts it, capture is stopping until the
// thread rests at its gate, then off; Start goes on from there.
TEST_F(DataReaderCommands, StopDuringAFetchIsStoppingUntilTheThreadRests)
{
    test_support::http_server server;
    test_support::http_route slow;
    slow.delay = 30s;
    server.set_route("/slow", slow);
    reader->add_source(std::make_unique<web_news_source>(
        "<base_url> " + server.url("/slow") + " </base_url> <start> 24 </start> <stop> 2376 </stop>",
        &reader->http()));
    advance_seconds(600);
    ASSERT_TRUE(reader->start());
    ASSERT_TRUE(server.wait_for_requests(1, 10s));
    ASSERT_TRUE(pump_until([&] { return reader->reading_event().is_set(); }));

    EXPECT_EQ(reader->stop(), capture_state::stopping);
    EXPECT_TRUE(pump_until([&] { return reader->finish_stopping(); }));
    EXPECT_EQ(reader->state(), capture_state::off);
    // The user stopped the read: no error of its page.
    EXPECT_TRUE(activity_logged("Data Capture : stopped by the user : " + server.url("/slow")));
    EXPECT_FALSE(error_logged("Read Error : Web News : " + server.url("/slow")));

    const long passes = reader->capture_thread().passes();
    ASSERT_TRUE(reader->start());
    ASSERT_TRUE(pump_until([&] { return reader->capture_thread().passes() > passes + 3; }));
    EXPECT_EQ(stop_and_settle(), capture_state::off);
}

// The hand-over runs with the update-in-progress flag raised, so Stop cannot close the gate
// on a text half worked through; the receiver's pauses between items let it in.
TEST_F(DataReaderCommands, StopWaitsForTheHandOverAndGetsInAtItsPauses)
{
    platform::event in_item, item_done;
    std::atomic<bool> stopped{false};
    struct two_items : source_update_handler {
        platform::event& in_item;
        platform::event& item_done;
        std::atomic<bool>& stopped;
        two_items(platform::event& in, platform::event& done, std::atomic<bool>& stop)
            : in_item(in), item_done(done), stopped(stop)
        {
        }
        capture_yield handle_captured_text(const captured_text&, handover_pause& pauses) override
        {
            in_item.set();
            item_done.wait();
            while (!stopped)
                pauses.pause(1ms);
            return {};
        }
    } handler(in_item, item_done, stopped);
    reader->set_update_handler(&handler);
    add_test_source("A");
    advance_seconds(600);
    ASSERT_TRUE(reader->start());
    ASSERT_TRUE(in_item.wait_for(10s));
    EXPECT_TRUE(reader->is_updating());
    EXPECT_FALSE(reader->try_stop_capture(0ms));  // inside an item: the gate stays open

    item_done.set();
    EXPECT_TRUE(pump_until([&] { return reader->try_stop_capture(0ms); }));
    stopped = true;
    EXPECT_EQ(reader->state(), capture_state::off);
    EXPECT_TRUE(pump_until([&] { return reader->capture_halted(); }));
    EXPECT_FALSE(reader->is_updating());
    reader->set_update_handler(nullptr);
}

TEST_F(DataReaderCommands, RestartGivesAHangingCaptureANewThreadAndAnIdleOneWithoutAWait)
{
    const DataThread* first = &reader->capture_thread();
    std::atomic<const DataThread*> hanging{nullptr};
    std::atomic<int> fetches{0};
    add_test_source("HANG", [&] {
        // The first fetch is one that no abort reaches: it ends when its thread is told to.
        if (++fetches == 1) {
            EXPECT_TRUE(platform::wait_serving_calls([&] { return hanging.load()->terminated(); }, 60s));
        }
        return std::string("text");
    });
    // Off, nothing has stalled: the resting thread is replaced at once, and the log says what
    // happened rather than that a stall could not be mended.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(reader->restart());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_NE(&reader->capture_thread(), first);
    first = &reader->capture_thread();
    EXPECT_EQ(reader->state(), capture_state::off);
    EXPECT_TRUE(activity_logged("datacapture : restart datacapture : capture was off : new capture thread"));
    EXPECT_FALSE(activity_logged("datacapture : restart datacapture : begin"));
    for (const std::string& error : errors())
        EXPECT_EQ(error.find("stalled"), std::string::npos) << error;

    hanging = first;
    advance_seconds(600);
    ASSERT_TRUE(reader->start());
    ASSERT_TRUE(pump_until([&] { return fetches.load() == 1; }));
    ASSERT_TRUE(reader->restart());
    EXPECT_TRUE(activity_logged("datacapture : restart datacapture : begin"));
    EXPECT_EQ(reader->state(), capture_state::off);
    EXPECT_FALSE(reader->is_updating());
    advance_seconds(600);
    ASSERT_TRUE(reader->start());
    EXPECT_TRUE(pump_until([&] { return fetches.load() >= 2; }));  // the new thread's update
    EXPECT_EQ(stop_and_settle(), capture_state::off);
}

// The watchdog counts capture as on unless it is off, and the restart it asks for is the
// caller's (the window's restart, which starts capture again).
TEST_F(DataReaderCommands, TheStallCheckFollowsTheCaptureState)
{
    {
        std::lock_guard guard(*settings);
        settings->reset_update_times();
    }
    add_test_source("A");
    advance_seconds(25 * 60);
    int restarts = 0;
    const auto restart = [&] { return ++restarts > 0; };
    EXPECT_EQ(reader->check_stall(restart), stall_watchdog::outcome::capture_off);
    ASSERT_TRUE(reader->start());
    EXPECT_EQ(reader->check_stall(restart), stall_watchdog::outcome::restarted);
    EXPECT_EQ(restarts, 1);
    set_now(saturday_at(12));  // no source inside its hours
    EXPECT_EQ(reader->check_stall(restart), stall_watchdog::outcome::nothing_due);
    EXPECT_EQ(stop_and_settle(), capture_state::off);
}

// The shutdown ends the exporter first, then capture, then writes the sources of the region
// of the moment and destroys them.
TEST_F(DataReaderCommands, CloseEndsTheExporterAndCaptureThenSavesAndClearsTheSources)
{
    context().set_region(market_region::us);
    reader->decoder().set_path(install.path("bin/exporter"));
    install.write_file("locale/US/ds_ttx_bbc.info", teletext_block);
    ASSERT_TRUE(reader->load_preset(*find_source_preset("BBC2MIClick"), {}));
    const std::uint32_t exporter = reader->decoder().process_id();
    ASSERT_TRUE(reader->decoder().running());
    add_test_source("A");
    advance_seconds(600);
    ASSERT_TRUE(reader->start());
    ASSERT_TRUE(pump_until([&] { return reader->capture_thread().passes() > 2; }));

    reader->close();
    EXPECT_FALSE(reader->decoder().running());
    EXPECT_TRUE(reader->capture_thread().finished());
    EXPECT_EQ(reader->state(), capture_state::off);
    EXPECT_EQ(reader->source_count(), 0u);
    const std::string saved = install.read_file("locale/US/last_datasource.info");
    EXPECT_NE(saved.find("<teletext_source>"), std::string::npos);
    EXPECT_NE(saved.find("<test_source/>"), std::string::npos);
    const auto lines = activities();
    std::vector<long> order;
    for (const std::string& line : {"page exporter : ended : " + std::to_string(exporter),
                                   std::string("DataCapture : thread terminating"),
                                   std::string("Datasources Destroyed : OK")})
        order.push_back(std::find(lines.begin(), lines.end(), line) - lines.begin());
    EXPECT_LT(order[0], order[1]);
    EXPECT_LT(order[1], order[2]);
    EXPECT_LT(order[2], static_cast<long>(lines.size()));
}

// The start file lists the region's sources only; Last Configuration brings back those of the
// last run in the order the grid showed them, whatever order the capture thread kept its own
// list in (most overdue first) when the program closed.
TEST_F(DataReaderCommands, LastConfigurationBringsBackTheLastRunsSourcesInTheirListedOrder)
{
    const test_support::recorded_dialogs recorded;
    context().set_region(market_region::uk);
    reader->decoder().set_path(install.path("bin/exporter"));
    // Its hours have not come: the thread leaves it and puts the web source first.
    install.write_file("locale/UK/datasource.info",
                       "<teletext_source>\n <channel> DEMO </channel>\n <page> 220 </page>\n"
                       " <start> 1300 </start>\n <stop> 1400 </stop>\n <localtime> 0 </localtime>\n"
                       "</teletext_source>\n");
    reader->load_start_sources();
    reader->add_source(std::make_unique<web_price_source>(
        "<base_url> http://127.0.0.1:1/q </base_url> <start> 24 </start> <stop> 2376 </stop>",
        &reader->http()));
    const auto kinds = [](const auto& sources) {
        std::vector<std::string> names;
        for (const auto& source : sources)
            names.push_back(source_kind_name(*source));
        return names;
    };
    const std::vector<std::string> listed{"teletext_source", "web_price_source"};
    advance_seconds(600);
    ASSERT_TRUE(reader->start());
    // Until the thread has read the web source and put it first. Passes go on until Stop, and
    // each sorts the list again (the resting teletext source can come back to the front), so
    // the thread's own order at Stop is whatever the last pass left; the grid's stays.
    ASSERT_TRUE(pump_until([&] {
        std::lock_guard lock(reader->sources_lock());
        const data_source& front = *reader->sources().front();
        return source_kind_name(front) == std::string("web_price_source") &&
               front.get_update_report().outcome != update_report::state::none;
    }));
    ASSERT_EQ(stop_and_settle(), capture_state::off);
    {
        std::lock_guard lock(reader->sources_lock());
        ASSERT_EQ(kinds(reader->listed_sources()), listed);
    }
    reader->close();
    const std::string saved = install.read_file("locale/UK/last_datasource.info");
    EXPECT_LT(saved.find("<teletext_source>"), saved.find("<web_price_source>")) << saved;

    // The next start.
    reader = std::make_unique<data_reader>(context(), [this] { return now(); });
    reader->load_start_sources();
    EXPECT_EQ(kinds(reader->listed_sources()), std::vector<std::string>{"teletext_source"});
    recorded->yes_no_answers = {true};
    ASSERT_EQ(reader->choose_preset(*find_source_preset("LastConfigurationMIClick"),
                                    "Last Configuration", {}),
              preset_outcome::loaded);
    EXPECT_EQ(kinds(reader->listed_sources()), listed);
    EXPECT_EQ(reader->listed_sources()[1]->get_identifier(), "http://127.0.0.1:1/q");
}

// The exporter starts where teletext is broadcast, and wherever a source reads its pages.
TEST_F(DataReaderCommands, TheExporterRule)
{
    struct row {
        market_region region;
        const char* sources;
        bool wanted;
    };
    const row rows[] = {
        {market_region::uk, web_block, true},
        {market_region::eu, "", true},
        {market_region::us, web_block, false},
        {market_region::us, teletext_block, true},
        {market_region::unknown, web_block, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(market_region_code(r.region)) + " " + r.sources);
        context().set_region(r.region);
        install.write_file("locale/sources.info", r.sources);
        reader->create_sources_from_file(install.path("locale/sources.info"));
        EXPECT_EQ(reader->wants_page_exporter(), r.wanted);
    }

    // At the window's start: the start configuration of the region, then the exporter.
    context().set_region(market_region::us);
    reader->decoder().set_path(install.path("bin/exporter"));
    install.write_file("locale/US/datasource.info", web_block);
    reader->open();
    EXPECT_FALSE(reader->decoder().running());
    install.write_file("locale/US/datasource.info", teletext_block);
    reader->open();
    EXPECT_TRUE(reader->decoder().running());
    EXPECT_NE(install.read_file("temp/Velmora.vts").find("GET BBC2221"), std::string::npos);
}

// While capture runs the list is neither replaced nor shortened: the thread may be updating
// any of its sources. A rate may change at any time.
TEST_F(DataReaderCommands, RatesChangeAtAnyTimeTheListOnlyWhileCaptureIsOff)
{
    context().set_region(market_region::uk);
    install.write_file("locale/UK/ds_wp_2.info", web_block);
    test_source* first = add_test_source("A");
    test_source* second = add_test_source("B");
    first->set_update_rate(150);
    second->set_update_rate(300);
    struct row {
        std::size_t index;
        int change;
        bool changed;
        int first, second;
    };
    const row rows[] = {
        {0, -120, true, 60, 300},  // "Increase Rate" 120 on 150 s: not below 60 s
        {1, 180, true, 60, 480},   // "Decrease Rate" 180 on 300 s: no upper limit
        {2, 30, false, 60, 480},   // no such source
    };
    for (const row& r : rows) {
        EXPECT_EQ(reader->change_update_rate(r.index, r.change), r.changed);
        EXPECT_EQ(first->get_update_rate(), r.first);
        EXPECT_EQ(second->get_update_rate(), r.second);
    }

    ASSERT_TRUE(reader->start());
    EXPECT_TRUE(reader->change_update_rate(0, 60));
    EXPECT_FALSE(reader->delete_source(0));
    EXPECT_FALSE(reader->load_preset(*find_source_preset("Yahoo2MIClick"), {}));
    EXPECT_EQ(reader->source_count(), 2u);
    EXPECT_EQ(stop_and_settle(), capture_state::off);

    EXPECT_TRUE(reader->delete_source(0));
    EXPECT_FALSE(reader->delete_source(1));
    int fills = 0;
    EXPECT_TRUE(reader->load_preset(*find_source_preset("Yahoo2MIClick"), [&] { ++fills; }));
    EXPECT_EQ(fills, 1);
    ASSERT_EQ(reader->source_count(), 1u);
    EXPECT_EQ(source_kind_name(*reader->sources()[0]), "web_price_source");
}

// The exporter's script follows the list whatever changes it: a source added or deleted by
// hand, or a preset that leaves the exporter running. A running exporter reads the new script
// at its next round; a teletext source added while none runs starts one.
TEST_F(DataReaderCommands, TheExportersPageListFollowsTheSources)
{
    context().set_region(market_region::uk);
    reader->decoder().set_path(install.path("bin/exporter"));
    install.write_file("locale/UK/ds_ttx_bbc.info", teletext_block);
    install.write_file("locale/UK/ds_wp_2.info", web_block);
    install.write_file("locale/UK/ds_default_dialup.info", web_block);
    const auto script = [&] { return install.read_file("temp/Velmora.vts"); };
    const auto demo = [&] {
        return std::make_unique<teletext_source>(
            "<channel> DEMO </channel> <page> 220 </page> <identifier> CEEFAX </identifier>",
            reader->temp_folder());
    };
    ASSERT_TRUE(reader->load_preset(*find_source_preset("BBC2MIClick"), {}));
    const std::uint32_t exporter = reader->decoder().process_id();
    ASSERT_TRUE(reader->decoder().running());
    EXPECT_EQ(script().find("GET DEMO220"), std::string::npos);

    reader->add_source(demo());
    EXPECT_NE(script().find("GET DEMO220"), std::string::npos);
    EXPECT_NE(script().find("GET BBC2221"), std::string::npos);
    EXPECT_EQ(reader->decoder().process_id(), exporter) << "the running exporter is kept";
    ASSERT_TRUE(reader->delete_source(1));
    EXPECT_EQ(script().find("GET DEMO220"), std::string::npos);

    // A web source changes no page: the script is not written again.
    const auto scripts_written = [&] {
        const auto lines = activities();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("created vtplus script");
        });
    };
    const long scripts = scripts_written();
    reader->add_source(std::make_unique<web_news_source>("<base_url> http://127.0.0.1:1/n </base_url>",
                                                         &reader->http()));
    EXPECT_EQ(scripts_written(), scripts);

    // The dial-up preset leaves the exporter running: on the preset's pages, none here.
    ASSERT_TRUE(reader->load_preset(*find_source_preset("DialupMIClick"), {}));
    EXPECT_TRUE(reader->decoder().running());
    EXPECT_EQ(script().find("GET BBC2221"), std::string::npos);

    // A web preset ends the exporter; a teletext source made by hand then starts it again.
    ASSERT_TRUE(reader->load_preset(*find_source_preset("Yahoo2MIClick"), {}));
    EXPECT_FALSE(reader->decoder().running());
    reader->add_source(demo());
    EXPECT_TRUE(reader->decoder().running());
    EXPECT_NE(script().find("GET DEMO220"), std::string::npos);
}

// A teletext source whose channel or page cannot name an export file stays out of the page
// list and is named in the error log once each time the list is checked, whether the check
// finds the script unchanged, writes it again or starts the exporter.
TEST_F(DataReaderCommands, ASourceLeftOutOfThePageListIsLoggedOncePerCheck)
{
    context().set_region(market_region::uk);
    reader->decoder().set_path(install.path("bin/exporter"));
    install.write_file("locale/UK/ds_ttx_bbc.info", teletext_block);
    const auto left_out = [&] {
        const auto lines = errors();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("left out : not a valid channel or page : \"../x\" 220") !=
                   std::string::npos;
        });
    };
    const auto teletext = [&](const std::string& channel, int page) {
        return std::make_unique<teletext_source>("<channel> " + channel + " </channel> <page> " +
                                                     std::to_string(page) + " </page>",
                                                 reader->temp_folder());
    };
    ASSERT_TRUE(reader->load_preset(*find_source_preset("BBC2MIClick"), {}));
    ASSERT_TRUE(reader->decoder().running());

    reader->add_source(teletext("../x", 220));  // the script stays as it was
    EXPECT_EQ(left_out(), 1);
    reader->add_source(teletext("DEMO", 220));  // the script is written again
    EXPECT_NE(install.read_file("temp/Velmora.vts").find("GET DEMO220"), std::string::npos);
    EXPECT_EQ(left_out(), 2);

    // With the exporter ended, the next check starts it.
    reader->decoder().stop_decoder();
    ASSERT_TRUE(reader->delete_source(2));
    EXPECT_TRUE(reader->decoder().running());
    EXPECT_EQ(left_out(), 3);
}

// A preset chosen by the user: a missing file is reported (the last configuration's as not
// saved yet), sources in use are replaced only when the user says so.
TEST_F(DataReaderCommands, ChoosingAPresetAsksBeforeReplacingAndSaysWhenThereIsNone)
{
    // Put back at the test's end, also when an assertion ends it early.
    const test_support::recorded_dialogs recorded;
    platform::recording_dialogs& dialogs = *recorded;
    context().set_region(market_region::uk);
    install.write_file("locale/UK/ds_wp_2.info", web_block);
    const source_preset& last = *find_source_preset("LastConfigurationMIClick");
    const source_preset& yahoo = *find_source_preset("Yahoo2MIClick");
    int fills = 0;
    const auto fill = [&] { ++fills; };

    // Nothing in use: no question.
    EXPECT_EQ(reader->choose_preset(yahoo, "Yahoo Finance 2", fill), preset_outcome::loaded);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(fills, 1);

    EXPECT_EQ(reader->choose_preset(last, "Last Configuration", fill), preset_outcome::missing);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.starts_with("There is no last configuration yet"));
    EXPECT_EQ(reader->source_count(), 1u);

    add_test_source("BY HAND");
    dialogs.yes_no_answers = {false};
    EXPECT_EQ(reader->choose_preset(yahoo, "Yahoo Finance 2", fill), preset_outcome::declined);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].kind, platform::message_kind::question);
    EXPECT_TRUE(dialogs.messages[1].text.starts_with(
        "Replace the 2 sources in use by the sources of \"Yahoo Finance 2\"?"));
    EXPECT_EQ(reader->source_count(), 2u);
    EXPECT_EQ(fills, 1);

    dialogs.yes_no_answers = {true};
    EXPECT_EQ(reader->choose_preset(yahoo, "Yahoo Finance 2", fill), preset_outcome::loaded);
    EXPECT_EQ(reader->source_count(), 1u);
    EXPECT_EQ(fills, 2);

    // Another preset whose file is missing names it.
    EXPECT_EQ(reader->choose_preset(*find_source_preset("WebNewsMIClick"), "Web News Only", fill),
              preset_outcome::missing);
    EXPECT_NE(dialogs.messages.back().text.find(install.path("locale/UK/ds_wn.info") + " does not exist"),
              std::string::npos);
}

} // namespace
} // namespace capture_test
