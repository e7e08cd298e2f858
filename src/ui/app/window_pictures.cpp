#include "ui/app/window_pictures.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/charts/delete_data_form.h"
#include "ui/charts/stock_chart_window.h"

QString window_picture_folder()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_SCREENSHOT_DIR"));
}

namespace {

// While it lives, the window stands wide enough for every table in it to show all its
// columns; afterwards it has its own size and limits again.
class columns_in_sight {
public:
    explicit columns_in_sight(QWidget& window) : window_(window)
    {
        if (!window.isWindow())
            return;
        for (QTableView* view : window.findChildren<QTableView*>()) {
            if (!view->isVisibleTo(&window))
                continue;
            const int missing = view->horizontalHeader()->length() - view->viewport()->width();
            if (missing <= 0)
                continue;
            widened_.push_back({view, view->minimumWidth()});
            view->setMinimumWidth(view->width() + missing);
        }
        if (widened_.empty())
            return;
        size_ = window.size();
        maximum_width_ = window.maximumWidth();
        window.setMaximumWidth(QWIDGETSIZE_MAX);
        if (window.layout() != nullptr)
            window.layout()->activate();
        window.resize(std::max(window.width(), window.minimumSizeHint().width()), window.height());
        if (window.layout() != nullptr)
            window.layout()->activate();
    }
    ~columns_in_sight()
    {
        if (widened_.empty())
            return;
        for (const auto& [view, minimum] : widened_)
            view->setMinimumWidth(minimum);
        window_.setMaximumWidth(maximum_width_);
        window_.resize(size_);
    }
    columns_in_sight(const columns_in_sight&) = delete;
    columns_in_sight& operator=(const columns_in_sight&) = delete;

private:
    QWidget& window_;
    std::vector<std::pair<QTableView*, int>> widened_;
    QSize size_;
    int maximum_width_ = QWIDGETSIZE_MAX;
};

} // namespace

void save_window_picture(QWidget& widget, const QString& name)
{
    const QString folder = window_picture_folder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const columns_in_sight wide(widget);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void save_menu_picture(QMenu& menu, const QString& name)
{
    if (window_picture_folder().isEmpty())
        return;
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    save_window_picture(menu, name);
}

void save_visible_window_pictures()
{
    if (window_picture_folder().isEmpty())
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<QMenu*>(window) != nullptr)
            continue;
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        save_window_picture(*window, name);
    }
}

namespace {

// The stock chart's Delete Bad Data dialog as Make Deletions shows it, shown here without
// waiting for an answer.
void save_stock_chart_dialog_pictures(QWidget& parent)
{
    auto* chart = qobject_cast<TStockChart*>(&parent);
    if (chart == nullptr)
        return;
    double threshold = 0.0;
    bool above = false;
    bool confirmed = false;
    TDeleteDataForm form(chart, threshold, above, confirmed);
    form.show();
    QApplication::processEvents();
    save_window_picture(form, form.objectName());
}

} // namespace

void save_child_window_pictures(QWidget& parent)
{
    if (window_picture_folder().isEmpty())
        return;
    save_stock_chart_dialog_pictures(parent);
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && qobject_cast<QMenu*>(child) == nullptr &&
            !child->objectName().isEmpty())
            save_window_picture(*child, child->objectName());
}
