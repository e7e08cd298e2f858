#include "ui/charts/stock_chart_window.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <filesystem>

#include "plotting/colour_schemes.h"
#include "charts/stock_chart_render.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "equity/equity.h"
#include "ui/archive/data_import_window.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/common/bitmap_print.h"
#include "ui/common/buffered_client.h"
#include "ui/common/frame_placement.h"
#include "ui/common/job_progress.h"
#include "ui/common/printer.h"
#include "ui/common/qt_dialogs.h"

// The client area: the chart paints here through a picture buffer, and the status bar
// stands inside it at the bottom, as the chart's bottom margin.
class stock_chart_client : public mouse_chart_client<TStockChart> {
public:
    using mouse_chart_client::mouse_chart_client;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        chart_->place_status_bar();
        chart_->FormResize();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        chart_->FormMouseDown(e->button(), e->buttons(), p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        const bool popup =
            e->button() == Qt::RightButton && chart_->core().get_mouse_mode() == mouse_zoom;
        if (e->button() == Qt::LeftButton && rect().contains(p))
            chart_->FormClick();
        chart_->FormMouseUp(e->button(), e->buttons(), p.x(), p.y());
        if (popup && chart_->popup_menu_)
            chart_->popup_menu_->popup(mapToGlobal(p));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        chart_->FormDblClick();
        QWidget::mouseDoubleClickEvent(e);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            if (chart_->ClientToolTip(help->pos(), help->globalPos()))
                return true;
        }
        return mouse_chart_client::event(e);
    }
};

namespace items = stock_chart_item;

namespace {

// A status bar whose one item changes its height (a command's row comes and goes over the
// panels): QStatusBar sets its items' height only when items are added or removed.
class chart_status_bar : public QStatusBar {
public:
    using QStatusBar::QStatusBar;
    void fit_items() { reformat(); }
};

} // namespace

namespace {


// The visible tip label QToolTip shows. Qt places a tip by the cursor's size, which only the
// platform knows, so the tip is moved once it is up.
QWidget* shown_tip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// Where a tip of `size` goes so that it leaves `readout` (both in screen coordinates) free:
// below it, above it, right of it or left of it, the first of these that lies on the screen;
// below it when none does.
QPoint tip_clear_of(const QRect& readout, const QSize& size, const QPoint& cursor,
                    const QRect& screen)
{
    constexpr int gap = 4;
    const int last_x = std::max(screen.left(), screen.right() + 1 - size.width());
    const int last_y = std::max(screen.top(), screen.bottom() + 1 - size.height());
    const auto on_screen = [&](QPoint p) {
        return QPoint(std::clamp(p.x(), screen.left(), last_x),
                      std::clamp(p.y(), screen.top(), last_y));
    };
    const QPoint places[] = {
        {cursor.x() + 2, readout.bottom() + 1 + gap},
        {cursor.x() + 2, readout.top() - gap - size.height()},
        {readout.right() + 1 + gap, cursor.y()},
        {readout.left() - gap - size.width(), cursor.y()},
    };
    for (const QPoint& place : places) {
        const QPoint p = on_screen(place);
        if (!QRect(p, size).intersects(readout))
            return p;
    }
    return on_screen(places[0]);
}

} // namespace

// --- Construction and closing -------------------------------------------------------------

TStockChart::TStockChart(QWidget* parent, const program_context& context,
                         stock_chart_owner& owner, equity* share, chart_price_load load)
    : QMainWindow(parent, Qt::Window),
      chart_(std::make_unique<stock_chart>(share, &owner, context, load))
{
    chart_->set_window(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("StockChart"));
    setToolTip(QStringLiteral("The graph of the share price"));

    client_ = new stock_chart_client(this);
    setCentralWidget(client_);
    build_status_bar();
    build_menus();
    setWindowTitle(platform::cp1252_to_qstring(chart_->caption()));

    // The designed client area is 770 x 507 below the menu bar.
    resize(770, 507 + menuBar()->sizeHint().height());
    setMinimumSize(620, 330);
    open_window_centred_at_first_show(*this);
    place_status_bar();
    chart_->resize(client_->width(), client_->height());
    show_state();

    redraw_timer_ = new QTimer(this);
    redraw_timer_->setObjectName(QStringLiteral("RedrawTimer"));
    redraw_timer_->setInterval(60000);
    connect(redraw_timer_, &QTimer::timeout, this, &TStockChart::RedrawTimerTimer);
    redraw_timer_->start();
    busy_share_timer_ = new QTimer(this);
    busy_share_timer_->setSingleShot(true);
    busy_share_timer_->setInterval(50);
    connect(busy_share_timer_, &QTimer::timeout, this, [this] { request_repaint(); });
    chart_->watch_prices([this] { PricesChanged(); });
    start_price_load();

    log_activity("Stock Chart created : " + chart_->caption());
}

