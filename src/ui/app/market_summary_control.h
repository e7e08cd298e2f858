#pragma once
// What the Market Summary window asks of the program beyond its folder and job owner: the
// movers list of the services, and the stock chart of a share picked in its grid, which opens
// as the Market Summary's own. Window thread only.
#include <QPointer>

#include "ui/news/market_summary_window.h"

class main_services;
class stock_chart_control;

class market_summary_control : public market_summary_owner {
public:
    // The services and the charts outlive this object.
    market_summary_control(main_services& services, stock_chart_control& charts)
        : services_(services), charts_(charts)
    {
    }

    // The window whose charts these are; set once it is made.
    void set_window(TMarketSummary* window) { window_ = window; }

    market_movers& GetMarketMovers() override;
    void OpenChart(const std::string& key) override;

private:
    main_services& services_;
    stock_chart_control& charts_;
    QPointer<TMarketSummary> window_;
};
