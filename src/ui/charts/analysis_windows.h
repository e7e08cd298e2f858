#pragma once
// The windows a stock chart opens on its selection: the data-selection dialog and the simple
// chart after a drag, and the creator dialogs with the histogram, scatter and multi-chart
// windows behind the Analysis commands. These are the chart owner's operations that this
// folder answers itself; an owner that serves charts derives from this class for them and
// adds the program's services. Every window is a child of the chart window that asked, placed
// where the user expects it, and freed when it closes.
#include <functional>
#include <memory>
#include <string>

#include "charts/stock_chart_owner.h"
#include "plotting/colour_scheme.h"

class QObject;
class data_selection;
class equity;

class analysis_windows : public stock_chart_owner {
public:
    // The share of a symbol and market among the program's shares; null when there is none
    // (or it is no equity).
    using share_finder = std::function<equity*(const std::string& symbol,
                                               const std::string& market)>;

    explicit analysis_windows(share_finder find) : find_(std::move(find)) {}

    bool create_data_selection(QObject* chart_window, data_selection& selection) override;
    void open_simple_chart(QObject* chart_window, data_selection& selection,
                           const std::string& caption, const colour_scheme& colours) override;
    void open_histogram_chart(QObject* chart_window, data_selection& selection,
                              const std::string& caption, const colour_scheme& colours) override;
    void open_scatter_chart(QObject* chart_window, data_selection& selection,
                            const std::string& caption, const colour_scheme& colours) override;
    void open_multi_chart(QObject* chart_window, data_selection& selection,
                          const std::string& caption, const colour_scheme& colours) override;

    // Pictures of the windows a selection opens: the simple chart, the histogram, and the
    // scatter and multi-chart of the share against itself, shown without their dialogs.
    static void show_sample_windows(QObject* chart_window, const data_selection& selection,
                                    const colour_scheme& colours);

private:
    // The second share's selection: the first's period and detail level; the region stays
    // the default, whatever the second share's market. Null when the dialog was left or the
    // share is unknown; `second_caption` gets " - symbol market".
    template <class Dialog>
    std::unique_ptr<data_selection> second_selection(QObject* chart_window,
                                                     const data_selection& first,
                                                     std::string& second_caption);

    share_finder find_;
};
