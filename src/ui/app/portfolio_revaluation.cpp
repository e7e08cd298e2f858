#include "ui/app/portfolio_revaluation.h"

#include <QTimer>
#include <chrono>

#include "app/main_services.h"
#include "platform/coalesced_notice.h"
#include "runtime/logs.h"
#include "ui/app/portfolio_control.h"

portfolio_revaluation::portfolio_revaluation(QObject& parent, main_services& services,
                                             portfolio_control& portfolios)
    : QObject(&parent), services_(services), portfolios_(portfolios)
{
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("UpdatePortfolioTimer"));
    timer_->setInterval(60000);
    connect(timer_, &QTimer::timeout, this, &portfolio_revaluation::minute_pass);
}

portfolio_revaluation::~portfolio_revaluation()
{
    if (prices_stored_)
        services_.set_prices_captured_listener({});
}

void portfolio_revaluation::start()
{
    timer_->start();
    // Prices a capture read stored revalue the open trades when they arrive, not at the
    // minute's pass, and also after Stop (the last read ends after it).
    prices_stored_ = std::make_unique<platform::coalesced_notice>(std::chrono::milliseconds(0),
                                                                  [this] { after_prices(); });
    services_.set_prices_captured_listener([notice = prices_stored_.get()] { notice->notify(); });
}

void portfolio_revaluation::stop()
{
    stopped_ = true;
    timer_->stop();
}

void portfolio_revaluation::minute_pass()
{
    // One pass at a time; the next starts a whole interval after this one ends.
    timer_->stop();
    try {
        services_.update_all_trade_positions();
    } catch (...) {
        log_error("update portfolio : error : update trade position");
    }
    if (!stopped_)
        timer_->start();
}

void portfolio_revaluation::after_prices()
{
    if (stopped_)
        return;
    try {
        if (services_.revalue_after_prices() > 0)
            portfolios_.refresh_window();
    } catch (...) {
        log_error("update portfolio : error : revalue after prices");
    }
}
