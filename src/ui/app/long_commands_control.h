#pragma once
// What the user sees of the main window's long commands (app/long_commands.h): the caption
// while a run lasts, its menu item hidden or greyed meanwhile, the refresh's progress bar and
// Cancel under the grid of shares, and the update check's messages. The main window's menus
// (ui/app/main_menus.h) make it with their items, each of which runs one of its slots. A new
// long command is a record of app/long_commands.h and a slot here that runs it. Window thread
// only.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/long_commands.h"

class QAction;
class QWidget;
class job_progress;
class program_context;
class reference_lists;
class share_registry;
class stock_chart_control;

class long_commands_control : public QObject {
    Q_OBJECT
public:
    // The menu items the runs change.
    struct menu_items {
        QAction* refresh_ts_files = nullptr;
        QAction* build_concept_lists = nullptr;
        QAction* process_all_news_stats = nullptr;
        QAction* check_for_update = nullptr;
    };

    // window: the main window, whose caption the runs show, over which the messages open and
    // which owns the windows they open; progress_area: the grid's box, with a layout, where
    // the refresh's bar stands. Everything given outlives this object.
    long_commands_control(QWidget& window, QWidget& progress_area, menu_items items,
                          program_context& context, share_registry& shares,
                          const reference_lists& lists, stock_chart_control& charts);
    ~long_commands_control() override;

    // The time limit of the update check's whole fetch.
    std::chrono::milliseconds update_check_timeout{60000};
    // Every run stopped, the refresh's bar gone; nothing is shown afterwards.
    void close();

public Q_SLOTS:
    void RefreshTSFilesMIClick();
    void BuildConceptListsMIClick();
    // Every share's chart built, shown and closed again, its key in the caption meanwhile.
    void ProcessAllNewsStatsMIClick();
    void CheckforUpdateMIClick();

Q_SIGNALS:
    // The update check has ended and its messages have been answered.
    void UpdateCheckFinished();
    // "Refresh TS Files" has gone through its last share.
    void TimeSeriesRefreshFinished();
    // "Build Concept Lists" has written its files; "Process All News Stats" has gone through
    // its last share.
    void ConceptListsBuilt();
    void NewsStatsProcessed();

private:
    // What a run does to its menu item while it lasts.
    enum class item_while_running { hidden, disabled, unchanged };
    // Starts the command with its caption. Once it has ended, however it ended, the caption
    // and the item are as before, then `ended` runs (the messages it shows open under the
    // caption as it was) and `done` is emitted. False when it did not start.
    bool run(long_command command, QAction* item, item_while_running change,
             void (long_commands_control::*done)(), std::function<void()> ended = {});
    // The window's caption, while the command of that name runs.
    void show_caption_of(const std::string& name, const QString& caption);
    void drop_ts_refresh_progress();
    void update_check_done(const update_check_result& result);

    QWidget& window_;
    QWidget& progress_area_;
    const menu_items items_;
    program_context& context_;
    share_registry& shares_;
    const reference_lists& lists_;
    stock_chart_control& charts_;
    long_commands commands_;

    // The window's caption: that of the command started last of those running with one,
    // else the window's own.
    void show_running_caption();

    // The running commands by name, in the order they started, each with the caption it
    // shows ("" for none), and the window's own caption from before the first of them.
    std::vector<std::pair<std::string, QString>> running_captions_;
    QString own_caption_;
    // The refresh's bar and Cancel under the grid while it lasts.
    job_progress* ts_refresh_progress_ = nullptr;
};
