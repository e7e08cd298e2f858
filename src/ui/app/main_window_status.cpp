// The main window's status bar and its clock, the region panel, the timers, the width of the
// window and where the keyboard focus goes.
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
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/app/data_capture_control.h"
#include "ui/app/main_window.h"
#include "ui/app/portfolio_control.h"

namespace {

// The widths the status panels are given at the least; each grows to its longest text.
constexpr std::array<int, run_state::status_panels> status_panel_widths = {100, 100, 120,
                                                                               110, 50};
const std::array<const char*, run_state::status_panels> status_panel_longest_texts = {
    "Datacapture : OFF", "Processing : OFF", "System Health : GOOD", "Uptime : 00:00:00",
    "Current User : ANONYMOUS"};

// The main window's width at the least, and its height at the least.
constexpr int main_form_width = 620;
constexpr int main_form_min_height = 300;

// Room in a status panel beside its text: the sunken frame and a pixel of air on each side.
// No more, so that six panels fit the width of a 720-pixel screen.
constexpr int status_panel_padding = 4;
// The codes of the regions the Regional Settings menu chooses.
constexpr std::array<const char*, 3> region_codes = {"UK", "US", "EU"};

QString main_region_panel_text(const std::string& code, bool in_full)
{
    const QString name = platform::cp1252_to_qstring(code);
    return in_full ? QStringLiteral("Region : ") + name : name;
}

} // namespace

// --- Status bar and timers ---------------------------------------------------------------------

void TMain::build_status_bar()
{
    const QFontMetrics metrics(statusBar()->font());
    for (int panel = 0; panel < run_state::status_panels; ++panel) {
        const auto at = static_cast<std::size_t>(panel);
        auto* label = new QLabel(platform::cp1252_to_qstring(services_.run().status_text(panel)));
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const int text_width =
            metrics.horizontalAdvance(QString::fromLatin1(status_panel_longest_texts[at])) +
            status_panel_padding;
        label->setMinimumWidth(std::max(status_panel_widths[at], text_width));
        statusBar()->addPermanentWidget(label, panel == run_state::status_panels - 1 ? 1 : 0);
        StatusPanels[at] = label;
    }
    // Hidden until the window's width is fixed (fix_window_width), which gives it its room.
    RegionPanel = new QLabel;
    RegionPanel->setObjectName(QStringLiteral("RegionPanel"));
    RegionPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RegionPanel->hide();
    statusBar()->addPermanentWidget(RegionPanel);
    statusBar()->setSizeGripEnabled(false);
}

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

    UpdatePortfolioTimer = new QTimer(this);
    UpdatePortfolioTimer->setObjectName(QStringLiteral("UpdatePortfolioTimer"));
    UpdatePortfolioTimer->setInterval(60000);
    connect(UpdatePortfolioTimer, &QTimer::timeout, this, &TMain::UpdatePortfolioTimerTimer);
}

void TMain::fix_window_width()
{
    // The window's width is fixed. 620 pixels held the five status panels in the fonts the
    // form was drawn for; the panels here take their texts' widths, and the window is as wide
    // as they and the button panel need, never narrower than 620.
    // The region panel, hidden most of the time, has its room in that width all along: the last
    // panel, which stretches, holds it while the panel is hidden, and the window keeps its width
    // when the panel shows. The panel names the region in full where the screen has room for
    // the window with that text, else by its code alone, the full text in its tip.
    const QFontMetrics metrics(RegionPanel->font());
    int widest_notice = 0;
    int widest_code = 0;
    for (const char* code : region_codes) {
        widest_notice =
            std::max(widest_notice, metrics.horizontalAdvance(main_region_panel_text(code, true)));
        widest_code =
            std::max(widest_code, metrics.horizontalAdvance(main_region_panel_text(code, false)));
    }
    // The other panels, and the room between them and the region panel.
    const int others =
        statusBar()->sizeHint().width() + std::max(0, statusBar()->layout()->spacing());
    const int least = std::max(main_form_width, menus_->button_panel().sizeHint().width() + 8);
    const int in_full = std::max(least, others + widest_notice + status_panel_padding);
    // In full where the window then takes at most nine tenths of the screen's width: room for
    // its frame and to move it.
    region_in_full_ = in_full * 10 <= screen()->availableGeometry().width() * 9;
    const int region_width = (region_in_full_ ? widest_notice : widest_code) + status_panel_padding;
    RegionPanel->setMinimumWidth(region_width);
    setFixedWidth(std::max(least, others + region_width));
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
        services_.run().set_status_text(3, uptime_text(services_.run().start_time(), platform::Now()));
        // A log that cannot be written is a fault of the whole program: the panel says so and
        // its tip says which file and why (standard error has said it too).
        // So is capture that cannot read some of its sources: their pages are not written.
        std::string problem = log_write_problem();
        if (problem.empty() && data_capture_ != nullptr)
            problem = data_capture_->capture_problem();
        services_.run().set_status_text(2, problem.empty() ? "System Health : GOOD"
                                                           : "System Health : POOR");
        StatusPanels[2]->setToolTip(platform::cp1252_to_qstring(problem));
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
    if (RegionPanel == nullptr)
        return;
    // The setup's region is in the tip.
    const std::string notice = context().region_notice();
    RegionPanel->setText(notice.empty()
                             ? QString()
                             : main_region_panel_text(context().region_code(), region_in_full_));
    RegionPanel->setToolTip(platform::cp1252_to_qstring(notice));
    RegionPanel->setVisible(!notice.empty());
}

void TMain::UpdatePortfolioTimerTimer()
{
    // One pass at a time; the next starts a whole interval after this one ends.
    UpdatePortfolioTimer->stop();
    try {
        services_.update_all_trade_positions();
    } catch (...) {
        log_error("update portfolio : error : update trade position");
    }
    if (!closing_)
        UpdatePortfolioTimer->start();
}

void TMain::RevalueAfterPrices()
{
    if (closing_)
        return;
    try {
        if (services_.revalue_after_prices() > 0)
            portfolios_->refresh_window();
    } catch (...) {
        log_error("update portfolio : error : revalue after prices");
    }
}
