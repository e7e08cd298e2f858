#pragma once
// The worker behind the Market Summary's headline feed, run as a job of the job owner. It
// reads the RSS sources one after another, each at most once every five minutes, hands every
// fetched text to the receiver on its own worker, and after each fetch tells the receiver on
// the window thread. It has its own HTTP client, so an old feed that is still fetching never
// shares a client with a new one; a stop request aborts the fetch in progress (the owner asks
// again until the job has ended, since a fetch that starts just after an abort forgets it).
//
// Pausing is cooperative: the job is held at the head of its loop, never inside a delivery
// (where it would hold the receiver's headline lock) or a fetch.
#include <chrono>
#include <deque>
#include <string>
#include <utility>

#include "platform/datetime.h"
#include "platform/http.h"
#include "runtime/job.h"
#include "web/http_fetch.h"

// Implemented by the model that keeps the headlines.
class rss_headline_receiver {
public:
    virtual ~rss_headline_receiver() = default;
    // On the feed's worker: one fetched, non-empty text and where it came from.
    virtual void AddHeadlines(const std::string& text, const std::string& url,
                              platform::TDateTime read_time) = 0;
    // On the window thread, after every fetch attempt, just before NewsUpdateFinished: how
    // the read went, as the user is told it ("Read <url> at hh:nn", or "Could not read <url>
    // at hh:nn : <why>", a page that is no RSS feed included).
    virtual void FeedReadReport(const std::string& /*report*/) {}
    // On the window thread, after every fetch attempt.
    virtual void NewsUpdateFinished() = 0;
    // On the window thread, when the feed ends for lack of sources. The job is still running
    // then: the receiver marks the feed off and must not wait for it here.
    virtual void NewsFeedStopped() = 0;
};

struct rss_feed_timing {
    std::chrono::milliseconds poll{100};           // while the next source is not yet due
    std::chrono::milliseconds settle{50};          // before and after each fetch
    std::chrono::milliseconds between_sources{2000};
    double reread_interval = 5.0 / 1440.0;         // days between two reads of one source
    std::size_t max_feed_bytes = platform::page_size_limit;
};

class rss_news_job : public job {
public:
    // The sources are copied in order.
    rss_news_job(const std::deque<std::string>& sources, rss_headline_receiver* receiver,
                 rss_feed_timing timing = {});

    // Ends the fetch in progress, from any thread; it then counts as a read error.
    void abort_fetch() { http_client.abort(); }

protected:
    void run() override;
    void on_stop() override { http_client.abort(); }

private:
    void DeliverHeadlines();
    void ReportFetchDone(const std::string& report);
    void ReportFeedStopped();

    std::deque<std::pair<std::string, platform::TDateTime>> source_queue;
    std::string current_url;
    platform::THttpCli http_client;
    rss_headline_receiver* market_summary;
    platform::TDateTime last_read_time = 0;
    std::string page_text;
    rss_feed_timing timing_;
};

// True when the feed is on and nothing has been delivered for more than ten minutes: the
// fetch in progress is then taken to be stuck.
bool rss_feed_stalled(bool feed_on, platform::TDateTime now, platform::TDateTime last_feed_time);
