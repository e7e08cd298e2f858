#pragma once
// The Market Summary's model: the movers it shows (taken over from the main window's list),
// the RSS headlines with the selected one, the feed's sources (read from "rss_headlines.news"
// of the installation folder), and the headline feed, which runs as a job of the job owner.
// The window (TMarketSummary) shows it and forwards its input here; the feed's notices reach
// the window through market_summary_view.
//
// Everything here runs on the window thread, except the headline delivery, which the feed's
// worker makes into the headline list under its lock.
#include <deque>
#include <string>
#include <vector>

#include "news/headline_list.h"
#include "news/market_movers.h"
#include "news/rss_news_thread.h"

class job_owner;

// What the Market Summary window hears from its model, on the window thread.
class market_summary_view {
public:
    virtual ~market_summary_view() = default;
    // After every read of the feed, successful or not: the headlines may have changed.
    virtual void NewsUpdateFinished() = 0;
    // The feed ended for lack of sources and is off now.
    virtual void NewsFeedStopped() = 0;
};

// What the window says while no feed is listed: the file that lists feeds and an example line.
std::string no_feed_hint(const std::string& sources_file);

// The three addresses a headline can open.
enum class headline_link { origin, link1, link2 };

class market_summary : private rss_headline_receiver {
public:
    // The feed runs on `jobs`, which outlives this object; the movers are taken from
    // `main_movers`. The sources are read from the installation folder now.
    market_summary(job_owner& jobs, market_movers& main_movers, std::string install_dir,
                   rss_feed_timing timing = {});
    // shutdown().
    ~market_summary() override;
    market_summary(const market_summary&) = delete;
    market_summary& operator=(const market_summary&) = delete;

    // Null for none. The view is told nothing once shutdown() has begun.
    void set_view(market_summary_view* view) { view_ = view; }

    // --- movers ------------------------------------------------------------------------------
    // Takes the main window's list over when it holds at least one mover; an empty list
    // keeps the movers shown. A failure propagates.
    void take_movers();
    const std::vector<mover>& movers() const { return movers_; }
    // The day the movers shown are of (0: today).
    platform::TDateTime movers_day() const { return movers_day_; }

    // --- sources -----------------------------------------------------------------------------
    // "rss_headlines.news" of the installation folder, every word an address in file order.
    // A missing file leaves the list as it was; a running feed keeps the copy it was given.
    void load_news_sources();
    const std::deque<std::string>& sources() const { return news_sources_; }
    // The file the sources are read from, "" when the installation folder names none.
    std::string sources_file() const;

    // --- headlines ---------------------------------------------------------------------------
    headline_list& headlines() { return headlines_; }
    // The headline the user last picked; -1 for none. 0 at first, so that the Open commands
    // act on the first headline before any pick.
    int selected_headline() const { return selected_headline_; }
    void select_headline(int index) { selected_headline_ = index; }
    // Opens one address of the selected headline in the user's browser. Only web pages open:
    // a feed is outside text and may carry any kind of address. A refused or failed opening
    // is logged; an empty address does nothing.
    void open_selected(headline_link which);
    void delete_selected();
    void clear_headlines();

    // --- feed --------------------------------------------------------------------------------
    // The feed's switch ("News Feed On"): on resumes the running feed (a paused one), else
    // reads the sources again and starts a new feed over them, as reload() does; off stops
    // and joins the running one.
    void set_feed(bool on);
    bool feed_on() const { return feed_on_; }
    // A feed job exists and has not ended.
    bool feed_running() const;
    bool feed_paused() const;
    // Holds the running feed at the head of its loop or lets it go on; false (and nothing
    // changes) when no feed runs.
    bool set_feed_paused(bool paused);
    // Reads the sources again and starts a new feed over them; the feed is on afterwards.
    void reload();
    // Ends the fetch in progress, which then counts as a read error.
    void reset_reader();
    // Once a minute: a feed that is on and has delivered nothing for more than ten minutes
    // has its fetch aborted.
    void check_stall(platform::TDateTime now);

    // What the headline box says while it holds no headline: that no feed is listed, that the
    // listed feeds wait for the feed to be switched on (`switch_on`: what to do, as the
    // window's controls read now, "press Feed On"), or that they are being read, with how the
    // last read went.
    std::string empty_headlines_text(const std::string& switch_on) const;
    // How the feed's last read went ("Read <url> at hh:nn", "Could not read <url> at hh:nn :
    // HTTP 404 Not Found"); "" before the first read of a feed.
    const std::string& feed_report() const { return feed_report_; }

    // Stops and joins the feed; nothing reaches the view afterwards. Before the job owner's
    // own shutdown.
    void shutdown();

private:
    // rss_headline_receiver
    void AddHeadlines(const std::string& text, const std::string& url,
                      platform::TDateTime read_time) override;
    void FeedReadReport(const std::string& report) override;
    void NewsUpdateFinished() override;
    void NewsFeedStopped() override;

    void start_feed();
    void stop_feed();
    void collect_feed(job& ended);
    rss_news_job* feed_job() const;

    job_owner& jobs_;
    market_movers& main_movers_;
    std::string install_dir_;
    rss_feed_timing timing_;
    market_summary_view* view_ = nullptr;

    std::vector<mover> movers_;
    platform::TDateTime movers_day_ = 0;
    headline_list headlines_;
    int selected_headline_ = 0;
    std::deque<std::string> news_sources_;
    bool feed_on_ = false;
    std::string feed_report_;
    // The running feed's job; 0 for none.
    int feed_id_ = 0;
    // Feeds that ended for lack of sources and are still returning; removed once ended.
    std::vector<int> ended_feeds_;
    bool stopping_ = false;
    bool shut_down_ = false;
};
