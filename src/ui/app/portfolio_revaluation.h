#pragma once
// The revaluation of the portfolios' open trades for the main window: the minute's pass (the
// timer "UpdatePortfolioTimer", 60000 ms from the end of one pass to the start of the next)
// and the pass after a capture read that stored prices, coalesced on the window thread
// however many reads came since the last; the portfolio window shows the new values. Made
// with the main window, started at the end of the start-up, stopped at the shutdown.
#include <QObject>
#include <memory>

class QTimer;
class main_services;
class portfolio_control;
namespace platform {
class coalesced_notice;
}

class portfolio_revaluation : public QObject {
public:
    // parent: the main window. `services` and `portfolios` outlive this object.
    portfolio_revaluation(QObject& parent, main_services& services, portfolio_control& portfolios);
    ~portfolio_revaluation() override;

    // The minute's pass runs, and the stored prices of capture are listened to.
    void start();
    // No pass starts again.
    void stop();

private:
    void minute_pass();
    void after_prices();

    main_services& services_;
    portfolio_control& portfolios_;
    QTimer* timer_ = nullptr;
    std::unique_ptr<platform::coalesced_notice> prices_stored_;
    bool stopped_ = false;
};
