#include "news/rss_news_thread.h"

#include <exception>

#include "platform/errors.h"
#include "platform/thread.h"
#include "regex/regex_finders.h"
#include "runtime/logs.h"
#include "text/string_helpers.h"
#include "web/http_fetch.h"

rss_news_job::rss_news_job(const std::deque<std::string>& sources,
                           rss_headline_receiver* receiver, rss_feed_timing timing)
    : job("RSS News", job_length::long_running), market_summary(receiver), timing_(timing)
{
    for (const auto& url : sources)
        source_queue.emplace_back(url, 0.0);
    http_client.set_user_agent("Mozilla/3.0 (compatible)");
    http_client.set_accept("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    http_client.set_max_body_size(timing_.max_feed_bytes);
}

void rss_news_job::DeliverHeadlines()
{
    market_summary->AddHeadlines(page_text, current_url, last_read_time);
}

void rss_news_job::ReportFetchDone(const std::string& report)
{
    platform::run_on_main_thread([this, report] {
        market_summary->FeedReadReport(report);
        market_summary->NewsUpdateFinished();
    });
}

void rss_news_job::ReportFeedStopped()
{
    platform::run_on_main_thread([this] { market_summary->NewsFeedStopped(); });
}

void rss_news_job::run()
{
    log_activity("RSS News : thread starting");
    while (!stop_requested()) {
        // The one place the job is held while paused: no fetch or delivery is in progress.
        if (!pause_point())
            break;
        if (source_queue.empty()) {
            set_status("No news sources");
            ReportFeedStopped();
            break;
        }
        current_url.clear();
        if (stop_requested())
            break;
        current_url = source_queue.front().first;
        if (platform::Now() - source_queue.front().second < timing_.reread_interval) {
            if (!sleep_for(timing_.poll))
                break;
            continue;
        }
        source_queue.pop_front();
        page_text.clear();
        log_activity("Start Read : RSS Headline : " + current_url);
        set_status("Reading " + current_url);
        if (!sleep_for(timing_.settle))
            break;

        std::string failure;
        const bool fetched = http_get_lines(&http_client, current_url, page_text, &failure);
        last_read_time = platform::Now();
        // A page that came but holds no feed (an error page served as 200, an empty reply,
        // another kind of document) gives no headline: it is a failed read all the same, and
        // only a feed read whole is logged as read.
        if (!fetched && failure.empty())
            failure = http_failure_text(http_client);
        if (fetched) {
            if (page_text.empty())
                failure = "empty reply";
            else if (!is_rss_document(page_text))
                failure = "not an RSS feed (no \"<rss version=\")";
        }
        if (failure.empty()) {
            log_activity("Read OK : RSS Headline : " + current_url);
        } else {
            // A status of 400 or above is the failure as the server said it; a reply that began
            // well ("200 OK") and broke off, or none, failed for its cause alone.
            const int status = http_client.status_code();
            log_error("Read Error : RSS Headline : " + current_url + " : " +
                      (!fetched && status >= 400
                           ? "status code : " + std::to_string(status) + " : reason phrase : " +
                                 http_client.reason_phrase()
                           : failure));
        }
        const std::string report =
            (failure.empty() ? "Read " : "Could not read ") + current_url + " at " +
            platform::FormatDateTime("hh:nn", last_read_time) +
            (failure.empty() ? std::string() : " : " + failure);
        set_status(report);
        source_queue.emplace_back(current_url, last_read_time);

        if (!sleep_for(timing_.settle))
            break;
        if (failure.empty()) {
            try {
                DeliverHeadlines();
            } catch (const platform::EConvertError&) {
                log_error("rss thread update : convert error");
            } catch (const std::exception& e) {
                log_error(std::string("rss thread update : std::exception : ") + e.what());
            } catch (...) {
                log_error("rss thread update : unknown error");
            }
        }
        if (stop_requested())
            break;
        try {
            ReportFetchDone(report);
        } catch (const std::exception& e) {
            log_error(std::string("rss thread update : std::exception : ") + e.what());
        } catch (...) {
            log_error("rss thread update : unknown error");
        }
        if (!sleep_for(timing_.settle) || !sleep_for(timing_.between_sources))
            break;
    }
    log_activity("RSS News : thread terminating");
}

bool rss_feed_stalled(bool feed_on, platform::TDateTime now, platform::TDateTime last_feed_time)
{
    return feed_on && now - last_feed_time > 10.0 / 1440.0;
}
