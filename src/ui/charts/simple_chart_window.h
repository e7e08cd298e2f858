#pragma once
// The simple chart window: a period selected on a stock chart, resampled, as a line of
// values with their changes as bars below (charts/simple_chart). Menu "Action": "Print" and
// "Close". Freed when closed.
#include <string>

#include "charts/simple_chart.h"
#include "ui/charts/small_chart_window.h"

class QAction;
class data_selection;

class TSimpleChart : public small_chart_window {
    Q_OBJECT
public:
    // The plain form: no data, white background, navy line, black frame.
    explicit TSimpleChart(QWidget* parent);
    // Resamples the selection once; the selection is read here only.
    TSimpleChart(QWidget* parent, platform::TColor frame, platform::TColor line,
                 platform::TColor background, const data_selection* selection,
                 const std::string& caption);

    const simple_chart& core() const { return chart_; }

    QAction* PrintMI = nullptr;
    QAction* CloseMI = nullptr;

public Q_SLOTS:
    void PrintMIClick();
    void CloseMIClick();

protected:
    void paint_chart(platform::canvas& canvas) override;
    void layout_chart(int client_width, int client_height, double status_height) override;

private:
    void build_menu();

    simple_chart chart_;
};
