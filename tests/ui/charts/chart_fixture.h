#pragma once
// A temporary installation with a share list, the settings and the market data over it, a
// fixed clock, recording dialogs, and helpers that write a share's archive files, for the
// stock chart window's suites.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "equity/equity.h"
#include "charts/stock_chart_owner.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "support/installation_fixture.h"
#include "ui/charts/stock_chart_window.h"

namespace chart_test {

// The services a test gives the charts it opens; an empty one answers as a chart's owner
// does without it.
using analysis_window_opener = std::function<void(QWidget* chart, data_selection& selection,
                                                  const std::string& caption,
                                                  const colour_scheme& colours)>;
struct chart_services {
    std::function<bool(const QWidget* owner)> is_main_window;
    std::function<void(std::uint32_t process_id)> add_child_process;
    std::function<bool(const std::string& symbol, const std::string& market,
                       const std::string& subgroup, const std::string& region)>
        open_option_price_page;
    std::function<void(const std::string& query, int count, bool random_choice)> web_search;
    std::function<QWidget*(QWidget* owner, const std::string& caption, const std::string& text)>
        open_text_view;
    std::function<void(platform::canvas& canvas, const chart_overlay_request& request)>
        paint_overlays;
    std::function<bool(QWidget* chart, data_selection& selection)> create_data_selection;
    analysis_window_opener open_simple_chart;
    analysis_window_opener open_histogram_chart;
    analysis_window_opener open_scatter_chart;
    analysis_window_opener open_multi_chart;
    std::function<void(QWidget* owner, const std::string& caption, data_selection& selection)>
        open_technical_analysis;
    std::function<bool(QWidget* chart, data_selection& selection)> start_random_walk;
};

// The charts' owner: hands every request to the test's service, or to the interface's own
// answer where the test gave none.
class recording_owner : public stock_chart_owner {
public:
    explicit recording_owner(chart_services& services) : services_(services) {}

    bool is_main_window(const QObject* window) const override;
    void add_child_process(std::uint32_t process_id) override;
    bool open_option_price_page(const option_page_request& request) override;
    void web_search(const std::string& query, int count, bool random_choice) override;
    QObject* open_text_view(QObject* chart_window, const std::string& caption,
                            const std::string& text) override;
    void paint_overlays(platform::canvas& canvas, const chart_overlay_request& request) override;
    bool create_data_selection(QObject* chart_window, data_selection& selection) override;
    void open_simple_chart(QObject* chart_window, data_selection& selection,
                           const std::string& caption, const colour_scheme& colours) override;
    void open_histogram_chart(QObject* chart_window, data_selection& selection,
                              const std::string& caption, const colour_scheme& colours) override;
    void open_scatter_chart(QObject* chart_window, data_selection& selection,
                            const std::string& caption, const colour_scheme& colours) override;
    void open_multi_chart(QObject* chart_window, data_selection& selection,
                          const std::string& caption, const colour_scheme& colours) override;
    void open_technical_analysis(QObject* owner_window, const std::string& caption,
                                 data_selection& selection) override;
    bool start_random_walk(QObject* chart_window, data_selection& selection) override;

private:
    chart_services& services_;
};

class chart_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // ABC on LSE in FTSE_100 (region UK), and the index ^FTSE.
    std::unique_ptr<equity> make_share(const std::string& symbol = "ABC");
    std::string share_folder(const std::string& symbol = "ABC") const;
    // One day file of ticks (time, price) for the day of the first tick.
    void write_day_file(const std::vector<std::pair<double, double>>& ticks,
                        const std::string& symbol = "ABC");
    // Rows (day, open, high, low, close, volume).
    void write_eod_file(const std::vector<std::vector<double>>& rows,
                        const std::string& symbol = "ABC");
    void write_ts_file(const std::vector<std::pair<double, double>>& points,
                       const std::string& symbol = "ABC");
    // A chart owned by a plain top-level window, laid out at its designed size, served by
    // chart_owner.
    TStockChart* open_chart(equity* share);

    // A Wednesday, 13:00.
    platform::TDateTime today = platform::EncodeDate(2024, 3, 13);
    platform::TDateTime now = today + 13.0 / 24;
    std::unique_ptr<QWidget> owner;
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    chart_services services;
    recording_owner chart_owner{services};
};

// The records of the recording dialogs, by text.
std::vector<std::string> message_texts(const platform::recording_dialogs& d);

// Answers the next modal dialog once it shows.
void answer_next_dialog(std::function<void(QWidget* dialog)> answer);

} // namespace chart_test
