/*
 * Drives a data_reader's capture thread with scripted sources, real files and a local HTTP server,
 * and checks what reaches the update handler, the status, the logs and the thread's return value.
 * A typical test adds sources, moves the fixture's clock on until they are due, starts capture and
 * waits for an observable effect before it asserts. Handlers run on the capture thread while the
 * tests read their records from the main thread, so the records sit behind a mutex. Where a test
 * must show that nothing more happens, it lets further passes go by and looks again.
 */
#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/decoder_control.h"
#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/source_grid_row.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_fixture.h"
#include "platform/errors.h"
#include "platform/locks.h"
#include "support/call_count.h"
#include "support/event_wait.h"
#include "support/http_server.h"

namespace capture_test {
namespace {

using namespace std::chrono_literals;

// Own copies of the strings, so a test can compare them long after the thread has gone on to other
// sources. The member order matters: the handler fills it by position.
struct hand_over {
    std::string text, identifier, kind, subgroups;
};

// The main window's dispatch as the tests see it: records every text, and can throw.
class recording_handler : public source_update_handler {
public:
    // Records first, counts second and runs the hooks last. A call that throws is therefore
    // already in received() and in calls, which is why a test with three throwing calls can still
    // wait for a count of 3.
    capture_yield handle_captured_text(const captured_text& captured, handover_pause& pauses) override
    {
        // Copied under the lock but called after it is released, so a hook that throws or takes
        // long does not keep count() and received() waiting on the main thread.
        std::function<void(int)> thrower;
        int index = 0;
        {
            std::lock_guard lock(mutex_);
            received_.push_back({captured.text, captured.identifier,
                                 source_kind_name(captured.source.kind), captured.market_subgroups});
            // Taken after the push, so the numbering starts at 1: the first text gives call 1.
            index = static_cast<int>(received_.size());
            thrower = throw_on_call;
        }
        // Comes after the record is stored, so whoever wakes on this count finds the text in
        // received(). It comes before the hooks, so a throw cannot skip it.
        calls.add();
        if (thrower)
            thrower(index);
        // Read without the mutex, unlike throw_on_call, so it has to be set before start_capture.
        if (at_call)
            at_call(index, pauses);
        return {};
    }

    // Returns a copy, so callers can walk the list while the capture thread goes on appending.
    std::vector<hand_over> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return received_.size();
    }
    // Takes no lock itself: received() does, and std::mutex must not be locked twice by one
    // thread.
    std::vector<std::string> identifiers() const
    {
        std::vector<std::string> ids;
        for (const auto& h : received())
            ids.push_back(h.identifier);
        return ids;
    }

    // The hand-overs, waited for without the window thread.
    test_support::call_count calls;
    std::function<void(int call)> throw_on_call;
    // Run on the capture thread inside the hand-over of the call-th text.
    std::function<void(int call, handover_pause&)> at_call;

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::vector<hand_over> received_;
};

class CaptureThread : public reader_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        reader = std::make_unique<data_reader>(context());
        // Without a pause between passes, waiting for twenty more of them costs next to no time.
        reader->set_pass_pause(0ms);
        reader->set_update_handler(&handler);
        // The status has to arrive on the main thread, and so only while that thread runs its
        // events. The busy-window test rests on this when it expects no status call before it
        // pumps.
        reader->set_status_handler([this] {
            EXPECT_TRUE(platform::is_main_thread());
            ++status_calls;
        });
    }

    long passes() { return reader->capture_thread().passes(); }

    recording_handler handler;
    std::atomic<int> status_calls{0};
};