TStockChart::~TStockChart() = default;

void TStockChart::closeEvent(QCloseEvent* event)
{
    // A running data command is cancelled and waited for: it works on the share.
    delete data_progress_;
    data_progress_ = nullptr;
    chart_->close();
    log_activity("Stock Chart destroyed : " + chart_->caption());
    event->accept();
}

void TStockChart::CloseMIClick() { close(); }

void TStockChart::FitView() { chart_->fit_view(); }

void TStockChart::PricesChanged() { request_repaint(); }

void TStockChart::RedrawTimerTimer()
{
    if (!isVisible())
        return;
    redraw_timer_->stop();
    struct restart {
        QTimer* timer;
        ~restart() { timer->start(); }
    } restart_timer{redraw_timer_};
    if (chart_->follow_clock())
        request_repaint();
}

// --- Status and marks ---------------------------------------------------------------------

QAction* TStockChart::menu_item(menu_item_name name) const
{
    return find_menu_item(*this, name);
}

void TStockChart::set_checked(menu_item_name name, bool on)
{
    menu_item(name)->setChecked(on);
}

void TStockChart::build_status_bar()
{
    status_bar_ = new chart_status_bar(client());
    status_bar_->setSizeGripEnabled(false);
    // The chart paints the whole client area; the status bar paints its own background over it.
    status_bar_->setAutoFillBackground(true);
    const char* design[4] = {"Mode", "Cursor", "Last Action", "User"};
    // Panels 100 pixels wide, or as wide as the longest text they show in this font.
    const int width =
        std::max(100, status_bar_->fontMetrics().horizontalAdvance(QStringLiteral("NO DATA SELECTED")) + 12);
    // A command's progress and note stand on a row of their own, the window's width, so that
    // their figures and words are seen whole; the panels keep theirs below.
    status_area_ = new QWidget(status_bar_);
    status_area_->setObjectName(QStringLiteral("StatusArea"));
    auto* rows = new QVBoxLayout(status_area_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    command_row_ = new QHBoxLayout;
    command_row_->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(command_row_);
    auto* panel_row = new QHBoxLayout;
    panel_row->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(panel_row);
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(QString::fromLatin1(design[i]), status_area_);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setFixedWidth(width);
        panel_row->addWidget(panels_[i]);
    }
    panel_row->addStretch(1);
    status_bar_->addWidget(status_area_, 1);
}

QWidget* TStockChart::client() const { return client_; }

QString TStockChart::status_text(int panel) const
{
    return panel >= 0 && panel < 4 ? panels_[panel]->text() : QString();
}

void TStockChart::show_state()
{
    for (int i = 0; i < 4; ++i)
        panels_[i]->setText(platform::cp1252_to_qstring(chart_->status_text(i)));
    set_checked(items::PercentageAxisMI, chart_->get_percentage_axis());
    set_checked(items::Inspector1MI, chart_->get_inspector());
    set_checked(items::ShowIsoContourMI, chart_->iso_contours_chosen());
    set_checked(items::ShowHistogramMI, chart_->heatmap_chosen());
    set_checked(items::TTOnlyMI, chart_->trading_time_only());
    set_checked(items::ExpiryDatesMI, chart_->get_show_expiry_dates());
    set_checked(items::ShowRegionsMI, chart_->alarm_regions());
    set_checked(items::BoxMI, chart_->get_box_style());
    set_checked(items::PointtoPointMI, !chart_->get_box_style());
    set_checked(items::BoxZoomMI, chart_->get_box_zoom());
    set_checked(items::PointZoomMI, !chart_->get_box_zoom());
    set_checked(items::ManualLoadMI, !chart_->get_automatic_load());
    set_checked(items::AutomaticLoadMI, chart_->get_automatic_load());
}

