#pragma once
// The object names of the Data Capture window's menus and menu items: the window makes each
// item with its constant here, and tests and the pictures find it by the same constant.
#include "ui/common/menu_items.h"

namespace data_capture_item {

// The "Edit" menu and its submenus.
inline constexpr menu_item_name Sources{"Sources"};
inline constexpr menu_item_name DefaultsMI{"DefaultsMI"};
inline constexpr menu_item_name TestMI{"TestMI"};
inline constexpr menu_item_name AddMI{"AddMI"};

// Presets.
inline constexpr menu_item_name BBC2MI{"BBC2MI"};
inline constexpr menu_item_name C4MI{"C4MI"};
inline constexpr menu_item_name ARDMI{"ARDMI"};
inline constexpr menu_item_name Yahoo2MI{"Yahoo2MI"};
inline constexpr menu_item_name Yahoo1MI{"Yahoo1MI"};
inline constexpr menu_item_name LastConfigurationMI{"LastConfigurationMI"};
inline constexpr menu_item_name BroadBandMI{"BroadBandMI"};
inline constexpr menu_item_name DialupMI{"DialupMI"};
inline constexpr menu_item_name TeletextDialupMI{"TeletextDialupMI"};
inline constexpr menu_item_name TeletextMI{"TeletextMI"};
inline constexpr menu_item_name WebNewsMI{"WebNewsMI"};

// New sources.
inline constexpr menu_item_name addTeletextSourceMI{"addTeletextSourceMI"};
inline constexpr menu_item_name addWebPriceSourceMI{"addWebPriceSourceMI"};
inline constexpr menu_item_name addWebNewsSourceMI{"addWebNewsSourceMI"};
inline constexpr menu_item_name FileNewsSourceMI{"FileNewsSourceMI"};
inline constexpr menu_item_name CreateFilePriceSourceMI{"CreateFilePriceSourceMI"};

inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};
inline constexpr menu_item_name TestrestartMI{"TestrestartMI"};
inline constexpr menu_item_name HideMI{"HideMI"};

// The grid's pop-up menu: "Increase Rate" and "Decrease Rate" by 30, 60, 120 or 180 seconds,
// and Delete.
inline constexpr menu_item_name PopupMenu{"PopupMenu"};
inline constexpr menu_item_name DecreaseRefreshPMI{"DecreaseRefreshPMI"};
inline constexpr menu_item_name IncreaseRefreshPMI{"IncreaseRefreshPMI"};
inline constexpr menu_item_name N30PMI{"N30PMI"};
inline constexpr menu_item_name N60PMI{"N60PMI"};
inline constexpr menu_item_name N120PMI{"N120PMI"};
inline constexpr menu_item_name N180PMI{"N180PMI"};
inline constexpr menu_item_name N302PMI{"N302PMI"};
inline constexpr menu_item_name N602PMI{"N602PMI"};
inline constexpr menu_item_name N1202PMI{"N1202PMI"};
inline constexpr menu_item_name N1802PMI{"N1802PMI"};
inline constexpr menu_item_name Delete2MI{"Delete2MI"};

} // namespace data_capture_item
