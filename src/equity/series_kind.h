#pragma once
// The six price series a share holds (equity::series_kind).
enum class series_kind { price, open, high, low, close, volume };
