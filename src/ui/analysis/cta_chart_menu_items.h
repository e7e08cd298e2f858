#pragma once
// The object names of the indicator chart window's menus and menu items (TCTAChart): each item
// is made with its constant here, the window sets its check marks by it, and tests find the
// item by the same constant, so a misspelt name does not build.
#include "ui/common/menu_items.h"

namespace cta_chart_item {

inline constexpr menu_item_name BarMI{"BarMI"};
inline constexpr menu_item_name BollingerMI{"BollingerMI"};
inline constexpr menu_item_name CandlestickMI{"CandlestickMI"};
inline constexpr menu_item_name CloseMI{"CloseMI"};
inline constexpr menu_item_name EMA100MI{"EMA100MI"};
inline constexpr menu_item_name EMA10MI{"EMA10MI"};
inline constexpr menu_item_name EMA200MI{"EMA200MI"};
inline constexpr menu_item_name EMA20MI{"EMA20MI"};
inline constexpr menu_item_name EMA50MI{"EMA50MI"};
inline constexpr menu_item_name ExportToFileMI{"ExportToFileMI"};
inline constexpr menu_item_name LineMI{"LineMI"};
inline constexpr menu_item_name MA100MI{"MA100MI"};
inline constexpr menu_item_name MA10MI{"MA10MI"};
inline constexpr menu_item_name MA200MI{"MA200MI"};
inline constexpr menu_item_name MA20MI{"MA20MI"};
inline constexpr menu_item_name MA50MI{"MA50MI"};
inline constexpr menu_item_name MACDMI{"MACDMI"};
inline constexpr menu_item_name ParabolicSARMI{"ParabolicSARMI"};
inline constexpr menu_item_name PopupMenu{"PopupMenu"};
inline constexpr menu_item_name PrintMI{"PrintMI"};
inline constexpr menu_item_name RSIMI{"RSIMI"};
inline constexpr menu_item_name ResetViewPMI{"ResetViewPMI"};
inline constexpr menu_item_name SaveMI{"SaveMI"};
inline constexpr menu_item_name ShowInspectorLineMI{"ShowInspectorLineMI"};
inline constexpr menu_item_name StochasticMI{"StochasticMI"};
inline constexpr menu_item_name VolumeMI{"VolumeMI"};
inline constexpr menu_item_name WRMI{"WRMI"};
inline constexpr menu_item_name ZoomPreviousPositionPMI{"ZoomPreviousPositionPMI"};

} // namespace cta_chart_item
