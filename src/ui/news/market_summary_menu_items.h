#pragma once
// The object names of the Market Summary window's menu items: the window makes each item with
// its constant here, and tests and the pictures find it by the same constant.
#include "ui/common/menu_items.h"

namespace market_summary_item {

inline constexpr menu_item_name ActionMenu{"ActionMenu"};
inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};
inline constexpr menu_item_name NewsFeedOnMI{"NewsFeedOnMI"};
inline constexpr menu_item_name ReloadNewsSourcesMI{"ReloadNewsSourcesMI"};
inline constexpr menu_item_name PauseNewsMI{"PauseNewsMI"};
inline constexpr menu_item_name ResetNewsReaderMI{"ResetNewsReaderMI"};
inline constexpr menu_item_name ClearNewsMI{"ClearNewsMI"};
inline constexpr menu_item_name HideMI{"HideMI"};

// The pop-up menu over the headlines.
inline constexpr menu_item_name PopupMenu{"PopupMenu"};
inline constexpr menu_item_name OpenSourceURLPMI{"OpenSourceURLPMI"};
inline constexpr menu_item_name OpenLink1PMI{"OpenLink1PMI"};
inline constexpr menu_item_name OpenLink2PMI{"OpenLink2PMI"};
inline constexpr menu_item_name DeleteSelectedPMI{"DeleteSelectedPMI"};
inline constexpr menu_item_name EditSelectedPMI{"EditSelectedPMI"};

} // namespace market_summary_item
