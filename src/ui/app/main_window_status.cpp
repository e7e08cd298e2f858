// The main window's clock, the timers, the width of the window and where the keyboard focus
// goes; the status bar's panels are main_status_bar's.
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "app/stocks_grid.h"
#include "platform/steady_clock.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/app/data_capture_control.h"
#include "ui/app/main_status_bar.h"
#include "ui/app/main_window.h"
#include "ui/app/portfolio_control.h"

namespace {

// The main window's width at the least, and its height at the least.
constexpr int main_form_width = 620;
constexpr int main_form_min_height = 300;

} // namespace

// --- Status bar and timers ---------------------------------------------------------------------

void TMain::build_timers()
{
    ClockDisplayTimer = new QTimer(this);
    ClockDisplayTimer->setObjectName(QStringLiteral("ClockDisplayTimer"));
    ClockDisplayTimer->setInterval(1000);
    connect(ClockDisplayTimer, &QTimer::timeout, this, &TMain::ClockDisplayTimerTimer);

    UpdateMoversTimer = new QTimer(this);
    UpdateMoversTimer->setObjectName(QStringLiteral("UpdateMoversTimer"));
    UpdateMoversTimer->setInterval(60000);
    connect(UpdateMoversTimer, &QTimer::timeout, this, &TMain::UpdateMoversTimerTimer);

}

void TMain::fix_window_width()
{
    // The window's width is fixed: as wide as the status panels and the button panel need,
    // never narrower than 620.
    const int least = std::max(main_form_width, menus_->button_panel().sizeHint().width() + 8);
    setFixedWidth(status_->fit_width(least, screen_area_for_arrangement().width()));
    setMinimumHeight(main_form_min_height);
    setMaximumHeight(QWIDGETSIZE_MAX);
    show_region_notice();
}

// --- The clock ---------------------------------------------------------------------------------

void TMain::ClockDisplayTimerTimer()
{
    if (!isVisible())
        return;
    ClockDisplayTimer->stop();
    try {
        services_.run().set_status_text(
            3, uptime_text(services_.run().start_time(), platform::SteadyNow()));
        // A log that cannot be written is a fault of the whole program: the panel says so and
        // its tip says which file and why (standard error has said it too).
        // So is capture that cannot read some of its sources: their pages are not written.
        std::string problem = log_write_problem();
        if (problem.empty() && data_capture_ != nullptr)
            problem = data_capture_->capture_problem();
        services_.run().set_status_text(2, problem.empty() ? "System Health : GOOD"
                                                           : "System Health : POOR");
        status_->set_health_tip(problem);
    } catch (...) {
        log_error("main : clock update error");
    }
    if (!closing_)
        ClockDisplayTimer->start();
}

// --- Focus -------------------------------------------------------------------------------

void TMain::ResetButtonFocus()
{
    // The picture buttons keep the window-text colour; the grid takes the keyboard focus (or
    // will have it when the window is next active).
    if (StocksGrid != nullptr)
        StocksGrid->setFocus(Qt::OtherFocusReason);
}

bool TMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == StringGridBox) {
        if (type == QEvent::MouseMove) {
            auto* panel = static_cast<QWidget*>(watched);
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (qobject_cast<QToolButton*>(panel->childAt(at)) == nullptr)
                ResetButtonFocus();
        }
        return false;
    }
    if (StocksGrid != nullptr && watched == StocksGrid->viewport()) {
        switch (type) {
        case QEvent::Wheel:
            // The wheel neither scrolls the grid nor moves its current cell; the scroll bar and
            // the keyboard still do.
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            ResetButtonFocus();
            return false;
        case QEvent::MouseButtonRelease:
            StocksGridMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
            return false;
        default:
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Data capture ------------------------------------------------------------------------------

void TMain::set_data_capture_control(data_capture_control* control)
{
    data_capture_ = control;
    menus_->show_data_capture_attached(control != nullptr);
    DataCaptureStateChanged();
}

// --- The region ---------------------------------------------------------------------------------

void TMain::show_region_notice()
{
    if (status_)
        status_->show_region_notice();
}
