#pragma once
// The object names of the Trade Creator's menu items (TTradeCreator): each item is made with
// its constant here, and tests and the pictures find the item by the same constant, so a
// misspelt name does not build.
#include "ui/common/menu_items.h"

namespace trade_creator_item {

inline constexpr menu_item_name ClearAllMI{"ClearAllMI"};
inline constexpr menu_item_name ClearAnalyzerMI{"ClearAnalyzerMI"};
inline constexpr menu_item_name ClearTradeMI{"ClearTradeMI"};
inline constexpr menu_item_name CloseMI{"CloseMI"};
inline constexpr menu_item_name DeleteTradeMI{"DeleteTradeMI"};
inline constexpr menu_item_name HowToUseMI{"HowToUseMI"};
inline constexpr menu_item_name OptionStrategiesMI{"OptionStrategiesMI"};
inline constexpr menu_item_name TradingStrategyMI{"TradingStrategyMI"};
inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};

} // namespace trade_creator_item