// Three equally overdue sources, added as A, B, C, must come out as A, C, B. The order among ties
// is itself under test, so a change to the reader's sorting shows up here.
TEST_F(CaptureThread, EqualSourcesAreUpdatedInTheOrderACB)
{
    add_test_source("A");
    add_test_source("B");
    add_test_source("C");
    advance_seconds(600);  // all three equally overdue
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return handler.count() >= 3; }));
    // Nothing else is due: later passes hand over nothing.
    const long calls = passes();
    // A wait for three texts cannot show that there is no fourth; twenty more passes give one the
    // chance to appear.
    ASSERT_TRUE(pump_until([&] { return passes() > calls + 20; }));
    EXPECT_EQ(handler.identifiers(), (std::vector<std::string>{"A", "C", "B"}));
    const hand_over first = handler.received().front();
    EXPECT_EQ(first.text, "A text");
    EXPECT_EQ(first.kind, "Unknown Origin");
    EXPECT_EQ(first.subgroups, "FTSE_100");

    const capture_status status = reader->status();
    // Three texts of 6 bytes each make 18. The buffer holds only the text handed over last, which
    // is B's.
    EXPECT_EQ(status.received_bytes, 18);
    EXPECT_EQ(status.buffer_text, "B text");
    EXPECT_EQ(status.last_kind, source_kind::unknown);

    // The value depends on where in its pass the thread notices the end, so a range is accepted. 5
    // lies outside it: that is the value for a thread ended in the middle of an update.
    const int value = reader->end_capture();
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 4);
    EXPECT_TRUE(activity_logged("Datathread: return value : " + std::to_string(value)));
    EXPECT_TRUE(activity_logged("datathread created"));
    EXPECT_TRUE(activity_logged("Data Capture : thread starting"));
    EXPECT_TRUE(activity_logged("DataCapture : thread terminating"));
    EXPECT_FALSE(reader->reading_event().is_set());
}

// The window thread runs nothing for a while (a long command on it): the passes go on and
// due sources are read meanwhile, and once the window thread is free the status comes once,
// however many passes it missed.
TEST_F(CaptureThread, PassesGoOnWhileTheWindowThreadIsBusyAndTheStatusComesOnceWhenItIsFree)
{
    test_source* source = add_test_source("A");
    // With a rate of 60, moving the clock on by 61 seconds further down makes the source due a
    // second time.
    source->set_update_rate(60);
    advance_seconds(600);
    reader->start_capture();
    // Waited for on the hand-overs themselves: the window thread runs nothing meanwhile.
    ASSERT_TRUE(handler.calls.wait_for_at_least(1));
    advance_seconds(61);
    ASSERT_TRUE(handler.calls.wait_for_at_least(2));
    reader->end_capture();
    // Neither the waits on handler.calls nor end_capture ran the window's events, so no status can
    // have come through yet.
    EXPECT_EQ(status_calls, 0);
    ASSERT_TRUE(pump_until([&] { return status_calls > 0; }));
    // Keeps running events after the first status call, so that a second one still queued would be
    // counted before the check for exactly 1.
    test_support::run_events_for(300ms);
    EXPECT_EQ(status_calls, 1);
    EXPECT_EQ(reader->status().buffer_text, "A text");
}

TEST_F(CaptureThread, FirstPassLooksOnlyAtTheStoredHead)
{
    // Added first, so it is the head of the list when the thread starts.
    test_source* waiting = add_test_source("W");
    waiting->set_fields({.start = 0.9});  // outside its window now
    // Written from inside D's read on the capture thread. The pass counter already includes the
    // pass in progress, so a read during the second pass stores 2.
    std::atomic<long> read_at_pass{0};
    add_test_source("D", [&] {
        read_at_pass = passes();
        return std::string("D text");
    });
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return passes() >= 3 && handler.count() >= 1; }));
    // The first pass found the head not due; its sort brought D to the head for the second.
    EXPECT_EQ(read_at_pass, 2);
    EXPECT_EQ(handler.identifiers(), std::vector<std::string>{"D"});
}

TEST_F(CaptureThread, FailuresAreLoggedAndCaptureGoesOn)
{
    // Fails in the read itself and never reaches the handler, so calls 1 to 3 below belong to A, B
    // and C in whatever order they come.
    add_test_source("X", []() -> std::string { throw std::runtime_error("broken page"); });
    add_test_source("A");
    add_test_source("B");
    add_test_source("C");
    // One exception of each sort: the platform's conversion error, another std::exception and a
    // value that is no exception class at all. Each must end in its own log line.
    handler.throw_on_call = [](int call) {
        if (call == 1)
            throw platform::EConvertError("not a date");
        if (call == 2)
            throw std::runtime_error("bad row");
        if (call == 3)
            throw 42;
    };
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return handler.count() >= 3; }));
    // The handler counts a call before it throws, so a count of 3 does not yet mean that the third
    // error is logged. Further passes give the thread time to catch it and write the line.
    ASSERT_TRUE(pump_until([&] { return passes() >= 6; }));
    EXPECT_EQ(handler.count(), 3u);  // X gave no text and is not due again
    EXPECT_TRUE(error_logged("datathread update : source update failed : Unknown Origin : broken page"));
    EXPECT_TRUE(error_logged("datathread update : convert error"));
    EXPECT_TRUE(error_logged("datathread update : std::exception : bad row"));
    EXPECT_TRUE(error_logged("datathread update : unknown error"));
    // A hand-over that threw leaves the buffer as it was.
    EXPECT_EQ(reader->status().received_bytes, 0);
    // The failures were caught inside the passes: none ended the thread or was kept as a fatal
    // error.
    EXPECT_EQ(reader->capture_thread().fatal_error(), "");
    EXPECT_FALSE(reader->capture_thread().finished());
}

