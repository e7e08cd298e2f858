#pragma once
// The object names of the Local Document Search window's menus and menu items: the window makes each item
// with its constant here, and tests find it by the same constant.
#include "ui/common/menu_items.h"

namespace local_doc_search_item {

inline constexpr menu_item_name PopupMenu{"PopupMenu"};
inline constexpr menu_item_name OpenFilePMI{"OpenFilePMI"};
inline constexpr menu_item_name PopupMenu2{"PopupMenu2"};
inline constexpr menu_item_name OpenOriginPMI{"OpenOriginPMI"};
inline constexpr menu_item_name OpenLink1PMI{"OpenLink1PMI"};
inline constexpr menu_item_name OpenLink2PMI{"OpenLink2PMI"};

} // namespace local_doc_search_item
