#pragma once
// The technical-analysis chart window: one share's prices over the period the stock chart
// showed, as a line, OHLC bars or candlesticks, with trend overlays and sub-windows, a dragged
// zoom with its history, and print, save and export.
//
// The work is the core's: analysis/cta_chart holds the data, the view, the overlays and the
// sub-windows, answers the mouse and paints. The window builds the menus, forwards input,
// paints the core's picture in its client area (the status bar below it), shows the core's
// status text, and runs the dialogs.
#include <QMainWindow>
#include <memory>
#include <string>

#include "analysis/cta_chart.h"
#include "ui/common/menu_items.h"

class QAction;
class QMenu;
class QStatusBar;
class QTimer;
class data_selection;

namespace platform {
class bitmap;
class canvas;
}

class cta_chart_client;

class TCTAChart : public QMainWindow {
    Q_OBJECT
public:
    // Reads the selection while it is built and keeps nothing of it. The caption gets
    // " - Classical Technical Analysis" appended. The window frees itself when closed.
    TCTAChart(QWidget* parent, const std::string& caption, const data_selection& selection);
    // Over a chart model already made (tests, pictures).
    TCTAChart(QWidget* parent, const std::string& caption, std::unique_ptr<cta_chart> chart);
    ~TCTAChart() override;

    cta_chart& core() { return *chart_; }
    QWidget* client() const;
    QStatusBar* status() const { return status_bar_; }
    QMenu* popup_menu() const { return popup_menu_; }
    // A menu item by its name, a constant of cta_chart_menu_items.h; raises std::logic_error
    // naming it when the window has none.
    QAction* menu_item(menu_item_name name) const;

    // The plot area (the client area less the status bar) as a picture, painted afresh.
    std::unique_ptr<platform::bitmap> TakePicture();
    void FormPaint(platform::canvas& canvas);

    // Mouse handlers, pixel positions in the plot area.
    void FormMouseDown(Qt::MouseButton button, int x, int y);
    void FormMouseMove(Qt::MouseButtons buttons, int x, int y);
    void FormMouseUp(Qt::MouseButton button, int x, int y);

public Q_SLOTS:
    void PrintMIClick();
    void SaveMIClick();
    void ExportToFileMIClick();
    void CloseMIClick();
    void LineMIClick();
    void BarMIClick();
    void CandlestickMIClick();
    void ShowInspectorLineMIClick();
    void ZoomPreviousPositionPMIClick();
    void ResetViewPMIClick();
    void TimerTimer();

private:
    friend class cta_chart_client;

    void build();
    void build_menus();
    void overlay_click(cta_overlay which);
    void sub_window_click(cta_sub_window which);
    // Menu ticks and the status text as the core has them.
    void show_state();
    void redraw();

    std::unique_ptr<cta_chart> chart_;
    std::string caption_;
    cta_chart_client* client_ = nullptr;
    QStatusBar* status_bar_ = nullptr;
    QMenu* popup_menu_ = nullptr;
    QTimer* timer_ = nullptr;
};
