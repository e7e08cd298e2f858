#include "ui/analysis/cta_chart_window.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/random_numbers.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/common/buffered_client.h"
#include "ui/common/bitmap_print.h"
#include "ui/common/qt_dialogs.h"

// The client area: the chart paints here through a picture buffer.
class cta_chart_client : public mouse_chart_client<TCTAChart> {
public:
    using mouse_chart_client::mouse_chart_client;

protected:
    void resizeEvent(QResizeEvent*) override { chart_->chart_->resize(width(), height()); }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        chart_->FormMouseDown(e->button(), p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        chart_->FormMouseUp(e->button(), p.x(), p.y());
        if (e->button() == Qt::RightButton && chart_->popup_menu_)
            chart_->popup_menu_->popup(mapToGlobal(p));
    }
};

namespace {


struct overlay_item {
    const char* name;
    const char* caption;
    cta_overlay which;
};
const overlay_item average_items[] = {
    {"MA10MI", "10", cta_overlay::ma10},     {"MA20MI", "20", cta_overlay::ma20},
    {"MA50MI", "50", cta_overlay::ma50},     {"MA100MI", "100", cta_overlay::ma100},
    {"MA200MI", "200", cta_overlay::ma200},  {"EMA10MI", "10", cta_overlay::ema10},
    {"EMA20MI", "20", cta_overlay::ema20},   {"EMA50MI", "50", cta_overlay::ema50},
    {"EMA100MI", "100", cta_overlay::ema100}, {"EMA200MI", "200", cta_overlay::ema200},
};

struct sub_window_item {
    const char* name;
    const char* caption;
    cta_sub_window which;
};
const sub_window_item sub_window_items[] = {
    {"VolumeMI", "Volume", cta_sub_window::volume},
    {"RSIMI", "RSI", cta_sub_window::rsi},
    {"StochasticMI", "Stochastic", cta_sub_window::stochastic},
    {"MACDMI", "MACD", cta_sub_window::macd},
    {"WRMI", "W%R", cta_sub_window::williams},
};

} // namespace

// --- Construction and closing ---------------------------------------------------------------------

TCTAChart::TCTAChart(QWidget* parent, const std::string& caption, const data_selection& selection)
    : TCTAChart(parent, caption, std::make_unique<cta_chart>(selection))
{
}

TCTAChart::TCTAChart(QWidget* parent, const std::string& caption, std::unique_ptr<cta_chart> chart)
    : QMainWindow(parent, Qt::Window), chart_(std::move(chart)),
      caption_(caption + " - Classical Technical Analysis")
{
    build();
}

TCTAChart::~TCTAChart() = default;

void TCTAChart::build()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CTAChart"));
    setWindowTitle(platform::cp1252_to_qstring(caption_));

    client_ = new cta_chart_client(this);
    setCentralWidget(client_);
    status_bar_ = new QStatusBar(this);
    status_bar_->setSizeGripEnabled(false);
    setStatusBar(status_bar_);
    build_menus();

    resize(623, 424);
    setMinimumSize(280, 240);
    show_state();

    timer_ = new QTimer(this);
    timer_->setInterval(120000);
    connect(timer_, &QTimer::timeout, this, &TCTAChart::TimerTimer);
    timer_->start();
}

QAction* TCTAChart::add_item(QMenu* menu, const char* name, const QString& text, bool checkable)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
}

