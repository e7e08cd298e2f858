#pragma once
// The object names of the Company Database Query window's menus and menu items: the window makes each item
// with its constant here, and tests find it by the same constant.
#include "ui/common/menu_items.h"

namespace company_query_item {

inline constexpr menu_item_name ActionMenu{"ActionMenu"};
inline constexpr menu_item_name ExitMI{"ExitMI"};

} // namespace company_query_item
