#pragma once
// The object names of the simple chart window's menus and menu items: the window makes each item
// with its constant here, and tests find it by the same constant.
#include "ui/common/menu_items.h"

namespace simple_chart_item {

inline constexpr menu_item_name ActionMenu{"ActionMenu"};
inline constexpr menu_item_name PrintMI{"PrintMI"};
inline constexpr menu_item_name CloseMI{"CloseMI"};

} // namespace simple_chart_item
