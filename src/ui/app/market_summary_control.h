#pragma once
// What the Market Summary window asks of the program beyond its folder and job owner: the
// movers list of the news services, and the stock chart of a share picked in its grid, which opens
// as the Market Summary's own. Window thread only.
#include <QPointer>

#include "ui/news/market_summary_window.h"

class news_services;
class stock_chart_control;

class market_summary_control : public market_summary_owner {
public:
    // The news services and the charts outlive this object.
    market_summary_control(news_services& news, stock_chart_control& charts)
        : news_(news), charts_(charts)
    {
    }

    // The window whose charts these are; set once it is made.
    void set_window(TMarketSummary* window) { window_ = window; }
    // The window brought up (bring_up_window), while it is there.
    void show_window();

    market_movers& GetMarketMovers() override;
    void OpenChart(const std::string& key) override;

private:
    news_services& news_;
    stock_chart_control& charts_;
    QPointer<TMarketSummary> window_;
};
