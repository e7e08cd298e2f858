#pragma once
// The object names of the Data Utilities window's menus and menu items: the window makes each item
// with its constant here, and tests find it by the same constant.
#include "ui/common/menu_items.h"

namespace data_utility_item {

inline constexpr menu_item_name ActionMI{"ActionMI"};
inline constexpr menu_item_name ExitMI{"ExitMI"};

} // namespace data_utility_item
