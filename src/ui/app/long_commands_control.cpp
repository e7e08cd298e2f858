#include "ui/app/long_commands_control.h"

#include <QAction>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "app/help_documents.h"
#include "app/long_commands.h"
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
                                             menu_items items, long_commands& commands,
                                             program_context& context,
                                             const maker_addresses& maker,
                                             stock_chart_control& charts)
    : window_(window), progress_area_(progress_area), items_(items), commands_(commands),
      context_(context), maker_(maker), charts_(charts)
{
    connect(items_.refresh_ts_files, &QAction::triggered, this,
            &long_commands_control::RefreshTSFilesMIClick);
    connect(items_.build_concept_lists, &QAction::triggered, this,
            &long_commands_control::BuildConceptListsMIClick);
    connect(items_.process_all_news_stats, &QAction::triggered, this,
            &long_commands_control::ProcessAllNewsStatsMIClick);
    connect(items_.check_for_update, &QAction::triggered, this,
            &long_commands_control::CheckforUpdateMIClick);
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

// --- Refresh TS Files --------------------------------------------------------------------------

void long_commands_control::RefreshTSFilesMIClick()
{
    // Every share's caption is queued ahead of the finished notice, so the captions come in
    // order and end before it.
    const auto show_share = [this](const std::string& key) {
        const QString caption = QStringLiteral("Refreshing ts file for stock : ") +
                                platform::cp1252_to_qstring(key);
        QMetaObject::invokeMethod(
            this, [this, caption] {
                if (commands_.ts_refresh_job_id() != 0 && !commands_.closed())
                    window_.setWindowTitle(caption);
            },
            Qt::QueuedConnection);
    };
    const QString caption = window_.windowTitle();
    if (!commands_.start_ts_refresh(show_share, [this] { finish_ts_refresh(); }))
        return;
    items_.refresh_ts_files->setVisible(false);
    caption_before_refresh_ = caption;
    window_.setWindowTitle(QStringLiteral("Refreshing Price TS files ... please wait"));
    // On years of archive the run takes a while: its progress, the share in hand and Cancel
    // stand under the grid of shares, as every window shows a job's.
    ts_refresh_progress_ =
        new job_progress(&progress_area_, context_.jobs(), commands_.ts_refresh_job_id());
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

void long_commands_control::finish_ts_refresh()
{
    drop_ts_refresh_progress();
    window_.setWindowTitle(caption_before_refresh_);
    items_.refresh_ts_files->setVisible(true);
    Q_EMIT TimeSeriesRefreshFinished();
}

// --- News statistics ---------------------------------------------------------------------------

void long_commands_control::BuildConceptListsMIClick()
{
    if (commands_.concept_build_running() || commands_.closed() || context_.install_dir().empty())
        return;
    items_.build_concept_lists->setEnabled(false);
    caption_before_concepts_ = window_.windowTitle();
    window_.setWindowTitle(QStringLiteral("Building concept lists ... please wait"));
    commands_.start_concept_build([this] {
        items_.build_concept_lists->setEnabled(true);
        window_.setWindowTitle(caption_before_concepts_);
        Q_EMIT ConceptListsBuilt();
    });
}

void long_commands_control::ProcessAllNewsStatsMIClick()
{
    const QString caption = window_.windowTitle();
    if (!commands_.start_news_stats())
        return;
    caption_before_news_stats_ = caption;
    process_news_stats_step();
}

void long_commands_control::process_news_stats_step()
{
    if (!commands_.news_stats_running() || commands_.closed())
        return;
    const std::optional<std::string> key = commands_.next_news_stats_key();
    if (!key) {
        window_.setWindowTitle(caption_before_news_stats_);
        Q_EMIT NewsStatsProcessed();
        return;
    }
    window_.setWindowTitle(platform::cp1252_to_qstring(*key));
    // One share per turn of the event loop: the chart is built, shown and closed again, and
    // the window answers between shares.
    TStockChart* chart = nullptr;
    try {
        chart = charts_.new_stock_chart(&window_, *key);
    } catch (...) {
        log_error("main : could not open stock chart");
    }
    if (chart != nullptr) {
        chart->show();
        delete chart;
    }
    QTimer::singleShot(0, this, [this] { process_news_stats_step(); });
}

// --- Update check ------------------------------------------------------------------------------

void long_commands_control::CheckforUpdateMIClick()
{
    const QString caption = window_.windowTitle();
    if (!commands_.start_update_check(
            [this](const update_check_result& result) { update_check_done(result); }))
        return;
    items_.check_for_update->setEnabled(false);
    caption_before_check_ = caption;
    window_.setWindowTitle(QStringLiteral("Checking website for new version of program ..."));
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
        if (platform::ask_yes_no(
                "There is a new version available - would you like to download it?")) {
            const QRect screen_area = window_.screen()->geometry();
            show_text_viewer(window_, "Upgrading Velmora",
                             read_installation_text(context_, "upgrading.txt"), 400, 290,
                             screen_area.width() * 3 / 5, screen_area.height() / 2, 10);
            open_with_desktop(context_, maker_.download_page);
        }
        break;
    }
    window_.setWindowTitle(caption_before_check_);
    items_.check_for_update->setEnabled(true);
    Q_EMIT UpdateCheckFinished();
}