TEST_F(CaptureThread, TerminatedDuringAnUpdateEndsWithFive)
{
    // A pair of events holds the thread inside the source's read: entered tells the test that it
    // is there, release lets it go on.
    platform::event entered, release;
    add_test_source("S", [&] {
        entered.set();
        release.wait();
        return std::string("late text");
    });
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(entered.wait_for(10s));
    // Stop finds the thread reading and gives up.
    EXPECT_FALSE(reader->try_stop_capture(20ms));
    // Has to come before release is set. The other way round, the thread could finish the update
    // and hand over the text before it saw the request to end.
    reader->capture_thread().terminate();
    release.set();
    EXPECT_EQ(reader->capture_thread().wait_for(), 5);
    // The source did return its text, but a thread told to end during the read drops it instead of
    // handing it over.
    EXPECT_EQ(handler.count(), 0u);
    // Ending inside an update leaves this event set, whereas an end between updates leaves it
    // clear.
    EXPECT_TRUE(reader->reading_event().is_set());
    EXPECT_FALSE(activity_logged("DataCapture : thread terminating"));
    // The thread is already over; end_capture still returns its value and writes it to the log.
    EXPECT_EQ(reader->end_capture(), 5);
    EXPECT_TRUE(activity_logged("Datathread: return value : 5"));
}

// Without a start there is no return value to log: end_capture gives 0 and neither the start nor
// the return line is written.
TEST_F(CaptureThread, NeverStartedEndsWithZero)
{
    add_test_source("A");
    EXPECT_EQ(reader->end_capture(), 0);
    EXPECT_FALSE(activity_logged("Datathread: return value"));
    EXPECT_FALSE(activity_logged("Data Capture : thread starting"));
}

TEST_F(CaptureThread, StopClosesTheGateOnlyPastTheSelection)
{
    // Stop is pressed while the thread, past its selection, pauses in the hand-over of a text
    // with its update-in-progress flag down.
    std::atomic<bool> pausing{false};
    handler.at_call = [&](int call, handover_pause& pauses) {
        if (call != 1)
            return;
        pausing = true;
        pauses.pause(1500ms);
    };
    add_test_source("A");
    advance_seconds(600);
    reader->start_capture();
    // Both conditions are needed: pausing is set just before pause() is called, so for a moment it
    // is true while the update flag is still up.
    ASSERT_TRUE(pump_until([&] { return pausing && !reader->is_updating(); }));
    // The same 20 ms attempt fails while a thread is reading a source; here it succeeds because
    // the update flag is down during the pause.
    EXPECT_TRUE(reader->try_stop_capture(20ms));
    EXPECT_TRUE(activity_logged("Stop Btn : locked datathread"));
    EXPECT_TRUE(activity_logged("Stop Btn : updating off"));
    // The pass ends and the thread rests at its gate without beginning another.
    const long stopped_at = passes();
    ASSERT_TRUE(pump_until([&] { return reader->capture_halted(); }));
    // The pass in hand was counted when it began, so finishing it does not change the number; only
    // a new pass would.
    EXPECT_EQ(passes(), stopped_at);
    EXPECT_TRUE(reader->capture_thread().suspended());

    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return passes() > stopped_at + 5; }));
    // A wait of 0 ms only asks whether the thread has ended; it must still be running after the
    // stop and restart.
    EXPECT_EQ(reader->capture_thread().wait_for(0ms), false);
}

