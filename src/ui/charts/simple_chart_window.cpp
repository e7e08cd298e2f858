#include "ui/charts/simple_chart_window.h"

#include <QMenu>
#include <QMenuBar>

#include "platform/bitmap.h"
#include "platform/text_codec.h"
#include "ui/common/bitmap_print.h"
#include "ui/charts/simple_chart_menu_items.h"

namespace simple_chart_items = simple_chart_item;

namespace {

simple_chart make_chart(const data_selection* selection, const simple_chart_colours& colours)
{
    return selection ? simple_chart(*selection, colours) : simple_chart(colours);
}

} // namespace

TSimpleChart::TSimpleChart(QWidget* parent)
    : small_chart_window(parent, "SimpleChart", QStringLiteral("SimpleChart"))
{
    build_menu();
    finish_construction(QStringLiteral("SimpleChart"), QString());
}

TSimpleChart::TSimpleChart(QWidget* parent, platform::TColor frame, platform::TColor line,
                           platform::TColor background, const data_selection* selection,
                           const std::string& caption)
    : small_chart_window(parent, "SimpleChart", QStringLiteral("SimpleChart")),
      chart_(make_chart(selection, {frame, line, background}))
{
    build_menu();
    finish_construction(platform::cp1252_to_qstring(chart_.caption(caption)),
                        platform::cp1252_to_qstring(chart_.status_text()));
}

void TSimpleChart::build_menu()
{
    QMenu* action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(simple_chart_items::ActionMenu.qt());
    PrintMI = add_menu_item(action, simple_chart_items::PrintMI, QStringLiteral("Print"), this,
                            &TSimpleChart::PrintMIClick);
    CloseMI = add_menu_item(action, simple_chart_items::CloseMI, QStringLiteral("Close"), this,
                            &TSimpleChart::CloseMIClick);
}

void TSimpleChart::paint_chart(platform::canvas& canvas) { chart_.paint(canvas); }

void TSimpleChart::layout_chart(int client_width, int client_height, double status_height)
{
    chart_.layout(client_width, client_height, status_height);
}

void TSimpleChart::PrintMIClick()
{
    const auto picture = TakePicture();
    print_bitmap(picture.get(), platform::qstring_to_cp1252(windowTitle()), 1);
}

void TSimpleChart::CloseMIClick() { close(); }
