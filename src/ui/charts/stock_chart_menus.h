#pragma once
// The stock chart window's menus: the menu bar (Display, News, Analysis, Trading) and the
// pop-up menu over the chart, with their check marks and the items that stand disabled or
// hidden. Each item has its object name, a constant of stock_chart_menu_items.h, by which the
// window sets its marks and tests and the pictures find it, and runs the window's handler
// named in its line (an item without one stands in a menu the user cannot open). Made in one
// step with its window, whose part it is (TStockChart::build_menus, defined beside them): the
// menus include the window's header, the window never theirs. Window thread only.
#include <QObject>

#include "ui/common/menu_items.h"

class QMenu;
class TStockChart;

class stock_chart_menus : public QObject {
    Q_OBJECT
public:
    // Builds the menus into the chart's menu bar, and the pop-up menu the chart owns.
    explicit stock_chart_menus(TStockChart& chart);

    QMenu& popup() const { return *popup_; }

private:
    void build_display_menu();
    void build_display_commands(QMenu* display);
    void build_news_menu();
    void build_analysis_menu();
    void build_trading_menu();
    void build_popup_menu();

    TStockChart& chart_;
    QMenu* popup_ = nullptr;
};