TEST_F(CaptureThread, EndingCaptureAbortsAHangingFetch)
{
    test_support::http_server server;
    test_support::http_route silent;
    // The server takes the request but never answers, so only an abort from this side gets the
    // thread out of its fetch.
    silent.silent = true;
    server.set_route("/slow", silent);
    reader->add_source(std::make_unique<web_news_source>(
        "<base_url> " + server.url("/slow") + " </base_url> <start> 24 </start> <stop> 2376 </stop>",
        &reader->http()));
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(server.wait_for_requests(1, 10s));
    // Measured on the real clock, since the fixture's clock moves only as the test sets it.
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(reader->end_capture(), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 20s);
    EXPECT_TRUE(error_logged("Read Error : Web News : " + server.url("/slow")));
}

TEST_F(CaptureThread, AReplacedThreadHandsOverToItsSuccessor)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/slow", silent);
    reader->add_source(std::make_unique<web_news_source>(
        "<base_url> " + server.url("/slow") + " </base_url> <start> 24 </start> <stop> 2376 </stop>",
        &reader->http()));
    // Stands behind the hanging source, so the first thread never gets to it and its text can only
    // come from the successor.
    add_test_source("B");
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(server.wait_for_requests(1, 10s));
    ASSERT_TRUE(reader->reading_event().wait_for(0ms));  // stuck inside the update

    EXPECT_TRUE(reader->replace_capture_thread());
    // Replacing the thread does not set the new one going; capture has to be started again.
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return handler.count() >= 1; }));
    EXPECT_EQ(handler.identifiers(), std::vector<std::string>{"B"});
    EXPECT_TRUE(error_logged("Read Error : Web News : " + server.url("/slow")));
    EXPECT_EQ(server.request_count(), 1u);  // the aborted source waits its period
}

// The whole road against real files and a server on 127.0.0.1, every kind of source.
TEST_F(CaptureThread, EveryKindIsCapturedAndHandedOver)
{
    test_support::http_server server;
    load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n"
                    "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n"
                    "BP,LSE,FTSE_100,UK,BP,BP.LSE,BP.L,BP.L\n");
    server.set_page("/index", "FTSE 7500\n");
    server.set_page("/q", "VOD.L 101\n");
    server.set_page("/news", "Vodafone results\n");
    install.write_file("temp/BBC2_220.txt", "VODAFONE 100\n");
    install.write_file("feed/prices.txt", "BP 400\n");

    const std::string window = " <start> 24 </start> <stop> 2376 </stop> ";
    reader->add_source(std::make_unique<web_price_source>(
        "<base_url> " + server.url("/index") + " </base_url> <identifier> IDX </identifier>" +
            window + "<stocks_group> FTSE_100 </stocks_group>",
        &reader->http()));
    reader->add_source(std::make_unique<web_price_source>(
        "<base_url> " + server.url("/q?s=") + " </base_url> <arg> YAHOO_INDEX </arg>"
        " <identifier> YQ </identifier> <stocks_group> FTSE_100 </stocks_group>" + window,
        &reader->http(), info.get()));
    reader->add_source(std::make_unique<web_news_source>(
        "<base_url> " + server.url("/news") + " </base_url>" + window +
            "<stocks_group> FTSE_100 </stocks_group>",
        &reader->http()));
    // The file read is named after channel and page: BBC2 and 220 lead to temp/BBC2_220.txt,
    // written above.
    reader->add_source(std::make_unique<teletext_source>(
        "<channel> BBC2 </channel> <page> 220 </page> <identifier> CEEFAX </identifier>"
        " <market_subgroups> FTSE_100 </market_subgroups> <localtime> 0 </localtime>"
        " <update_rate> 300 </update_rate>" + window,
        install.path("temp")));
    auto file = std::make_unique<file_price_source>();
    file->set_filename(install.path("feed/prices.txt"));
    file->set_fields({.identifier = "FEED"});
    reader->add_source(std::move(file));
    // Its file does not exist. It must hand over nothing and must not keep the other five sources
    // from being read.
    auto missing = std::make_unique<file_news_source>();
    missing->set_filename(install.path("feed/none.txt"));
    reader->add_source(std::move(missing));

    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return handler.count() >= 5; }));
    const long calls = passes();
    ASSERT_TRUE(pump_until([&] { return passes() > calls + 10; }));
    reader->end_capture();

    std::map<std::string, hand_over> by_kind;
    std::int64_t bytes = 0;
    for (const auto& h : handler.received()) {
        // Both web price sources share one key, so the later text replaces the earlier. Their
        // texts are therefore gathered separately below, and the map serves only for the
        // subgroups, which are the same for both.
        by_kind[h.kind] = h;
        bytes += static_cast<std::int64_t>(h.text.size());
    }
    ASSERT_EQ(handler.count(), 5u);  // the missing news file gave no text
    // Web texts arrive with a tail: the line end becomes CR LF, then an empty line and the page's
    // address follow. Web prices carry their identifier there instead, and texts from files come
    // through unchanged.
    EXPECT_EQ(by_kind["web_news_source"].text, "Vodafone results\r\n\n" + server.url("/news"));
    EXPECT_EQ(by_kind["teletext_source"].text, "VODAFONE 100\n");
    EXPECT_EQ(by_kind["teletext_source"].identifier, "CEEFAX");
    EXPECT_EQ(by_kind["file_price_source"].text, "BP 400\n");
    EXPECT_EQ(by_kind["file_price_source"].identifier, "FEED");
    EXPECT_EQ(by_kind.count("file_news_source"), 0u);
    std::vector<std::string> price_texts;
    for (const auto& h : handler.received())
        if (h.kind == "web_price_source")
            price_texts.push_back(h.text);
    // Sorted because the order in which the two price sources are read is not what this test
    // checks.
    std::sort(price_texts.begin(), price_texts.end());
    EXPECT_EQ(price_texts, (std::vector<std::string>{"FTSE 7500\r\n\nIDX", "VOD.L 101\r\n\nYQ"}));
    // The status counts the texts as handed over, so the tails added to web pages are included in
    // the sum.
    EXPECT_EQ(reader->status().received_bytes, bytes);
    EXPECT_EQ(by_kind["web_price_source"].subgroups, "FTSE_100");
}

