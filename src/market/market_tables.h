#pragma once
// A handle on the market reference tables for the code that reads them. Whoever makes the
// reader hands it the tables it was given (the program context's market(), or a test's own
// tables); nothing reads them from a process-wide pointer. Each look-up runs under the tables'
// lock, for that look-up only, so `use` must not call back into code that takes other locks.
//
// A handle without tables (tools and tests that need none) answers every look-up with a
// value-initialised result: "", an empty list, a null pointer.
#include <mutex>
#include <utility>

#include "market/market_info.h"

class market_tables {
public:
    market_tables() = default;
    // Not explicit, so that a context's market() is handed on as it is.
    market_tables(market_info* info) : info_(info) {}

    bool empty() const { return info_ == nullptr; }

    // Runs use(tables) under their lock and gives what it returns.
    template <class Use>
    auto read(Use&& use) const -> decltype(use(std::declval<const market_info&>()))
    {
        if (info_ == nullptr)
            return {};
        std::lock_guard guard(*info_);
        return use(std::as_const(*info_));
    }

private:
    market_info* info_ = nullptr;
};
