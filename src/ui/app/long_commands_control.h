#pragma once
// What the user sees of the main window's long commands (app/long_commands.h): the caption
// while a run lasts, the refresh's progress bar and Cancel under the grid of shares, its menu
// item while the run lasts, and the update check's messages. The main window's menus
// (ui/app/main_menus.h) make it with their items, which it connects to its slots. Window
// thread only.
#include <QObject>
#include <QString>

class QAction;
class QWidget;
class job_progress;
struct update_check_result;
class long_commands;
class program_context;
class stock_chart_control;
struct maker_addresses;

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
                          long_commands& commands, program_context& context,
                          const maker_addresses& maker, stock_chart_control& charts);
    ~long_commands_control() override;

    long_commands& core() { return commands_; }
    // Every run stopped, the refresh's bar gone; nothing is shown afterwards.
    void close();

public Q_SLOTS:
    void RefreshTSFilesMIClick();
    void BuildConceptListsMIClick();
    void ProcessAllNewsStatsMIClick();
    // The fetch runs on a worker; its end comes back on the window thread.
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
    void finish_ts_refresh();
    void drop_ts_refresh_progress();
    void process_news_stats_step();
    void update_check_done(const update_check_result& result);

    QWidget& window_;
    QWidget& progress_area_;
    const menu_items items_;
    long_commands& commands_;
    program_context& context_;
    const maker_addresses& maker_;
    stock_chart_control& charts_;

    QString caption_before_refresh_;
    // The refresh's bar and Cancel under the grid while it lasts.
    job_progress* ts_refresh_progress_ = nullptr;
    QString caption_before_concepts_;
    QString caption_before_news_stats_;
    QString caption_before_check_;
};
