#include "news/market_summary.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/data_path.h"
#include "platform/process.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "text/file_text.h"

namespace {

bool is_web_address(const std::string& url)
{
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace

market_summary::market_summary(job_owner& jobs, market_movers& main_movers,
                               std::string install_dir, rss_feed_timing timing)
    : jobs_(jobs), main_movers_(main_movers), install_dir_(std::move(install_dir)),
      timing_(timing)
{
    movers_.reserve(500);
    headlines_.set_last_feed_time(platform::Now());
    load_news_sources();
}

market_summary::~market_summary()
{
    shutdown();
}

// --- movers ------------------------------------------------------------------------------------

void market_summary::take_movers()
{
    std::lock_guard hold(main_movers_.section());
    std::vector<mover> taken = main_movers_.take();
    if (!taken.empty()) {
        movers_ = std::move(taken);
        movers_day_ = main_movers_.day();
    }
}

// --- sources -----------------------------------------------------------------------------------

std::string no_feed_hint(const std::string& sources_file)
{
    return "No feed is listed. Add a line with an RSS feed's address (http or https) to\n" +
           sources_file +
           "\nfor example\n"
           "https://feeds.bbci.co.uk/news/business/rss.xml\n"
           "then choose Reload.";
}

std::string market_summary::empty_headlines_text(const std::string& switch_on) const
{
    if (news_sources_.empty())
        return "No News Feed Available";
    const std::string feeds = news_sources_.size() == 1
                                  ? std::string("1 news feed")
                                  : std::to_string(news_sources_.size()) + " news feeds";
    if (feed_on_)
        return "Reading " + feeds + " : the headlines show here as they arrive." +
               (feed_report_.empty() ? std::string() : "\n" + feed_report_);
    return feeds + " listed, not read while the feed is off : " + switch_on +
           " (or Reload) to read the headlines.";
}

std::string market_summary::sources_file() const
{
    return build_data_path(install_dir_, {"rss_headlines.news"});
}

void market_summary::load_news_sources()
{
    const std::string path = sources_file();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return;
    const std::vector<std::string> words = read_words_from_file(path);
    news_sources_.assign(words.begin(), words.end());
}

// --- headlines ---------------------------------------------------------------------------------

void market_summary::AddHeadlines(const std::string& text, const std::string& url,
                                  platform::TDateTime read_time)
{
    headlines_.add_headlines(text, url, read_time);
}

void market_summary::open_selected(headline_link which)
{
    news_article h;
    if (selected_headline_ < 0 || !headlines_.get(selected_headline_, h))
        return;
    const std::string& target = which == headline_link::origin ? h.origin_url
                                : which == headline_link::link1 ? h.link1
                                                                : h.link2;
    if (target.empty())
        return;
    // A web page only; one no browser shows is said with its address, as the help pages are.
    if (!is_web_address(target)) {
        log_error("Market Summary : link not opened : " + target);
        return;
    }
    open_with_desktop_opener(jobs_, target, install_dir_, "Market Summary : link not opened");
}

void market_summary::delete_selected()
{
    headlines_.remove(selected_headline_);
}

void market_summary::clear_headlines()
{
    headlines_.clear();
}

// --- feed --------------------------------------------------------------------------------------

rss_news_job* market_summary::feed_job() const
{
    // Looked up each time: after the owner's shutdown the job is gone and so is the answer.
    return feed_id_ == 0 ? nullptr : dynamic_cast<rss_news_job*>(jobs_.find(feed_id_));
}

bool market_summary::feed_running() const
{
    const rss_news_job* feed = feed_job();
    return feed != nullptr && !job_ended(feed->state());
}

bool market_summary::feed_paused() const
{
    const rss_news_job* feed = feed_job();
    return feed != nullptr && feed->paused();
}

void market_summary::start_feed()
{
    stop_feed();
    if (shut_down_)
        return;
    // A feed switched on long after the window opened must not count as stalled at once.
    headlines_.set_last_feed_time(platform::Now());
    feed_report_.clear();
    rss_headline_receiver* receiver = this;
    feed_id_ = jobs_.start(std::make_unique<rss_news_job>(news_sources_, receiver, timing_),
                           [this](job& ended) { collect_feed(ended); });
}

void market_summary::collect_feed(job& ended)
{
    // A feed that was stopped has been removed already, and its notice with it.
    for (auto it = ended_feeds_.begin(); it != ended_feeds_.end(); ++it) {
        if (jobs_.find(*it) == &ended) {
            // Out of the list first: the join may run calls that change it.
            const int id = *it;
            ended_feeds_.erase(it);
            jobs_.remove(id);
            return;
        }
    }
    if (feed_id_ != 0 && jobs_.find(feed_id_) == &ended) {
        // Ended without saying so (it failed): the feed is off all the same.
        jobs_.remove(std::exchange(feed_id_, 0));
        feed_on_ = false;
        if (view_ != nullptr && !shut_down_)
            view_->NewsFeedStopped();
    }
}

void market_summary::stop_feed()
{
    std::vector<int> stopping = std::exchange(ended_feeds_, {});
    if (feed_id_ != 0)
        stopping.push_back(std::exchange(feed_id_, 0));
    // Their last calls to the window thread still run while they are waited for.
    stopping_ = true;
    for (int id : stopping)
        jobs_.discard(id);
    stopping_ = false;
}

void market_summary::set_feed(bool on)
{
    if (shut_down_)
        return;
    if (!on) {
        feed_on_ = false;
        stop_feed();
        return;
    }
    if (feed_running()) {
        jobs_.resume(feed_id_);
        feed_on_ = true;
        return;
    }
    // A feed switched on reads the list as it stands now, as a reload does: a line added
    // while the feed was off is read.
    reload();
}

bool market_summary::set_feed_paused(bool paused)
{
    if (!feed_running())
        return false;
    if (paused)
        jobs_.pause(feed_id_);
    else
        jobs_.resume(feed_id_);
    return true;
}

void market_summary::reload()
{
    if (shut_down_)
        return;
    load_news_sources();
    start_feed();
    feed_on_ = true;
}

void market_summary::reset_reader()
{
    if (rss_news_job* feed = feed_job())
        feed->abort_fetch();
}

void market_summary::check_stall(platform::TDateTime now)
{
    rss_news_job* feed = feed_job();
    if (feed != nullptr && rss_feed_stalled(feed_on_, now, headlines_.last_feed_time()))
        feed->abort_fetch();
}

void market_summary::FeedReadReport(const std::string& report)
{
    if (!stopping_ && !shut_down_)
        feed_report_ = report;
}

void market_summary::NewsUpdateFinished()
{
    if (view_ != nullptr && !shut_down_)
        view_->NewsUpdateFinished();
}

void market_summary::NewsFeedStopped()
{
    // A feed that is being stopped has nothing to tell.
    if (stopping_ || feed_id_ == 0)
        return;
    // The current feed is still returning from this call: it no longer counts as running,
    // and is collected once it has ended.
    ended_feeds_.push_back(std::exchange(feed_id_, 0));
    feed_on_ = false;
    if (view_ != nullptr && !shut_down_)
        view_->NewsFeedStopped();
}

void market_summary::shutdown()
{
    shut_down_ = true;
    feed_on_ = false;
    stop_feed();
}
