#pragma once
// The stock chart window's menus: the menu bar (Display, News, Analysis, Trading) and the
// pop-up menu over the chart, with their check marks and the items that stand disabled or
// hidden. Each item has its object name, a constant of stock_chart_menu_items.h, by which the
// window sets its marks and tests and the pictures find it, and runs the command its host
// has for that name. Made in one step with its window, whose part it is. Window thread only.
#include <QObject>

#include "ui/common/menu_items.h"

class QMainWindow;
class QMenu;

// What the menus ask of their window: its frame, whose menu bar they fill and which owns the
// pop-up menu, and the command of each item.
class stock_chart_menus_host : public menu_commands {
public:
    virtual QMainWindow& frame() = 0;
};

class stock_chart_menus : public QObject {
    Q_OBJECT
public:
    // Builds the menus into the host's menu bar, and the pop-up menu owned by its frame.
    explicit stock_chart_menus(stock_chart_menus_host& host);

    QMenu& popup() const { return *popup_; }

private:
    void build_display_menu();
    void build_display_commands(QMenu* display);
    void build_news_menu();
    void build_analysis_menu();
    void build_trading_menu();
    void build_popup_menu();

    stock_chart_menus_host& host_;
    QMenu* popup_ = nullptr;
};