void TStockChart::request_repaint() { client_->update(); }

// --- Painting -------------------------------------------------------------------------------

void TStockChart::place_status_bar()
{
    if (!status_bar_)
        return;
    // As tall as what it holds now: a command's row stands over the panels.
    if (QLayout* layout = status_area_->layout())
        layout->activate();
    static_cast<chart_status_bar*>(status_bar_)->fit_items();
    if (QLayout* layout = status_bar_->layout())
        layout->activate();
    const int h = status_bar_->sizeHint().height();
    status_bar_->setGeometry(0, client_->height() - h, client_->width(), h);
    chart_->set_margins(0, h);
}

void TStockChart::FormResize()
{
    chart_->resize(client_->width(), client_->height());
    request_repaint();
}

void TStockChart::FormPaint(platform::canvas& canvas)
{
    // A job holding the share leaves the last picture on show: the window answers meanwhile.
    if (!chart_->paint(canvas, client_->width(), client_->height()))
        busy_share_timer_->start();
    panels_[1]->setText(platform::cp1252_to_qstring(chart_->status_text(1)));
}

std::unique_ptr<platform::bitmap> TStockChart::TakePicture()
{
    auto picture = chart_->picture(client_->width(), client_->height());
    panels_[1]->setText(platform::cp1252_to_qstring(chart_->status_text(1)));
    return picture;
}

// --- Mouse ----------------------------------------------------------------------------------

void TStockChart::FormMouseDown(Qt::MouseButton button, Qt::MouseButtons, int x, int y)
{
    chart_->mouse_press(button == Qt::LeftButton, x, y);
}

void TStockChart::FormMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (chart_->mouse_move(buttons & Qt::LeftButton, x, y))
        client_->repaint();
    chart_->end_mouse_move();
}

bool TStockChart::ClientToolTip(const QPoint& pos, const QPoint& global_pos)
{
    const label_box box = chart_->inspector_readout();
    if (!box.shown || toolTip().isEmpty())
        return false;
    const QRect readout(client_->mapToGlobal(QPoint(box.left, box.top)),
                        client_->mapToGlobal(QPoint(box.right - 1, box.bottom - 1)));
    // Any move ends the tip: the read-out moves with the cursor.
    QToolTip::showText(global_pos, toolTip(), client_, QRect(pos, QSize(1, 1)));
    QWidget* tip = shown_tip();
    const QScreen* screen = client_->screen();
    if (tip == nullptr || screen == nullptr)
        return true;
    // move() places the frame, which the platform may draw round a tip.
    tip->move(tip_clear_of(readout, tip->frameGeometry().size(), global_pos, screen->geometry()));
    return true;
}

void TStockChart::FormMouseUp(Qt::MouseButton button, Qt::MouseButtons, int x, int y)
{
    if (chart_->mouse_release(button == Qt::LeftButton, x, y) == release_outcome::ignored)
        return;
    show_state();
    request_repaint();
}

void TStockChart::FormClick()
{
    chart_->click();
    request_repaint();
}

void TStockChart::FormDblClick() { FormClick(); }

// --- View commands --------------------------------------------------------------------------

void TStockChart::ZoomOutMIClick()
{
    chart_->zoom_previous();
    request_repaint();
}

void TStockChart::ResetViewPMIClick()
{
    chart_->reset_view();
    request_repaint();
}

void TStockChart::ZoomTodayMIClick()
{
    chart_->zoom_to(preset_period::today);
    request_repaint();
}

void TStockChart::ZoomthisWeekMIClick()
{
    chart_->zoom_to(preset_period::last_week);
    request_repaint();
}

void TStockChart::ZoomthisMonthMIClick()
{
    chart_->zoom_to(preset_period::last_month);
    request_repaint();
}

void TStockChart::SetViewWindow(double left, double right)
{
    chart_->set_view_window(left, right);
    request_repaint();
}

// --- Display settings -----------------------------------------------------------------------

