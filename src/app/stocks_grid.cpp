#include "app/stocks_grid.h"

#include <cmath>
#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "app/share_registry.h"
#include "equity/equity.h"
#include "market/company_database.h"
#include "platform/number_text.h"
#include "platform/time_units.h"
#include "text/price_text.h"

row_colour subgroup_row_colour(const std::string& subgroup)
{
    struct entry {
        const char* subgroup;
        row_colour colour;
    };
    static const entry colours[] = {
        {"FTSE_100", {167, 241, 163}},  {"FTSE_250", {204, 247, 202}},
        {"FTSE_AIM", {234, 252, 233}},  {"DOW_JONES", {183, 189, 249}},
        {"NAS_100", {223, 226, 253}},   {"EUROSTOXX_50", {251, 238, 151}},
        {"DAX_30", {253, 248, 208}},
    };
    for (const auto& e : colours)
        if (subgroup == e.subgroup)
            return e.colour;
    return {};
}

std::pair<std::string, std::string> last_price_cells(vector2D point, platform::TDateTime now)
{
    std::pair<std::string, std::string> cells;
    if (point.x != 0.0 && std::floor(point.x) == std::floor(now))
        cells.second = platform::TimeToStr(point.x);
    else if (point.x != 0.0)
        cells.second = platform::DateToStr(point.x);
    if (point.y != 0.0)
        cells.first = price_text(point.y);
    return cells;
}

namespace {

// The last price point of a share as the grid may show it without waiting: read when its
// locks are free, else the point last read of it; nullopt for a key the map does not hold or
// an entity that is no equity.
std::optional<vector2D> last_point_of(share_registry& shares, const std::string& key)
{
    return shares.last_price_point_now(key).point;
}

} // namespace

grid_cells_read<std::pair<std::string, std::string>> grid_price_cells(
    share_registry& shares, const std::vector<std::string>& keys, platform::TDateTime now)
{
    grid_cells_read<std::pair<std::string, std::string>> read;
    read.cells.reserve(keys.size());
    for (const auto& key : keys) {
        const share_registry::last_point_read last = shares.last_price_point_now(key);
        read.cells.push_back(last.point ? last_price_cells(*last.point, now)
                                        : std::pair<std::string, std::string>{});
        if (!last.current)
            read.held.push_back(key);
    }
    return read;
}

bool is_price_column(const std::string& column)
{
    return column == "Last Price" || column == "Last Update";
}

std::vector<std::string> grid_sorted_keys(share_registry& shares, market_region region,
                                          const std::string& column, bool ascending)
{
    company_database* companies = shares.companies();
    if (!is_price_column(column) || companies == nullptr)
        return companies != nullptr ? companies->get_sorted_keys(column, ascending, region)
                                    : std::vector<std::string>{};
    // What the cells show: the price (y) or the time of the price (x); a row with an empty
    // cell has no value.
    const bool by_price = column == "Last Price";
    struct row {
        std::string key;
        std::optional<double> value;
    };
    std::vector<row> rows;
    for (std::string& key : companies->get_sorted_keys("Symbol", true, region)) {
        const std::optional<vector2D> point = last_point_of(shares, key);
        std::optional<double> value;
        if (point && (by_price ? point->y : point->x) != 0.0)
            value = by_price ? point->y : point->x;
        rows.push_back({std::move(key), value});
    }
    std::stable_sort(rows.begin(), rows.end(), [ascending](const row& a, const row& b) {
        if (!a.value || !b.value)
            return a.value.has_value() && !b.value.has_value();
        return ascending ? *a.value < *b.value : *a.value > *b.value;
    });
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (row& r : rows)
        keys.push_back(std::move(r.key));
    return keys;
}

grid_cells_read<grid_row_cells> changed_price_cells(share_registry& shares,
                                                    const std::vector<std::string>& row_keys,
                                                    const std::vector<std::string>& changed,
                                                    platform::TDateTime now)
{
    const std::unordered_set<std::string> wanted(changed.begin(), changed.end());
    grid_cells_read<grid_row_cells> read;
    std::vector<std::string> keys;
    for (std::size_t row = 0; row < row_keys.size(); ++row) {
        if (wanted.count(row_keys[row]) == 0)
            continue;
        read.cells.push_back({static_cast<int>(row), {}});
        keys.push_back(row_keys[row]);
    }
    auto shown = grid_price_cells(shares, keys, now);
    for (std::size_t i = 0; i < read.cells.size(); ++i)
        read.cells[i].cells = std::move(shown.cells[i]);
    read.held = std::move(shown.held);
    return read;
}

grid_tick_watch::grid_tick_watch(share_registry& shares, std::chrono::milliseconds interval,
                                 change_handler on_change)
    : registry_(shares), on_change_(std::move(on_change)), notice_(interval, [this] { report(); })
{
}

grid_tick_watch::~grid_tick_watch()
{
    stop();
}

void grid_tick_watch::watch_entities()
{
    std::unordered_set<std::string> watching;
    for (const auto& entry : shares_)
        watching.insert(entry->key);
    registry_.with_entities([&](const traded_entity_map& entities) {
        for (const auto& [key, entity] : entities)
            watch(key, entity.get(), watching);
    });
}

void grid_tick_watch::watch(const std::string& key, traded_entity* entity,
                            const std::unordered_set<std::string>& watching)
{
    auto* share = dynamic_cast<equity*>(entity);
    if (share == nullptr || watching.count(key) != 0)
        return;
    auto entry = std::make_unique<watched_share>();
    entry->key = key;
    entry->share = share;
    // Runs on the recording thread under the share's lock: a mark and a notice, no more.
    // Only the first tick since the last report needs to send the notice.
    watched_share* mark = entry.get();
    entry->listener = share->add_tick_listener([this, mark] {
        if (!mark->ticked.exchange(true))
            notice_.notify();
    });
    shares_.push_back(std::move(entry));
}

void grid_tick_watch::stop()
{
    for (const auto& entry : shares_)
        entry->share->remove_tick_listener(entry->listener);
    shares_.clear();
}

void grid_tick_watch::read_again(const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    const std::unordered_set<std::string> again(keys.begin(), keys.end());
    bool marked = false;
    for (const auto& entry : shares_) {
        if (again.count(entry->key) != 0) {
            entry->ticked.store(true);
            marked = true;
        }
    }
    if (marked)
        notice_.notify();
}

void grid_tick_watch::report()
{
    std::vector<std::string> keys;
    for (const auto& entry : shares_)
        if (entry->ticked.exchange(false))
            keys.push_back(entry->key);
    if (!keys.empty() && on_change_)
        read_again(on_change_(keys));
}

std::string uptime_text(platform::TDateTime start, platform::TDateTime now)
{
    double uptime = now - start;
    if (uptime >= 100 * ONE_HOUR)
        uptime -= 100 * ONE_HOUR;
    return "Uptime : " + platform::FormatDateTime("hh:nn:ss", uptime);
}
