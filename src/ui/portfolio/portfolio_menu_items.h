#pragma once
// The object names of the portfolio window's menus and menu items: the window makes each item
// with its constant here, and tests and the pictures find it by the same constant.
#include "ui/common/menu_items.h"

namespace portfolio_item {

inline constexpr menu_item_name ActionMenu{"ActionMenu"};
inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};
inline constexpr menu_item_name ImportAnalyzerMI{"ImportAnalyzerMI"};
inline constexpr menu_item_name CloseMI{"CloseMI"};
inline constexpr menu_item_name testemail1{"testemail1"};

// The grid's pop-up menu.
inline constexpr menu_item_name PopupMenu{"PopupMenu"};
inline constexpr menu_item_name InspectTradeMI{"InspectTradeMI"};
inline constexpr menu_item_name EstimatePositionMI{"EstimatePositionMI"};
inline constexpr menu_item_name CloseTradeMI{"CloseTradeMI"};
inline constexpr menu_item_name DeleteTradeMI{"DeleteTradeMI"};
inline constexpr menu_item_name ShowReportMI{"ShowReportMI"};
inline constexpr menu_item_name ExportAnalyzerMI{"ExportAnalyzerMI"};
inline constexpr menu_item_name RemoveAnalyzerMI{"RemoveAnalyzerMI"};
inline constexpr menu_item_name DeleteAlarmMI{"DeleteAlarmMI"};
inline constexpr menu_item_name PrintCurrentTableMI{"PrintCurrentTableMI"};
inline constexpr menu_item_name CreateAccountMI{"CreateAccountMI"};
inline constexpr menu_item_name SetDefaultAccountMI{"SetDefaultAccountMI"};
inline constexpr menu_item_name PhoneBrokerMI{"PhoneBrokerMI"};

} // namespace portfolio_item
