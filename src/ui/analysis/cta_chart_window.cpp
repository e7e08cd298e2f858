/*
 * The window passes input to a cta_chart core, and the core's answer decides what is repainted.
 * The client widget forwards its size and mouse events, while a menu command changes the core and
 * then calls redraw, which repaints first and reads the ticks and status text back afterwards. The
 * menus hold no chart state of their own, so show_state can rebuild their marks whenever the menus
 * exist. Screen, print and save all go through chart_->paint, the last two by way of TakePicture.
 * Two static tables drive both the making and the ticking of the average and sub-window items.
 */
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
#include "ui/analysis/cta_chart_menu_items.h"
#include "ui/common/buffered_client.h"
#include "ui/common/bitmap_print.h"
#include "ui/common/menu_items.h"
#include "ui/common/qt_dialogs.h"

// The client area: the chart paints here through a picture buffer.
class cta_chart_client : public mouse_chart_client<TCTAChart> {
public:
    using mouse_chart_client::mouse_chart_client;

protected:
    // The core learns the new size at once, ahead of the paint that follows, which hands the size
    // over again.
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
        // The core handles the release first, so the menu opens over a chart that has already
        // dealt with it. popup returns at once; the chosen item runs later from the event loop.
        if (e->button() == Qt::RightButton && chart_->popup_menu_)
            chart_->popup_menu_->popup(mapToGlobal(p));
    }
};

namespace items = cta_chart_item;

namespace {


// The caption is just the period, so an MA and an EMA row share captions such as "10"; the value
// of which picks the submenu in build_menus. A row added to the table gets both its menu item and
// its tick, provided its name is unique in the window.
struct overlay_item {
    menu_item_name name;
    const char* caption;
    cta_overlay which;
};
const overlay_item average_items[] = {
    {items::MA10MI, "10", cta_overlay::ma10},     {items::MA20MI, "20", cta_overlay::ma20},
    {items::MA50MI, "50", cta_overlay::ma50},     {items::MA100MI, "100", cta_overlay::ma100},
    {items::MA200MI, "200", cta_overlay::ma200},  {items::EMA10MI, "10", cta_overlay::ema10},
    {items::EMA20MI, "20", cta_overlay::ema20},   {items::EMA50MI, "50", cta_overlay::ema50},
    {items::EMA100MI, "100", cta_overlay::ema100}, {items::EMA200MI, "200", cta_overlay::ema200},
};

// build_menus makes an item from each row and show_state ticks it from the same row, so the two
// cannot drift apart.
struct sub_window_item {
    menu_item_name name;
    const char* caption;
    cta_sub_window which;
};
const sub_window_item sub_window_items[] = {
    {items::VolumeMI, "Volume", cta_sub_window::volume},
    {items::RSIMI, "RSI", cta_sub_window::rsi},
    {items::StochasticMI, "Stochastic", cta_sub_window::stochastic},
    {items::MACDMI, "MACD", cta_sub_window::macd},
    {items::WRMI, "W%R", cta_sub_window::williams},
};

} // namespace

// --- Construction and closing ---------------------------------------------------------------------

TCTAChart::TCTAChart(QWidget* parent, const std::string& caption, const data_selection& selection)
    : TCTAChart(parent, caption, std::make_unique<cta_chart>(selection))
{
}

// chart_ must be filled before build runs, because build ends by reading ticks and status text
// from it. The suffix is added here for both constructors, so the delegating one passes the bare
// caption.
TCTAChart::TCTAChart(QWidget* parent, const std::string& caption, std::unique_ptr<cta_chart> chart)
    : QMainWindow(parent, Qt::Window), chart_(std::move(chart)),
      caption_(caption + " - Classical Technical Analysis")
{
    build();
}

TCTAChart::~TCTAChart() = default;

void TCTAChart::build()
{
    // Closing deletes the window, so it has to be created with new, and a pointer kept elsewhere
    // is dead after the close.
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
    // This has to follow build_menus and the status bar: show_state looks its items up by name,
    // and menu_item raises when one is missing.
    show_state();

    timer_ = new QTimer(this);
    // 120000 ms: hints come two minutes apart.
    timer_->setInterval(120000);
    connect(timer_, &QTimer::timeout, this, &TCTAChart::TimerTimer);
    timer_->start();
}

