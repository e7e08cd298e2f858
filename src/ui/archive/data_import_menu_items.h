#pragma once
// The object names of the Import Historical Data window's menus and menu items: the window makes each item
// with its constant here, and tests find it by the same constant.
#include "ui/common/menu_items.h"

namespace data_import_item {

inline constexpr menu_item_name ActionMenu{"ActionMenu"};
inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};
inline constexpr menu_item_name ExitMI{"ExitMI"};

} // namespace data_import_item
