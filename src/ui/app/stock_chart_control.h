#pragma once
// The stock charts as the program opens and serves them: a chart of a share from the main
// window's grid, the Market Summary or a picture for an alert, and what a chart asks of the
// program (stock_chart_owner): the technical-analysis chart, the text viewer, the portfolio's
// overlays, option pages and web searches, and the Random Walk handed to the Task Processor.
// The windows of a chart's selection are analysis_windows' own (ui/charts), finding the second
// share among the program's. Window thread only.
#include <functional>
#include <memory>
#include <string>

#include "app/research_commands.h"
#include "platform/datetime.h"
#include "ui/charts/analysis_windows.h"

class QWidget;
class TStockChart;
class TTaskProcessor;
class portfolio_services;
class program_context;
class reference_lists;
class run_state;
class share_registry;
class stochastic_analyzer;

class stock_chart_control : public analysis_windows {
public:
    // The charts' settings and job owner come from the context; the shares give the equities,
    // the lists the option servers and search engines, the portfolios the overlays and the
    // Random Walk's user, the run state the Processing flag and the browsers started.
    // main_window: the window whose charts get the program's own services (overlays, option
    // pages, web searches), and the parent of what is opened for a chart without a window.
    // archive_windows: what the charts' Import Historical Data windows ask for. All outlive
    // this object.
    stock_chart_control(program_context& context, share_registry& shares, reference_lists& lists,
                        portfolio_services& portfolios, run_state& run, QWidget& main_window,
                        archive_windows_owner& archive_windows);

    // Where the Random Walk's analysers go; null before the Task Processor exists and from
    // its close at shutdown on (an analyser then goes unstarted).
    void set_task_processor(TTaskProcessor* window) { task_processor_ = window; }

    // A stock chart window for the share, owned by `parent` (the main window when it is no
    // widget), built under the entity-map lock and the equity's lock, and shown. A key that
    // names no equity opens nothing; a failure is logged as "main : could not open stock
    // chart".
    void open_stock_chart(QObject* parent, const std::string& key);
    // The same window, not shown: null for a key that names no equity. Raises what the chart
    // raises.
    TStockChart* new_stock_chart(QWidget* parent, const std::string& key);
    // The stock chart of the share over the period, with its trading alarm regions, painted
    // off screen and written to the path: for "JPEG" a baseline JPEG of quality 90 at the path
    // with its file name's extension replaced by ".jpg", else a bitmap file at the path. False
    // when the key names no equity; raises when the file cannot be written.
    bool save_chart_image(const std::string& key, platform::TDateTime start,
                          platform::TDateTime end, const std::string& path,
                          const std::string& format);
    // Hands a new analyser to the Task Processor, which owns it from then on and starts it,
    // and switches "Processing" on.
    void add_stochastic_analyzer(std::unique_ptr<stochastic_analyzer> analyzer);

    // Answers the Random Walk dialog in place of the user (tests); unset, the dialog asks.
    std::function<bool(stochastic_analyzer&)> random_walk_dialog;

    // stock_chart_owner
    bool is_main_window(const QObject* window) const override;
    void add_child_process(std::uint32_t process_id) override;
    archive_windows_owner& archive_windows() override { return archive_windows_; }
    bool open_option_price_page(const option_page_request& request) override;
    void web_search(const std::string& query, int count, bool random_choice) override;
    QObject* open_text_view(QObject* chart_window, const std::string& caption,
                            const std::string& text) override;
    // The current portfolio's analysers of the chart's share, heat maps and contours. Passed
    // over for this paint when the portfolio map is busy (the loading at start holds it), so
    // a paint never waits on it while it holds the share's lock.
    void paint_overlays(platform::canvas& canvas, const chart_overlay_request& request) override;
    // The technical-analysis chart of the stock chart's visible period, in the lower right
    // corner of the screen.
    void open_technical_analysis(QObject* owner_window, const std::string& caption,
                                 data_selection& selection) override;
    // The Random Walk dialog for the current portfolio, then the Task Processor.
    bool start_random_walk(QObject* chart_window, data_selection& selection) override;

private:
    // The widget of a window handed through the charts, or the main window.
    QWidget* parent_for(QObject* window) const;

    program_context& context_;
    share_registry& shares_;
    portfolio_services& portfolios_;
    run_state& run_;
    // The option pages and web searches go through the research commands.
    research_services research_;
    QWidget& main_window_;
    archive_windows_owner& archive_windows_;
    TTaskProcessor* task_processor_ = nullptr;
};