void TStockChart::choose_colours(menu_item_name item, const colour_scheme& scheme)
{
    chart_->choose_colours(scheme);
    for (const menu_item_name name : {items::RedBlueMI, items::GreenBlackMI, items::PastelMI,
                                      items::FunkyMI, items::HiVisibilityMI})
        set_checked(name, name == item);
    request_repaint();
}

void TStockChart::RedBlueClick() { choose_colours(items::RedBlueMI, red_blue_scheme); }
void TStockChart::GreenBlackClick() { choose_colours(items::GreenBlackMI, green_black_scheme); }
void TStockChart::PastelClick() { choose_colours(items::PastelMI, pastel_scheme); }
void TStockChart::FunkyClick() { choose_colours(items::FunkyMI, funky_scheme); }
void TStockChart::HiVisibilityClick() { choose_colours(items::HiVisibilityMI,
                                                       hi_visibility_scheme); }

void TStockChart::PercentageAxisMIClick()
{
    chart_->toggle_percentage_axis();
    show_state();
    request_repaint();
}

void TStockChart::Inspector1MIClick()
{
    chart_->toggle_inspector();
    show_state();
    if (chart_->get_inspector()) {
        client_->setCursor(Qt::CrossCursor);
    } else {
        client_->unsetCursor();
        request_repaint();
    }
}

void TStockChart::choose_algorithm(menu_item_name item, std::uint8_t algorithm)
{
    chart_->set_drawing_algorithm(algorithm);
    for (const menu_item_name name : {items::SimpleMI, items::SamplingMI, items::CrossesOnlyMI})
        set_checked(name, name == item);
    request_repaint();
}

void TStockChart::SimpleClick() { choose_algorithm(items::SimpleMI, drawing_simple); }
void TStockChart::SamplingClick() { choose_algorithm(items::SamplingMI, drawing_sampling); }
void TStockChart::CrossesOnlyMIClick() { choose_algorithm(items::CrossesOnlyMI, drawing_crosses); }

void TStockChart::BoxMIClick()
{
    chart_->set_box_style(true);
    show_state();
    request_repaint();
}

void TStockChart::PointtoPointMIClick()
{
    chart_->set_box_style(false);
    show_state();
    request_repaint();
}

void TStockChart::PointZoomClick()
{
    chart_->set_box_zoom(false);
    show_state();
}

void TStockChart::BoxZoomClick()
{
    chart_->set_box_zoom(true);
    show_state();
}

void TStockChart::AutoRangingMIClick() {}

void TStockChart::ManualLoadMIClick()
{
    chart_->set_automatic_load(false);
    show_state();
}

void TStockChart::AutomaticLoadMIClick()
{
    chart_->set_automatic_load(true);
    show_state();
}

// --- Pictures and printing ------------------------------------------------------------------

void TStockChart::SaveImage(const std::string& file_name)
{
    TakePicture()->save_to_file(file_name);
}

void TStockChart::SaveImageMIClick()
{
    // The picture shows the chart as it was when the item was chosen, not the dialog over it.
    const auto picture = TakePicture();
    const std::string path = save_bitmap_as(
        *picture, "Save Image",
        chart_->image_proposal(platform::user_documents_folder(), platform::Now()),
        "chart::save image");
    if (!path.empty())
        chart_->image_saved(path);
}

void TStockChart::PrintChartMIClick()
{
    const auto picture = TakePicture();
    if (picture->empty())
        return;
    platform::printer& printer = platform::shared_printer();
    if (printer.printing())
        return;
    printer.set_orientation(platform::print_orientation::landscape);
    printer.set_title(chart_->caption());
    if (!printer.begin_doc()) {
        log_error("chart::print : " + printer.failure());
        platform::show_error("The chart could not be printed: " + printer.failure());
        return;
    }
    const auto [w, h] = printed_size(picture->width(), picture->height(), printer.page_width(),
                                     printer.page_height());
    printer.canvas().stretch_draw(0, 0, w, h, *picture);
    platform::end_print(printer);
}

// --- Probability displays and trading overlays ---------------------------------------------

void TStockChart::ShowIsoContourMIClick()
{
    chart_->toggle_iso_contours();
    show_state();
    request_repaint();
}

void TStockChart::ShowHistogramMIClick()
{
    chart_->toggle_heatmap();
    show_state();
    request_repaint();
}

