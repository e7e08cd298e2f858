#pragma once
// The stock chart window's menus: the menu bar (Display, News, Analysis, Trading) and the
// pop-up menu over the chart, with their check marks and the items that stand disabled or
// hidden. Each item has its object name, by which the window sets its marks and tests and the
// pictures find it, and is connected to the window's command. Made in one step with its
// window, whose part it is. Window thread only.
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TStockChart;

class stock_chart_menus : public QObject {
    Q_OBJECT
public:
    // Builds the menus into the window's menu bar, and the pop-up menu owned by the window.
    explicit stock_chart_menus(TStockChart& window);

    QMenu& popup() const { return *popup_; }

private:
    using command = void (TStockChart::*)();
    // An item of the menu with its object name, connected to the command when one is given.
    QAction* add_item(QMenu* menu, const char* name, const QString& text,
                      command handler = nullptr);
    void build_display_menu();
    void build_display_commands(QMenu* display);
    void build_news_menu();
    void build_analysis_menu();
    void build_trading_menu();
    void build_popup_menu();

    TStockChart& window_;
    QMenu* popup_ = nullptr;
};