void TCTAChart::build_menus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    add_menu_item(file, items::PrintMI, QStringLiteral("Print"), this, [this] { PrintMIClick(); });
    add_menu_item(file, items::SaveMI, QStringLiteral("Save"), this, [this] { SaveMIClick(); });
    add_menu_item(file, items::ExportToFileMI, QStringLiteral("Export to File"), this,
                  [this] { ExportToFileMIClick(); });
    file->addSeparator();
    add_menu_item(file, items::CloseMI, QStringLiteral("Close"), this, [this] { CloseMIClick(); });

    QMenu* display = menuBar()->addMenu(QStringLiteral("Display"));
    QMenu* style = display->addMenu(QStringLiteral("Plot Style"));
    checkable_item(add_menu_item(style, items::LineMI, QStringLiteral("Line"), this,
                                 [this] { LineMIClick(); }));
    checkable_item(
        add_menu_item(style, items::BarMI, QStringLiteral("Bar"), this, [this] { BarMIClick(); }));
    checkable_item(add_menu_item(style, items::CandlestickMI, QStringLiteral("Candlestick"), this,
                                 [this] { CandlestickMIClick(); }));

    QMenu* overlay = display->addMenu(QStringLiteral("Overlay"));
    QMenu* ma = overlay->addMenu(QStringLiteral("MA"));
    QMenu* ema = overlay->addMenu(QStringLiteral("EMA"));
    for (const overlay_item& item : average_items) {
        // The numbering of cta_overlay chooses the submenu: an even value goes under MA, an odd
        // one under EMA. Inserting one enumerator ahead of the averages would swap the two menus,
        // and the captions would not show it.
        QMenu* menu = static_cast<int>(item.which) % 2 == 0 ? ma : ema;
        const cta_overlay which = item.which;
        checkable_item(add_menu_item(menu, item.name, QString::fromLatin1(item.caption), this,
                                     [this, which] { overlay_click(which); }));
    }
    checkable_item(add_menu_item(overlay, items::BollingerMI, QStringLiteral("Bollinger Bands"),
                                 this, [this] { overlay_click(cta_overlay::bollinger); }));
    checkable_item(add_menu_item(overlay, items::ParabolicSARMI, QStringLiteral("Parabolic SAR"),
                                 this, [this] { overlay_click(cta_overlay::sar); }));

    QMenu* sub = display->addMenu(QStringLiteral("Sub-Window"));
    for (const sub_window_item& item : sub_window_items) {
        const cta_sub_window which = item.which;
        checkable_item(add_menu_item(sub, item.name, QString::fromLatin1(item.caption), this,
                                     [this, which] { sub_window_click(which); }));
    }
    checkable_item(add_menu_item(display, items::ShowInspectorLineMI,
                                 QStringLiteral("Show Inspector Line"), this,
                                 [this] { ShowInspectorLineMIClick(); }));

    popup_menu_ = new QMenu(this);
    popup_menu_->setObjectName(items::PopupMenu.qt());
    add_menu_item(popup_menu_, items::ZoomPreviousPositionPMI,
                  QStringLiteral("Zoom - Previous Position"), this,
                  [this] { ZoomPreviousPositionPMIClick(); });
    add_menu_item(popup_menu_, items::ResetViewPMI, QStringLiteral("Reset View"), this,
                  [this] { ResetViewPMIClick(); });
}

QWidget* TCTAChart::client() const { return client_; }

QAction* TCTAChart::menu_item(menu_item_name name) const { return find_menu_item(*this, name); }

