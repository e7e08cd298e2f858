#pragma once
// The stock chart window: the prices of one share against time, with zoom and its history,
// selection of a period for analysis, colour themes, the inspector, picture saving and
// printing, and menus that reach the analysis, trading and help functions. The menus are
// stock_chart_menus' (ui/charts/stock_chart_menus.cpp), each item naming the window's handler
// it runs; the menus know the window, never the other way round. Tests reach the commands
// through the menu items, found by their names (menu_item).
//
// The work is the core's: charts/stock_chart holds the view, the settings and the selection,
// answers the mouse and runs the commands, reaching the rest of the program through the
// stock_chart_owner given here. The window forwards its input there, paints the chart in its
// paint event through a picture buffer, shows the status texts and menu marks the model keeps,
// and places the text viewers the owner opens. Saved and printed pictures are painted the same
// way into an image, so a covered or hidden window saves what it shows.
#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

#include "plotting/colour_scheme.h"
#include "geometry/geometry.h"
#include "charts/stock_chart.h"
#include "ui/common/menu_items.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class data_selection;
class equity;

namespace platform {
class bitmap;
class canvas;
}

class stock_chart_client;
class job_progress;
class program_context;

class TStockChart : public QMainWindow {
    Q_OBJECT
public:
    // The caller shows the window. parent: the main window or the window that asked it to
    // open the chart; the chart is a top-level window that the parent destroys with itself.
    // context: the program's region, which the time labels follow, and the job owner of the
    // data commands. owner: the services the chart's commands reach (the main window's; the
    // defaults of stock_chart_owner say that the analysis and search commands are not
    // available). Both outlive the window. load: a long history loads as a job while the
    // window answers (by_size), or before the constructor returns (at_once), for a picture
    // taken at once.
    TStockChart(QWidget* parent, const program_context& context, stock_chart_owner& owner,
                equity* share, chart_price_load load = chart_price_load::by_size);
    ~TStockChart() override;

    // The chart's state (the share, the view and its axis arithmetic, the selection, the
    // settings), for the windows that use the chart and for tests.
    stock_chart& core() { return *chart_; }
    const stock_chart& core() const { return *chart_; }

    // Fits the view to the share's prices (unchanged for 2 prices or fewer); no repaint.
    void FitView();
    // Shows the period from left to right with the price range narrowed to 5 % about the
    // latest price; the zoom history is left alone.
    void SetViewWindow(double left, double right);
    // Writes the chart area as a bitmap file, replacing any file there; raises
    // platform::bitmap_error when the file cannot be written.
    void SaveImage(const std::string& file_name);
    // The chart area as a picture, painted afresh.
    std::unique_ptr<platform::bitmap> TakePicture();

    // Paint handler body: the chart when there is a share, the frame of the plotting area,
    // the point count in the second panel.
    void FormPaint(platform::canvas& canvas);
    void FormResize();