TEST_F(CaptureThread, WithoutAReceiverTextsAreDropped)
{
    reader->set_update_handler(nullptr);
    add_test_source("A");
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return passes() >= 3; }));
    // Bytes and buffer change only with a completed hand-over; without a receiver the text was
    // read but leaves no trace in the status.
    EXPECT_EQ(reader->status().received_bytes, 0);
    EXPECT_EQ(reader->status().buffer_text, "");
}

} // namespace
} // namespace capture_test

namespace capture_test {
namespace {

using namespace std::chrono_literals;

// A receiver that says what each text yielded, as the main window's dispatch does.
class yielding_handler : public source_update_handler {
public:
    capture_yield handle_captured_text(const captured_text& captured, handover_pause&) override
    {
        std::lock_guard lock(mutex);
        post_processing.push_back(captured.post_processing);
        tick_tally ticks;
        // The count comes from the text's length, so a test can work out the expected yield from
        // the source's own text.
        ticks.add(tick_outcome::repeat, static_cast<int>(captured.text.size() % 7));
        return capture_yield::of_prices(ticks);
    }
    std::vector<std::string> seen() const
    {
        std::lock_guard lock(mutex);
        return post_processing;
    }
    mutable std::mutex mutex;
    std::vector<std::string> post_processing;
};

class CaptureThreadYield : public capture_fixture {
protected:
    void TearDown() override
    {
        // The reader was built on the fixture's context, so it goes before the fixture is taken
        // down.
        reader.reset();
        capture_fixture::TearDown();
    }
    std::unique_ptr<data_reader> reader = std::make_unique<data_reader>(context());
};

TEST_F(CaptureThreadYield, TheYieldOfEachTextIsNotedOnItsSource)
{
    // Local to the test, while the reader lives on until TearDown and keeps the pointer, so
    // end_capture has to come before this goes out of scope.
    yielding_handler handler;
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&handler);
    install.write_file("feed/prices.txt", "BP 400\n");
    auto file = std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/prices.txt") + " </filename> <start> 24 </start>"
        " <stop> 2376 </stop> <post_processing> TO_UPPER </post_processing>");
    // Taken before the move hands ownership to the reader; it stays usable as long as the reader
    // keeps the source.
    file_price_source* source = file.get();
    reader->add_source(std::move(file));
    advance_seconds(600);
    reader->start_capture();
    // Waits for the unit and not for a count, because 0 is a possible count: the 7 bytes of the
    // file give 7 % 7 = 0.
    ASSERT_TRUE(pump_until([&] {
        return source->get_update_report().yield.what == capture_yield::unit::prices;
    }));
    reader->end_capture();
    EXPECT_EQ(source->get_update_report().yield.count(),
              static_cast<int>(source->get_text().size() % 7));
    // The commands the source ran go with its text, so that none runs twice.
    ASSERT_FALSE(handler.seen().empty());
    EXPECT_EQ(handler.seen().front(), "TO_UPPER");
}

