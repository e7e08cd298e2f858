#pragma once
// What the monitored-stocks grid shows beyond the company database's columns: the row colour
// of each index group, the Last Price and Last Update cells of a share, the notice of shares
// that recorded ticks, and the uptime clock of the status bar. No widgets: the main window's
// grid model asks these.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "platform/coalesced_notice.h"
#include "market/region.h"
#include "platform/datetime.h"

class equity;
class share_registry;
class traded_entity;

struct row_colour {
    int red = 255;
    int green = 255;
    int blue = 255;

    bool operator==(const row_colour&) const = default;
};

// The background of a row by the text of its Subgroup column (exact, case-sensitive); white
// for any other text.
row_colour subgroup_row_colour(const std::string& subgroup);

// {Last Price, Last Update} of a last price point (x the date-time, y the price): the time of
// day when the point lies on today's date, else its date (a bare time would read as today's,
// as Friday's last price does on a Saturday morning), "" for a point at date-time 0; the
// price as price_text shows it, "" for a price of 0.
std::pair<std::string, std::string> last_price_cells(vector2D point, platform::TDateTime now);

// The cells of shares read for the grid without waiting, and the keys of those that another
// thread held (capture recording a tick, a job, a road): their cells show the price last read
// of them, and the grid reads them again soon (grid_tick_watch::read_again).
template <typename Cells>
struct grid_cells_read {
    std::vector<Cells> cells;
    std::vector<std::string> held;
};

// The two cells of each share key, in the list's order. Each key on its own, as
// share_registry::last_price_point_now reads it: the window thread never waits for a share
// that another thread holds. A key the map does not hold, or an entity that is no equity,
// gives two empty cells (the row then never shows another share's price).
grid_cells_read<std::pair<std::string, std::string>> grid_price_cells(
    share_registry& shares, const std::vector<std::string>& keys, platform::TDateTime now);

// The grid's order after a click on the title of `column`: the price columns ("Last Price",
// "Last Update") by the share's last price or the time of that price, as numbers and times
// (shares without a price after the others in either direction, in symbol order; equal values
// in symbol order); every other column as the company database orders it for the region.
std::vector<std::string> grid_sorted_keys(share_registry& shares, market_region region,
                                          const std::string& column, bool ascending);
// True for the titles that grid_sorted_keys orders by the shares' prices.
bool is_price_column(const std::string& column);

// The price cells of one data row of the grid (0 = first data row).
struct grid_row_cells {
    int row = 0;
    std::pair<std::string, std::string> cells;

    bool operator==(const grid_row_cells&) const = default;
};

// The cells of the rows whose keys are among `changed`, in row order, each taken as
// grid_price_cells takes them. `row_keys` are the grid's keys in its row order.
grid_cells_read<grid_row_cells> changed_price_cells(share_registry& shares,
                                                    const std::vector<std::string>& row_keys,
                                                    const std::vector<std::string>& changed,
                                                    platform::TDateTime now);

// How often at most the grid hears of new ticks: a capture of hundreds of shares then costs
// the window a few refreshes a second, and a new price still shows at once to the eye.
inline constexpr std::chrono::milliseconds grid_tick_interval{250};

// Tells the stocks grid which shares recorded ticks, so that it refreshes their cells when
// capture brings prices rather than at the minute's refresh. Every equity of the master map
// gets a tick listener that only marks its share and sends one coalesced notice; on the
// window thread, at most once per interval, the marked keys are collected and handed on.
// A share the grid could not read then (capture held it for its next tick) stays marked and is
// handed on again after the interval, until its cells show its last price.
//
// Made, used and destroyed on the window thread while the Qt application object exists (its
// event loop runs the report). It keeps pointers to the equities: stop() runs, or the watch
// goes, before the equities do.
class grid_tick_watch {
public:
    // Called with the keys of the shares that recorded ticks since the last call (never with
    // none); answers those of them it could not read now (grid_cells_read::held).
    using change_handler =
        std::function<std::vector<std::string>(const std::vector<std::string>& keys)>;

    grid_tick_watch(share_registry& shares, std::chrono::milliseconds interval,
                    change_handler on_change);
    ~grid_tick_watch();
    grid_tick_watch(const grid_tick_watch&) = delete;
    grid_tick_watch& operator=(const grid_tick_watch&) = delete;

    // Listens to every equity in the master map that it does not listen to yet.
    void watch_entities();
    // Removes every listener; once it returns no listener runs and no change is reported.
    void stop();
    // Hands the keys on again after the interval, as if their shares had recorded ticks: for
    // the cells of shares that another thread held when they were read. Keys of shares not
    // watched are passed over.
    void read_again(const std::vector<std::string>& keys);

private:
    struct watched_share {
        std::string key;
        equity* share = nullptr;
        std::uint64_t listener = 0;
        // Set by the recording thread, cleared by the report on the window thread.
        std::atomic<bool> ticked{false};
    };
    // Under the map lock: a listener on the entity when it is an equity not yet watched.
    void watch(const std::string& key, traded_entity* entity,
               const std::unordered_set<std::string>& watching);
    void report();

    share_registry& registry_;
    change_handler on_change_;
    std::vector<std::unique_ptr<watched_share>> shares_;
    platform::coalesced_notice notice_;
};

// "Uptime : hh:nn:ss" for the time since start (both moments of platform::SteadyNow): whole
// days are not shown, and from 100 hours on the clock shows the time since start less 100
// hours (25 h and 101 h both read 01:00:00).
std::string uptime_text(platform::TDateTime start, platform::TDateTime now);
