#pragma once
// The object names of the Task Processor window's menus and menu items: the window makes each
// item with its constant here, and tests and the pictures find it by the same constant.
#include "ui/common/menu_items.h"

namespace task_processor_item {

inline constexpr menu_item_name ActionMI{"ActionMI"};
inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};
inline constexpr menu_item_name HideMI{"HideMI"};

// The job grid's pop-up menu.
inline constexpr menu_item_name PopupMenu{"PopupMenu"};
inline constexpr menu_item_name PreviewPMI{"PreviewPMI"};
inline constexpr menu_item_name StopJobMI{"StopJobMI"};
inline constexpr menu_item_name StartJobMI{"StartJobMI"};
inline constexpr menu_item_name KillJobMI{"KillJobMI"};

} // namespace task_processor_item
