#pragma once
// The main window's parts as the tests reach them: by the object names its form gives them,
// and the long-lived windows through TMain::windows().
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <QTableView>

#include "ui/common/form_parts.h"
#include "ui/common/menu_items.h"
#include "ui/app/stocks_grid_model.h"

// The part of the main window's form of that name; a test failure when there is none.
template <class T = QAction>
T* part(const QWidget& main, const char* name)
{
    T* found = form_part<T>(main, QString::fromLatin1(name));
    if (found == nullptr)
        ADD_FAILURE() << "the main window has no part named " << name;
    return found;
}

template <class T = QAction>
T* part(const QWidget& main, menu_item_name name)
{
    return part<T>(main, name.text());
}

inline QTableView* grid(const QWidget& main)
{
    return part<QTableView>(main, "StocksGrid");
}

inline stocks_grid_model* grid_model(const QWidget& main)
{
    return part<stocks_grid_model>(main, "StocksGridModel");
}

// Panel 0 to 4 of the status bar.
inline QLabel* status_panel(const QWidget& main, int panel)
{
    return part<QLabel>(main, QStringLiteral("StatusPanel%1").arg(panel).toLatin1().constData());
}
