/*
 * Passes the Market Summary window's requests to the news services and the charts; window_ turns
 * null by itself once that window is deleted.
 */
#include "ui/app/market_summary_control.h"

#include "app/news_services.h"
#include "ui/app/stock_chart_control.h"
#include "ui/common/frame_placement.h"

market_movers& market_summary_control::GetMarketMovers()
{
    return news_.movers();
}

void market_summary_control::OpenChart(const std::string& key)
{
    charts_.open_stock_chart(window_.data(), key);
}

void market_summary_control::show_window()
{
    if (window_ != nullptr)
        bring_up_window(*window_);
}
