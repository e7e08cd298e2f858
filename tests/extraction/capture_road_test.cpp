// From the sources to the equities: the capture thread fetches a quote page and a news page
// from a server on 127.0.0.1 and hands them to the dispatch, which takes each down its road.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "capture/data_reader.h"
#include "capture/price_hint.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "extraction/source_dispatch.h"
#include "extraction_fixture.h"
#include "platform/thread.h"
#include "support/http_server.h"
#include "support/temp_install.h"

namespace {

using namespace extraction_test;
using namespace std::chrono_literals;

bool pump_until(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::process_synchronised_calls();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class CaptureRoad : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        host.hints = &hints;
    }

    std::string source_block(const std::string& path, const std::string& group) const
    {
        return "<base_url> " + server.url(path) + " </base_url> <arg> NONE </arg>"
               " <stocks_group> " + group + " </stocks_group> <update_rate> 600 </update_rate>"
               " <start> 24 </start> <stop> 2376 </stop>";
    }

    test_support::http_server server;
    test_host host;
    std::vector<price_hint> hints;
};

TEST_F(CaptureRoad, CapturedPagesReachTheEquities)
{
    server.set_page("/quotes", "<pre>\nBP.L   512.25   12:30   1200300\nXBP.L  12.40   "
                               "12:31   4500\n</pre>\n");
    server.set_page("/news", "<p>Abc Holdings Plc raised its dividend after record "
                             "profits!  </p>\n<p><a href=\"/city/abc.html\">More</a></p>\n");

    auto reader = std::make_unique<data_reader>(context());
    source_dispatch dispatch(host, {0ms, 0ms, 0ms});
    reader->set_pass_pause(0ms);
    reader->set_update_handler(&dispatch);
    reader->add_source(std::make_unique<web_price_source>(
        source_block("/quotes", "FTSE_100 FTSE_250") + " <post_processing> STRIP_HTML "
                                                        "</post_processing>",
        &reader->http()));
    reader->add_source(
        std::make_unique<web_news_source>(source_block("/news", "FTSE_100"), &reader->http()));

    now = now + 700.0 / 86400;  // both sources due
    reader->start_capture();
    const std::string abc_news =
        share_of(host, "ABC.LSE").get_archive_folder() + news_file_name("ABC", today);
    // The capture thread appends under each share's lock, so the counts are read under it.
    auto price_count = [&](const char* key) {
        equity& share = share_of(host, key);
        std::lock_guard hold(share);
        return share.get_price_count();
    };
    const bool arrived = pump_until([&] {
        return price_count("BP.LSE") > 0 && price_count("XBP.LSE") > 0 &&
               !test_support::read_bytes(abc_news).empty();
    });
    reader->end_capture();
    ASSERT_TRUE(arrived);

    EXPECT_DOUBLE_EQ(share_of(host, "BP.LSE").get_last_price(), 512.25);
    EXPECT_NEAR(share_of(host, "BP.LSE").get_last_price_point().x, today + clock_of(12, 30),
                1e-9);
    EXPECT_DOUBLE_EQ(share_of(host, "XBP.LSE").get_last_price(), 12.4);
    EXPECT_NE(test_support::read_bytes(abc_news).find(server.url("/city/abc.html")),
              std::string::npos);
    EXPECT_EQ(dispatch.current_page_address().empty(),
              reader->status().last_kind == source_kind::web_price);
    EXPECT_FALSE(reader->is_updating());
}

} // namespace