// Qt flips a checkable item by itself when it is clicked. Setting the marks from the core
// afterwards overrules that, so the menu ends with what the core reports and not with what the
// click did.
void TCTAChart::show_state()
{
    const auto tick = [this](menu_item_name name, bool on) { menu_item(name)->setChecked(on); };
    tick(items::LineMI, chart_->line_ticked());
    tick(items::BarMI, chart_->bar_ticked());
    tick(items::CandlestickMI, chart_->candlestick_ticked());
    for (const overlay_item& item : average_items)
        tick(item.name, chart_->overlay_shown(item.which));
    tick(items::BollingerMI, chart_->overlay_shown(cta_overlay::bollinger));
    tick(items::ParabolicSARMI, chart_->overlay_shown(cta_overlay::sar));
    for (const sub_window_item& item : sub_window_items)
        tick(item.name, chart_->sub_window_shown(item.which));
    tick(items::ShowInspectorLineMI, chart_->inspector());
    status_bar_->showMessage(platform::cp1252_to_qstring(chart_->status_text()));
}

void TCTAChart::redraw()
{
    // repaint paints a visible widget at once, unlike update, so a drawing problem met in the
    // paint is already in the core's status text when show_state reads it.
    client_->repaint();
    show_state();
}

// --- Painting and the mouse -----------------------------------------------------------------------

void TCTAChart::FormPaint(platform::canvas& canvas)
{
    chart_->paint(canvas, client_->width(), client_->height());
    // Drawing problems show in the status bar; it is updated after the paint, never inside it.
    const QString status = platform::cp1252_to_qstring(chart_->status_text());
    // A paint that leaves the text unchanged queues nothing. Otherwise the zero timer fires once
    // control is back in the event loop, and with the window as its context it is dropped if the
    // window is destroyed first.
    if (status_bar_->currentMessage() != status)
        QTimer::singleShot(0, this, [this] { show_state(); });
}

std::unique_ptr<platform::bitmap> TCTAChart::TakePicture()
{
    // Painted as the client area paints, on an image of the same kind, so that the picture is
    // what the window shows.
    QImage image(client_->size(), QImage::Format_RGB32);
    // A client area with no width or no height gives a null image; painting is then skipped and
    // the bitmap is made from the null image.
    if (!image.isNull()) {
        platform::canvas canvas(static_cast<QPaintDevice*>(&image));
        chart_->paint(canvas, client_->width(), client_->height());
    }
    return std::make_unique<platform::bitmap>(image);
}

void TCTAChart::FormMouseDown(Qt::MouseButton button, int x, int y)
{
    // The core is told just left or not left, so a middle and a right press look the same to it.
    chart_->mouse_down(button == Qt::LeftButton, x, y);
}

void TCTAChart::FormMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    // A true answer asks for a repaint. end_mouse_move must come after it, so that the core still
    // has the state of this move while it paints; when no repaint is wanted, neither call is made.
    if (chart_->mouse_move(buttons.testFlag(Qt::LeftButton), x, y)) {
        client_->repaint();
        chart_->end_mouse_move();
    }
}

void TCTAChart::FormMouseUp(Qt::MouseButton button, int x, int y)
{
    // Unlike a move, a release that changed something refreshes the ticks and the status text
    // along with the picture.
    if (chart_->mouse_up(button == Qt::LeftButton, x, y))
        redraw();
}

// --- Commands ------------------------------------------------------------------------------------

void TCTAChart::LineMIClick()
{
    // The core settles which style ends up on. The window sets no tick here; redraw fetches the
    // result, and the other commands follow the same two steps.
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
    // The ten averages, Bollinger Bands and Parabolic SAR all arrive here, told apart by the value
    // their menu lambda captured.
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
    // Qt does not support exceptions passing out of a slot into its event loop, so whatever goes
    // wrong has to stop here.
    try {
        chart_->show_hint(static_cast<unsigned>(random_int(0, 1 << 20)));
        // The hint travels as status text, so the plot and the ticks need no refresh.
        status_bar_->showMessage(platform::cp1252_to_qstring(chart_->status_text()));
    } catch (...) {
        // A hint is not worth an error.
    }
}

void TCTAChart::CloseMIClick() { close(); }

void TCTAChart::PrintMIClick()
{
    // The picture stays owned here and print_bitmap gets a bare pointer, which is good for the
    // length of the call.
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
    // An empty path ends the command with nothing written and nothing redrawn.
    if (path.empty())
        return;
    // export_prices answers with the reason for a failure and with an empty string on success. The
    // redraw below runs in both cases.
    if (const std::string why = chart_->export_prices(path); !why.empty())
        platform::show_error(why);
    redraw();
}