void TStockChart::TTOnlyMIClick()
{
    chart_->toggle_trading_time_only();
    show_state();
    request_repaint();
}

void TStockChart::ExpiryDatesMIClick()
{
    chart_->toggle_expiry_dates();
    show_state();
    request_repaint();
}

void TStockChart::ShowRegionsMIClick()
{
    chart_->toggle_alarm_regions();
    show_state();
    request_repaint();
}

// --- Analysis -------------------------------------------------------------------------------

void TStockChart::SelectData_MIClick()
{
    chart_->choose_select_data();
    show_state();
}

void TStockChart::SelectDataMIClick() { SelectData_MIClick(); }
void TStockChart::Histogram1Click() { chart_->histogram(); }
void TStockChart::ScatterChartMIClick() { chart_->scatter_chart(); }
void TStockChart::MultiChart1Click() { chart_->multi_chart(); }
void TStockChart::ClassicalTAMIClick() { chart_->technical_analysis(); }
void TStockChart::Stochastic1Click() { chart_->random_walk(); }

// --- Trading and web pages ------------------------------------------------------------------

void TStockChart::LiffePrices1MIClick() { chart_->option_prices(); }
void TStockChart::CFD_MIClick() { chart_->cfd_page(); }
void TStockChart::SpreadBetMIClick() { chart_->spread_bet_page(); }
void TStockChart::AutoQueryMIClick() { chart_->automatic_query(); }
void TStockChart::SearchBotClick() {}

// --- Help pages and explanations ------------------------------------------------------------

void TStockChart::HowToMIClick() { chart_->open_help_page(chart_help_page::how_to_analyze); }
void TStockChart::DerivTutorialMIClick() { chart_->open_help_page(chart_help_page::how_to_trade); }

void TStockChart::show_explanation(chart_explanation which)
{
    const opened_text_view opened = chart_->explain(which);
    auto* viewer = qobject_cast<QWidget*>(opened.viewer);
    if (!viewer)
        return;
    viewer->resize(opened.width, opened.height);
    // The corners are those of the screen's area less its panels; a viewer beside the chart goes
    // to its left where the right has no room.
    switch (opened.place) {
    case text_view_place::top_left: show_window_in_corner(*viewer, screen_corner::top_left); break;
    case text_view_place::bottom_left:
        show_window_in_corner(*viewer, screen_corner::bottom_left);
        break;
    case text_view_place::right_top: show_window_beside(*viewer, *this, beside_level::tops); break;
    case text_view_place::right_middle:
        show_window_beside(*viewer, *this, beside_level::middle);
        break;
    case text_view_place::right_bottom:
        show_window_beside(*viewer, *this, beside_level::bottoms);
        break;
    case text_view_place::bottom_right_corner:
        show_window_in_corner(*viewer, screen_corner::bottom_right);
        break;
    }
}

void TStockChart::WhatisthisMIClick() { show_explanation(chart_explanation::what_is_this); }

void TStockChart::ImportCSVMIClick()
{
    // The chart's owner serves the import window too.
    QWidget* parent = parentWidget() != nullptr ? parentWidget() : this;
    auto* window = new TDataImport(parent, chart_->context(), chart_->owner().archive_windows());
    // The share whole: a symbol is listed on more than one market (BA on LSE and NYS).
    if (const equity* share = chart_->get_equity())
        window->TakeShare(share->get_symbol(), share->get_market());
    window->show();
}
void TStockChart::HowtoUseMIClick() { show_explanation(chart_explanation::how_to_use); }
void TStockChart::ExplainEventAnalysisMIClick()
{
    show_explanation(chart_explanation::news_event_analysis);
}
void TStockChart::ExplainSigProcMIClick() { show_explanation(chart_explanation::signal_processing); }
void TStockChart::ExplainMCClick() { show_explanation(chart_explanation::monte_carlo); }
void TStockChart::ExplainNNMIClick() { show_explanation(chart_explanation::advanced_analyzers); }
void TStockChart::RulesofThumbMIClick() { show_explanation(chart_explanation::rules_of_thumb); }
void TStockChart::BenchmarkMIClick() { show_explanation(chart_explanation::benchmark); }