void TCTAChart::build_menus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    connect(add_item(file, "PrintMI", QStringLiteral("Print"), false), &QAction::triggered, this,
            &TCTAChart::PrintMIClick);
    connect(add_item(file, "SaveMI", QStringLiteral("Save"), false), &QAction::triggered, this,
            &TCTAChart::SaveMIClick);
    connect(add_item(file, "ExportToFileMI", QStringLiteral("Export to File"), false),
            &QAction::triggered, this, &TCTAChart::ExportToFileMIClick);
    file->addSeparator();
    connect(add_item(file, "CloseMI", QStringLiteral("Close"), false), &QAction::triggered, this,
            &TCTAChart::CloseMIClick);

    QMenu* display = menuBar()->addMenu(QStringLiteral("Display"));
    QMenu* style = display->addMenu(QStringLiteral("Plot Style"));
    connect(add_item(style, "LineMI", QStringLiteral("Line"), true), &QAction::triggered, this,
            &TCTAChart::LineMIClick);
    connect(add_item(style, "BarMI", QStringLiteral("Bar"), true), &QAction::triggered, this,
            &TCTAChart::BarMIClick);
    connect(add_item(style, "CandlestickMI", QStringLiteral("Candlestick"), true),
            &QAction::triggered, this, &TCTAChart::CandlestickMIClick);

    QMenu* overlay = display->addMenu(QStringLiteral("Overlay"));
    QMenu* ma = overlay->addMenu(QStringLiteral("MA"));
    QMenu* ema = overlay->addMenu(QStringLiteral("EMA"));
    for (const overlay_item& item : average_items) {
        QMenu* menu = static_cast<int>(item.which) % 2 == 0 ? ma : ema;
        const cta_overlay which = item.which;
        connect(add_item(menu, item.name, QString::fromLatin1(item.caption), true),
                &QAction::triggered, this, [this, which] { overlay_click(which); });
    }
    connect(add_item(overlay, "BollingerMI", QStringLiteral("Bollinger Bands"), true),
            &QAction::triggered, this, [this] { overlay_click(cta_overlay::bollinger); });
    connect(add_item(overlay, "ParabolicSARMI", QStringLiteral("Parabolic SAR"), true),
            &QAction::triggered, this, [this] { overlay_click(cta_overlay::sar); });

    QMenu* sub = display->addMenu(QStringLiteral("Sub-Window"));
    for (const sub_window_item& item : sub_window_items) {
        const cta_sub_window which = item.which;
        connect(add_item(sub, item.name, QString::fromLatin1(item.caption), true),
                &QAction::triggered, this, [this, which] { sub_window_click(which); });
    }
    connect(add_item(display, "ShowInspectorLineMI", QStringLiteral("Show Inspector Line"), true),
            &QAction::triggered, this, &TCTAChart::ShowInspectorLineMIClick);

    popup_menu_ = new QMenu(this);
    popup_menu_->setObjectName(QStringLiteral("PopupMenu"));
    connect(add_item(popup_menu_, "ZoomPreviousPositionPMI",
                     QStringLiteral("Zoom - Previous Position"), false),
            &QAction::triggered, this, &TCTAChart::ZoomPreviousPositionPMIClick);
    connect(add_item(popup_menu_, "ResetViewPMI", QStringLiteral("Reset View"), false),
            &QAction::triggered, this, &TCTAChart::ResetViewPMIClick);
}

QWidget* TCTAChart::client() const { return client_; }

QAction* TCTAChart::menu_item(const char* name) const
{
    const QString wanted = QString::fromLatin1(name);
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == wanted)
            return a;
    return nullptr;
}

void TCTAChart::show_state()
{
    const auto tick = [this](const char* name, bool on) {
        if (QAction* a = menu_item(name))
            a->setChecked(on);
    };
    tick("LineMI", chart_->line_ticked());
    tick("BarMI", chart_->bar_ticked());
    tick("CandlestickMI", chart_->candlestick_ticked());
    for (const overlay_item& item : average_items)
        tick(item.name, chart_->overlay_shown(item.which));
    tick("BollingerMI", chart_->overlay_shown(cta_overlay::bollinger));
    tick("ParabolicSARMI", chart_->overlay_shown(cta_overlay::sar));
    for (const sub_window_item& item : sub_window_items)
        tick(item.name, chart_->sub_window_shown(item.which));
    tick("ShowInspectorLineMI", chart_->inspector());
    status_bar_->showMessage(platform::cp1252_to_qstring(chart_->status_text()));
}