    // Mouse handlers, pixel positions in the client area.
    void FormMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y);
    void FormMouseMove(Qt::MouseButtons buttons, int x, int y);
    void FormMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y);
    void FormClick();
    void FormDblClick();
    // A tooltip asked for over the client area. While the Inspector is on, the window's tip
    // is shown where it leaves the read-out beside the cursor in sight, and goes at the next
    // move (the read-out follows the cursor); false leaves the tip to Qt.
    bool ClientToolTip(const QPoint& pos, const QPoint& global_pos);

    // The client area the chart paints in (below the menu bar, the status bar inside it).
    QWidget* client() const;
    QStatusBar* status() const { return status_bar_; }
    QString status_text(int panel) const;
    QMenu* popup_menu() const { return popup_menu_; }
    // The running data command's progress, bar and Cancel; null while none runs.
    job_progress* data_progress() const { return data_progress_; }
    // What the last data command a stop ended left, as the status bar shows it until the
    // next command starts; empty when none.
    QString command_note() const;
    // A menu item by its name, a constant of stock_chart_menu_items.h; raises
    // std::logic_error naming it when the window has none.
    QAction* menu_item(menu_item_name name) const;

    // The trading alarm regions shown or hidden, as the program shows them on an alert's
    // picture; their menu item stands disabled.
    void ShowRegionsMIClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class stock_chart_client;
    // The menus name the handler of each item.
    friend class stock_chart_menus;
    // The menu bar and the pop-up menu (popup_menu_), made by stock_chart_menus.cpp.
    void build_menus();

    // The status bar at the foot of the client area, as tall as it needs for what it holds
    // (the panels, or a command's progress row), and the chart's bottom margin with it.
    void place_status_bar();

    // The share's prices changed: repaint. Callers coalesce their notices.
    void PricesChanged();

    // Every minute (the timer "RedrawTimer"): a view that follows the clock moves on.
    void RedrawTimerTimer();

    // The menu items' commands.
    void CloseMIClick();

    // Pop-up menu: zoom and period presets.
    void ZoomOutMIClick();
    void ResetViewPMIClick();
    void ZoomTodayMIClick();
    void ZoomthisWeekMIClick();
    void ZoomthisMonthMIClick();

    // Display menu.
    void RedBlueClick();
    void GreenBlackClick();
    void PastelClick();
    void FunkyClick();
    void HiVisibilityClick();
    void PercentageAxisMIClick();
    void Inspector1MIClick();
    void SamplingClick();
    void SimpleClick();
    void CrossesOnlyMIClick();
    void BoxMIClick();
    void PointtoPointMIClick();
    void PointZoomClick();
    void BoxZoomClick();
    void AutoRangingMIClick();
    void ManualLoadMIClick();
    void AutomaticLoadMIClick();
    void SaveImageMIClick();
    void PrintChartMIClick();

    // Data commands over the share's archive. Each but the export runs as a job, shown in the
    // status bar with its Cancel; the data commands are disabled until it ends.
    void LoadDataMIClick();
    void LoadAllMIClick();
    void CleanDataMIClick();
    void DeleteSelectionMIClick();
    void UpdateEODMIClick();
    void ExportPricesToFileMIClick();
    void DownloadIntraDayPricesfromWebMIClick();
    void ResetdefaultTSfileMIClick();

    // Probability displays and trading overlays.
    void ShowIsoContourMIClick();
    void ShowHistogramMIClick();
    void TTOnlyMIClick();
    void ExpiryDatesMIClick();

    // Analysis.
    void SelectData_MIClick();
    void SelectDataMIClick();
    void Histogram1Click();
    void ScatterChartMIClick();
    void MultiChart1Click();
    void ClassicalTAMIClick();
    void Stochastic1Click();

    // Trading and web pages.
    void LiffePrices1MIClick();
    void CFD_MIClick();
    void SpreadBetMIClick();
    void AutoQueryMIClick();
    void SearchBotClick();

    // Help pages and explanations.
    void HowToMIClick();
    void DerivTutorialMIClick();
    void WhatisthisMIClick();
    void HowtoUseMIClick();
    void ExplainEventAnalysisMIClick();
    void ExplainSigProcMIClick();
    void ExplainMCClick();
    void ExplainNNMIClick();
    void RulesofThumbMIClick();
    void BenchmarkMIClick();
    // The Import Historical Data window for the chart's share, owned by the chart's owner
    // window and served by the main window.
    void ImportCSVMIClick();

    void build_status_bar();
    void set_checked(menu_item_name name, bool on);
    void choose_colours(menu_item_name item, const colour_scheme& scheme);
    void choose_algorithm(menu_item_name item, std::uint8_t algorithm);
    // The status panels and the marks of the items whose state the model keeps.
    void show_state();
    void request_repaint();
    void show_explanation(chart_explanation which);
    // A data command began or ended: the items, the progress display, the picture.
    void data_changed();
    // A share with a long history: its prices load as the chart's data command, shown with
    // its progress and Cancel while the window answers; the view fits them once they are in.
    void start_price_load();

    std::unique_ptr<stock_chart> chart_;

    stock_chart_client* client_ = nullptr;
    QStatusBar* status_bar_ = nullptr;
    // The status bar's one item: a row for a data command's progress or the note of one a stop
    // ended, the width of the window, over the row of the panels.
    QWidget* status_area_ = nullptr;
    QHBoxLayout* command_row_ = nullptr;
    QLabel* panels_[4] = {};
    QMenu* popup_menu_ = nullptr;
    QTimer* redraw_timer_ = nullptr;
    // Paints again once a job that held the share at the last paint may have let it go.
    QTimer* busy_share_timer_ = nullptr;
    job_progress* data_progress_ = nullptr;
    QLabel* command_note_ = nullptr;
};
