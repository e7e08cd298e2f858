#include "app/long_commands.h"

#include <memory>
#include <utility>

#include "app/concept_build_job.h"
#include "app/reference_lists.h"
#include "app/share_registry.h"
#include "app/ts_refresh_job.h"
#include "context/program_context.h"
#include "market/market_tables.h"
#include "runtime/job_owner.h"

long_commands::~long_commands()
{
    close();
}

bool long_commands::start_ts_refresh(std::function<void(const std::string& key)> on_share,
                                     finished_notice on_finished)
{
    if (ts_refresh_id_ != 0 || closed_)
        return false;
    // The shares are refreshed on a worker, one at a time: the window repaints and answers
    // meanwhile, and a stop waits only for the share in hand.
    auto refresh = std::make_unique<ts_refresh_job>(
        shares_, ts_refresh_keys(context_.market()), std::move(on_share));
    ts_refresh_id_ = context_.jobs().start(
        std::move(refresh), [this, on_finished = std::move(on_finished)](job&) {
            if (ts_refresh_id_ == 0 || closed_)
                return;
            context_.jobs().remove(std::exchange(ts_refresh_id_, 0));
            if (on_finished)
                on_finished();
        });
    return ts_refresh_id_ != 0;
}

void long_commands::stop_ts_refresh()
{
    // Ends after the share in hand; its notices come to nothing.
    if (ts_refresh_id_ != 0)
        context_.jobs().discard(std::exchange(ts_refresh_id_, 0));
}

bool long_commands::start_concept_build(finished_notice on_finished)
{
    if (concept_build_id_ != 0 || closed_)
        return false;
    const std::string install = context_.install_dir();
    if (install.empty())
        return false;
    const auto finish = [this, on_finished = std::move(on_finished)] {
        if (closed_)
            return;
        if (concept_build_id_ != 0)
            context_.jobs().remove(std::exchange(concept_build_id_, 0));
        if (on_finished)
            on_finished();
    };
    concept_build_id_ =
        context_.jobs().start(std::make_unique<concept_build_job>(install + "/data_archive/"),
                               [finish](job&) { finish(); });
    if (concept_build_id_ == 0)
        finish();
    return true;
}

bool long_commands::start_update_check(std::function<void(const update_check_result&)> on_finished)
{
    if (update_check_id_ != 0 || closed_)
        return false;
    auto check = std::make_unique<update_check_job>(lists_.maker().update_check_url);
    check->client().set_transfer_timeout(update_check_timeout);
    // The finished notice comes from the event loop, so the messages are never shown from
    // inside a wait.
    update_check_id_ = context_.jobs().start(
        std::move(check), [this, on_finished = std::move(on_finished)](job&) {
            if (update_check_id_ == 0 || closed_)
                return;
            const int id = std::exchange(update_check_id_, 0);
            const auto* ended = dynamic_cast<const update_check_job*>(context_.jobs().find(id));
            const update_check_result result = ended ? ended->result() : update_check_result{};
            context_.jobs().remove(id);
            if (on_finished)
                on_finished(result);
        });
    return update_check_id_ != 0;
}

bool long_commands::start_news_stats()
{
    if (news_stats_running_ || closed_)
        return false;
    news_stats_keys_ = market_tables(context_.market()).read(
        [](const market_info& info) { return info.get_all_stocks(); });
    news_stats_running_ = true;
    return true;
}

std::optional<std::string> long_commands::next_news_stats_key()
{
    if (!news_stats_running_ || closed_)
        return std::nullopt;
    if (news_stats_keys_.empty()) {
        news_stats_running_ = false;
        return std::nullopt;
    }
    // Taken from the back: the last share of the list comes first.
    std::string key = std::move(news_stats_keys_.back());
    news_stats_keys_.pop_back();
    return key;
}

void long_commands::close()
{
    closed_ = true;
    stop_ts_refresh();
    for (int* id : {&concept_build_id_, &update_check_id_})
        if (*id != 0)
            context_.jobs().discard(std::exchange(*id, 0));
    news_stats_running_ = false;
    news_stats_keys_.clear();
}