void TCTAChart::redraw()
{
    client_->repaint();
    show_state();
}

// --- Painting and the mouse -----------------------------------------------------------------------

void TCTAChart::FormPaint(platform::canvas& canvas)
{
    chart_->paint(canvas, client_->width(), client_->height());
    // Drawing problems show in the status bar; it is updated after the paint, never inside it.
    const QString status = platform::cp1252_to_qstring(chart_->status_text());
    if (status_bar_->currentMessage() != status)
        QTimer::singleShot(0, this, [this] { show_state(); });
}

std::unique_ptr<platform::bitmap> TCTAChart::TakePicture()
{
    // Painted as the client area paints, on an image of the same kind, so that the picture is
    // what the window shows.
    QImage image(client_->size(), QImage::Format_RGB32);
    if (!image.isNull()) {
        platform::canvas canvas(static_cast<QPaintDevice*>(&image));
        chart_->paint(canvas, client_->width(), client_->height());
    }
    return std::make_unique<platform::bitmap>(image);
}

void TCTAChart::FormMouseDown(Qt::MouseButton button, int x, int y)
{
    chart_->mouse_down(button == Qt::LeftButton, x, y);
}

void TCTAChart::FormMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (chart_->mouse_move(buttons.testFlag(Qt::LeftButton), x, y)) {
        client_->repaint();
        chart_->end_mouse_move();
    }
}

void TCTAChart::FormMouseUp(Qt::MouseButton button, int x, int y)
{
    if (chart_->mouse_up(button == Qt::LeftButton, x, y))
        redraw();
}

// --- Commands ------------------------------------------------------------------------------------

void TCTAChart::LineMIClick()
{
    chart_->line_click();
    redraw();
}

void TCTAChart::BarMIClick()
{
    chart_->bar_click();
    redraw();
}

void TCTAChart::CandlestickMIClick()
{
    chart_->candlestick_click();
    redraw();
}

void TCTAChart::overlay_click(cta_overlay which)
{
    chart_->toggle_overlay(which);
    redraw();
}

void TCTAChart::sub_window_click(cta_sub_window which)
{
    chart_->toggle_sub_window(which);
    redraw();
}

void TCTAChart::ShowInspectorLineMIClick()
{
    chart_->toggle_inspector();
    redraw();
}

void TCTAChart::ZoomPreviousPositionPMIClick()
{
    chart_->zoom_previous();
    redraw();
}

void TCTAChart::ResetViewPMIClick()
{
    chart_->reset_view();
    redraw();
}

void TCTAChart::TimerTimer()
{
    try {
        chart_->show_hint(static_cast<unsigned>(random_int(0, 1 << 20)));
        status_bar_->showMessage(platform::cp1252_to_qstring(chart_->status_text()));
    } catch (...) {
        // A hint is not worth an error.
    }
}

void TCTAChart::CloseMIClick() { close(); }

void TCTAChart::PrintMIClick()
{
    const auto picture = TakePicture();
    print_bitmap(picture.get(), caption_, 1);
}

void TCTAChart::SaveMIClick()
{
    // The picture shows the chart as it was when the item was chosen, not the dialog over it.
    const auto picture = TakePicture();
    save_bitmap_as(*picture, "Save", "", "cta chart::save");
}

void TCTAChart::ExportToFileMIClick()
{
    // A new file in the user's folder: proposing the share's own time-series file would let
    // one click replace archive data with resampled prices.
    const std::string proposed = chart_->export_default_path(platform::user_documents_folder());
    const std::string path =
        platform::current_dialogs().save_file("Export to File", proposed, "CSV files (*.csv)");
    if (path.empty())
        return;
    if (const std::string why = chart_->export_prices(path); !why.empty())
        platform::show_error(why);
    redraw();
}
