#include "ui/app/long_commands_control.h"

#include <QAction>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <utility>

#include "app/help_documents.h"
#include "app/reference_lists.h"
#include "app/setup_links.h"
#include "context/program_context.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/text_viewer.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/job_progress.h"

long_commands_control::long_commands_control(QWidget& window, QWidget& progress_area,
                                             menu_items items, program_context& context,
                                             share_registry& shares,
                                             const reference_lists& lists,
                                             stock_chart_control& charts)
    : window_(window), progress_area_(progress_area), items_(items), context_(context),
      shares_(shares), lists_(lists), charts_(charts), commands_(context.jobs())
{
}

long_commands_control::~long_commands_control()
{
    close();
}

void long_commands_control::close()
{
    drop_ts_refresh_progress();
    commands_.close();
}

bool long_commands_control::run(long_command command, QAction* item, item_while_running change,
                                void (long_commands_control::*done)(), std::function<void()> ended)
{
    const std::string name = command.name;
    const auto forget = [this, name] {
        std::erase_if(running_captions_, [&name](const auto& entry) { return entry.first == name; });
    };
    // The caption and the item come back first: a message the end shows (the update check's
    // failure, its question) stands over the window as it is again, and an end that throws
    // leaves them so too.
    auto finished = [this, forget, item, change, done, ended = std::move(ended)] {
        forget();
        show_running_caption();
        if (change == item_while_running::hidden)
            item->setVisible(true);
        else if (change == item_while_running::disabled)
            item->setEnabled(true);
        if (ended)
            ended();
        Q_EMIT(this->*done)();
    };
    if (running_captions_.empty())
        own_caption_ = window_.windowTitle();
    running_captions_.emplace_back(name, platform::cp1252_to_qstring(command.caption));
    if (!commands_.start(command, std::move(finished))) {
        // One of that name still runs: only this entry goes.
        running_captions_.pop_back();
        return false;
    }
    if (change == item_while_running::hidden)
        item->setVisible(false);
    else if (change == item_while_running::disabled)
        item->setEnabled(false);
    show_running_caption();
    return true;
}

void long_commands_control::show_running_caption()
{
    for (auto entry = running_captions_.rbegin(); entry != running_captions_.rend(); ++entry) {
        if (!entry->second.isEmpty()) {
            window_.setWindowTitle(entry->second);
            return;
        }
    }
    if (!own_caption_.isNull())
        window_.setWindowTitle(own_caption_);
}

void long_commands_control::show_caption_of(const std::string& name, const QString& caption)
{
    if (!commands_.running(name) || commands_.closed())
        return;
    for (auto& entry : running_captions_)
        if (entry.first == name)
            entry.second = caption;
    show_running_caption();
}

// --- Refresh TS Files --------------------------------------------------------------------------

void long_commands_control::RefreshTSFilesMIClick()
{
    // Every share's caption is queued ahead of the finished notice, so the captions come in
    // order and end before it.
    const auto show_share = [this](const std::string& key) {
        const QString caption = QStringLiteral("Refreshing ts file for stock : ") +
                                platform::cp1252_to_qstring(key);
        QMetaObject::invokeMethod(
            this, [this, caption] { show_caption_of("Refresh TS Files", caption); },
            Qt::QueuedConnection);
    };
    const long_command refresh = ts_refresh_command(context_, shares_, show_share);
    if (!run(refresh, items_.refresh_ts_files, item_while_running::hidden,
             &long_commands_control::TimeSeriesRefreshFinished,
             [this] { drop_ts_refresh_progress(); }))
        return;
    // On years of archive the run takes a while: its progress, the share in hand and Cancel
    // stand under the grid of shares, as every window shows a job's.
    ts_refresh_progress_ =
        new job_progress(&progress_area_, context_.jobs(), commands_.job_id(refresh.name));
    ts_refresh_progress_->setObjectName(QStringLiteral("TSRefreshProgress"));
    progress_area_.layout()->addWidget(ts_refresh_progress_);
    ts_refresh_progress_->show();
}

void long_commands_control::drop_ts_refresh_progress()
{
    if (ts_refresh_progress_ == nullptr)
        return;
    // Gone before the job owner it listens to, also at close; the owner's notices come from
    // the event loop, never from inside this widget's own Cancel.
    delete std::exchange(ts_refresh_progress_, nullptr);
}

// --- News statistics ---------------------------------------------------------------------------

void long_commands_control::BuildConceptListsMIClick()
{
    run(concept_build_command(context_), items_.build_concept_lists,
        item_while_running::disabled, &long_commands_control::ConceptListsBuilt);
}

void long_commands_control::ProcessAllNewsStatsMIClick()
{
    // Each share's turn comes on the window thread: the chart is built, shown and closed
    // again, and the window answers between shares.
    const auto open_chart = [this](const std::string& key) {
        show_caption_of("Process All News Stats", platform::cp1252_to_qstring(key));
        TStockChart* chart = nullptr;
        try {
            chart = charts_.new_stock_chart(&window_, key);
        } catch (...) {
            log_error("main : could not open stock chart");
        }
        if (chart != nullptr) {
            chart->show();
            delete chart;
        }
    };
    run(news_stats_command(context_, open_chart), items_.process_all_news_stats,
        item_while_running::unchanged, &long_commands_control::NewsStatsProcessed);
}

// --- Update check ------------------------------------------------------------------------------

void long_commands_control::CheckforUpdateMIClick()
{
    // The finished notice comes from the event loop, so the messages are never shown from
    // inside a wait.
    auto answer = std::make_shared<update_check_result>();
    run(update_check_command(lists_, update_check_timeout, answer), items_.check_for_update,
        item_while_running::disabled, &long_commands_control::UpdateCheckFinished,
        [this, answer] { update_check_done(*answer); });
}

void long_commands_control::update_check_done(const update_check_result& result)
{
    switch (result.status) {
    case update_status::could_not_check:
        platform::show_message("Could not check for a new version of VelmoraFree: " +
                               result.reason + ".");
        break;
    case update_status::up_to_date:
        platform::show_message("You are already running the latest version");
        break;
    case update_status::newer_available:
        if (platform::ask_yes_no(new_version_question(result.latest_version))) {
            const QRect screen_area = window_.screen()->geometry();
            show_text_viewer(window_, "Upgrading Velmora",
                             read_installation_text(context_, "upgrading.txt"), 400, 290,
                             screen_area.width() * 3 / 5, screen_area.height() / 2, 10);
            open_with_desktop(context_, lists_.maker().download_page);
        }
        break;
    }
}
