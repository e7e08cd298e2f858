#pragma once
// The object names of the text viewer's menus and menu items: the window makes each item
// with its constant here, and tests find it by the same constant.
#include "ui/common/menu_items.h"

namespace simple_text_view_item {

inline constexpr menu_item_name Action1{"Action1"};
inline constexpr menu_item_name WordWrapMI{"WordWrapMI"};
inline constexpr menu_item_name PrintMI{"PrintMI"};
inline constexpr menu_item_name CloseMI{"CloseMI"};

} // namespace simple_text_view_item