// An empty file goes to no extraction, yet it was read: its row says it gave nothing ("no
// price found", "no article found") instead of a bare "OK" that reads like a good read.
TEST_F(CaptureThreadYield, AnEmptyTextIsNotedAsGivingNothing)
{
    yielding_handler handler;
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&handler);
    install.write_file("feed/prices.txt", "");
    install.write_file("feed/news.txt", "");
    const std::string hours = " <start> 24 </start> <stop> 2376 </stop>";
    auto prices = std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/prices.txt") + " </filename>" + hours);
    auto news = std::make_unique<file_news_source>(
        "<filename> " + install.path("feed/news.txt") + " </filename>" + hours);
    file_price_source* price_source = prices.get();
    file_news_source* news_source = news.get();
    reader->add_source(std::move(prices));
    reader->add_source(std::move(news));
    advance_seconds(600);
    reader->start_capture();
    // With empty texts there is no hand-over to wait for, so the reports are watched instead. The
    // unit follows the kind of source: prices for one, articles for the other.
    ASSERT_TRUE(pump_until([&] {
        return price_source->get_update_report().yield.what == capture_yield::unit::prices &&
               news_source->get_update_report().yield.what == capture_yield::unit::articles;
    }));
    reader->end_capture();
    EXPECT_TRUE(handler.seen().empty());
    const decoder_control decoder(install.path("temp"), "");
    // The clock is not moved after the reads, so now() still gives the time that the rows show for
    // them.
    const std::string at = ", " + platform::FormatDateTime("hh:nn:ss", now());
    EXPECT_EQ(describe_source(*price_source, decoder, now()).cells.back(), "OK: no price found" + at);
    EXPECT_EQ(describe_source(*news_source, decoder, now()).cells.back(), "OK: no article found" + at);
}

// Stop while a slow server keeps the thread in its fetch: the request is aborted, the pass
// ends and the thread comes to rest at its gate; Start goes on from there.
TEST_F(CaptureThreadYield, StopAbortsTheFetchInHand)
{
    test_support::http_server server;
    test_support::http_route slow;
    // Well beyond the 10 seconds allowed for halting below, so a pass within that limit means the
    // request was aborted and not answered.
    slow.delay = 30s;
    slow.body = "late\n";
    server.set_route("/slow", slow);
    reader->set_pass_pause(0ms);
    reader->add_source(std::make_unique<web_news_source>(
        "<base_url> " + server.url("/slow") + " </base_url> <start> 24 </start> <stop> 2376 </stop>",
        &reader->http()));
    advance_seconds(600);
    reader->start_capture();
    ASSERT_TRUE(server.wait_for_requests(1, 10s));
    // Inside the fetch: the plain Stop gives up.
    EXPECT_FALSE(reader->try_stop_capture(20ms));
    EXPECT_FALSE(reader->capture_halted());
    const auto begun = std::chrono::steady_clock::now();
    // Called without a time limit to wait out, so the test itself polls until the thread rests at
    // its gate.
    reader->stop_capture_soon();
    ASSERT_TRUE(pump_until([&] { return reader->capture_halted(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 10s);
    // At rest but not ended, which is what lets start_capture below go on with the same thread.
    EXPECT_FALSE(reader->capture_thread().finished());
    EXPECT_TRUE(activity_logged("Stop Btn : aborting the update in progress"));
    // The user stopped the read: no error of its page.
    EXPECT_TRUE(activity_logged("Data Capture : stopped by the user : " + server.url("/slow")));
    // A stop by the user goes to the activity log only. Ending capture during a fetch, by
    // contrast, does log this read error.
    EXPECT_FALSE(error_logged("Read Error : Web News : " + server.url("/slow")));

    const long passes = reader->capture_thread().passes();
    reader->start_capture();
    ASSERT_TRUE(pump_until([&] { return reader->capture_thread().passes() > passes + 3; }));
    reader->end_capture();
}

} // namespace
} // namespace capture_test
