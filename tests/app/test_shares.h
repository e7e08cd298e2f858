#pragma once
// Shares for the tests of the main window's core: two equities, "ABC.LSE" and "XYZ.NYS", and
// "IDX.LSE", an entity of the master map that is no equity; and a tick recorded on an equity.
#include <memory>
#include <mutex>
#include <string>

#include "app/share_registry.h"
#include "equity/equity.h"
#include "extraction/extraction_fixture.h"
#include "platform/datetime.h"

namespace test_support {

// An entity of the master map that is no equity.
using extraction_test::other_entity;

inline void add_test_shares(share_registry& shares, const archive_location& archive)
{
    for (const auto& [symbol, market] : {std::pair{"ABC", "LSE"}, std::pair{"XYZ", "NYS"}}) {
        const std::string name = symbol;
        std::unique_ptr<traded_entity> entity =
            std::make_unique<equity>(archive, name, market, "FTSE_100", "UK", name + " Plc",
                                     name + ".L", name + ".L", "", "", "");
        shares.add(share_key(name, market), entity);
    }
    std::unique_ptr<traded_entity> other = std::make_unique<other_entity>();
    shares.add("IDX.LSE", other);
}

// A tick a little before now, under the equity's lock.
inline void add_tick(traded_entity* entity, double price)
{
    auto& share = dynamic_cast<equity&>(*entity);
    std::lock_guard hold(share);
    share.add_price_point({platform::Now() - 0.01, price, 100.0});
}

} // namespace test_support
