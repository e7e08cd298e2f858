#pragma once
// The shares of the run: the master map of traded entities (share key to the entity it owns),
// the company database behind the stocks grid, and the share selected in the grid. Made at
// start, filled by the share list, emptied only at shutdown.
//
// Locks: the entity map's lock guards the map and the selected share; take it before one
// entity's own lock, and never hold two entity locks at once. Only this object takes the map's
// lock. One share is reached in one of these ways, by what the caller needs held:
//   find                the entity alone, no lock held on return (it lives for the run); the
//                       caller takes the entity's lock around each use;
//   with_equity_alone   `use` runs under the equity's own lock, the map's lock held only to
//                       find it: for long work on one share (file loads) beside the others;
//   with_equity, with_selected_equity
//                       `use` runs under the map's lock and then the equity's, both held
//                       throughout;
//   entity_hold         both locks held while the object lives, for the roads, which let go
//                       and take them again between steps;
//   last_price_point_now, last_price
//                       for the window thread, which never waits for a share a job holds
//                       (a load of millions of points): both locks are only tried, and a
//                       share held elsewhere answers with what was last read of it.
// with_entities runs over the whole map under its lock. The company database has its own
// lock, taken alone, around its destruction.
//
// Entities leave the map only at shutdown, after every job and thread that uses them has
// ended, so a pointer found here stays valid for the run; take the entity's lock to use it.
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "equity/traded_entity.h"
#include "geometry/geometry.h"
#include "market/company_database.h"
#include "platform/locks.h"

class company;
class equity;

// The master map of traded entities: share key (symbol "." market) to the entity it owns,
// ordered by plain text comparison.
using traded_entity_map = std::map<std::string, std::unique_ptr<traded_entity>>;

// Share key: symbol "." market.
std::string share_key(const std::string& symbol, const std::string& market);

class share_registry {
public:
    share_registry();
    // Destroys the entities and then the company database, each under its lock.
    ~share_registry();
    share_registry(const share_registry&) = delete;
    share_registry& operator=(const share_registry&) = delete;

    // The map's lock and then the lock of the entity at one key, held while the object lives;
    // the entity is null, only the map's lock held, when the key is absent.
    class entity_hold {
    public:
        entity_hold(share_registry& shares, const std::string& key);
        ~entity_hold();
        entity_hold(const entity_hold&) = delete;
        entity_hold& operator=(const entity_hold&) = delete;

        traded_entity* entity() const { return entity_; }

    private:
        std::lock_guard<platform::critical_section> map_;
        traded_entity* entity_ = nullptr;
    };

    // --- Look-ups and changes, each under the map lock --------------------------------------
    // The lock for the look-up only; null when the key is absent. The entity stays valid for
    // the run; the caller takes its lock to use it.
    traded_entity* find(const std::string& key);
    traded_entity* find(const std::string& symbol, const std::string& market);
    // Inserts; a key already present keeps its entity and the new one stays the caller's
    // (false).
    bool add(const std::string& key, std::unique_ptr<traded_entity>& entity);
    std::size_t size();
    bool empty() { return size() == 0; }
    // Runs `visit` over the whole map while holding its lock (no entity lock is taken).
    void with_entities(const std::function<void(const traded_entity_map& entities)>& visit);
    // The same when the map's lock is free; false, without running `visit`, while another
    // thread holds it (the window thread does not wait for a road that waits for a share).
    bool try_with_entities(const std::function<void(const traded_entity_map& entities)>& visit);

    // --- One equity under its own lock, the map's lock held only to find it -----------------
    // Runs `use` on the equity of the key; false when the key is absent or its entity is no
    // equity. The entity's lock is taken before it is told from other entities, so an entity
    // whose lock fails raises here whatever it is. What `use` raises passes on, the lock
    // released.
    bool with_equity_alone(const std::string& key, const std::function<void(equity& share)>& use);
    // Each key on its own: the equity reloads its end-of-day file and then every day file,
    // under the equity's lock alone.
    void reload_prices(const std::vector<std::string>& keys);

    // --- One equity's last price, without waiting (window thread) ----------------------------
    struct last_point_read {
        // Nullopt when the key names no equity, or when it was held at its first read.
        std::optional<vector2D> point;
        // False while another thread holds the map or the equity: `point` is then the one
        // last read, and whoever shows it asks again soon.
        bool current = true;
    };
    // The equity's last price point, read when neither the map's lock nor the equity's is held
    // by another thread; while either is, the point last read of that equity (nullopt before
    // the first read), not current, and the next call reads again.
    last_point_read last_price_point_now(const std::string& key);
    // The price of that point; 0 when there is none or it has no price.
    double last_price(const std::string& key);

    // --- One equity, under the map lock and the equity's own lock ---------------------------
    // Runs `use` on the equity of the key; false, without running it, when the key names no
    // equity. What `use` raises passes on, the locks released.
    bool with_equity(const std::string& key, const std::function<void(equity& share)>& use);
    // The same for the share selected in the stocks grid, the selection read under the same
    // hold of the map lock.
    bool with_selected_equity(const std::function<void(equity& share)>& use);

    // --- The share selected in the stocks grid (under the map lock) --------------------------
    // An empty symbol selects none (the key is then empty too).
    void set_selected(const std::string& symbol, const std::string& market);
    // {key, symbol, market}
    std::array<std::string, 3> selected();

    // --- The company database ---------------------------------------------------------------
    // Null once destroyed. Used on the window thread.
    company_database* companies() { return companies_.get(); }
    void add_company(std::unique_ptr<company> entry);

    // --- Shutdown ---------------------------------------------------------------------------
    // Every entity destroyed in key order, then the map emptied, under the map lock.
    void destroy_entities();
    // The map emptied as it stands, under the map lock.
    void clear_entities();
    // The company database destroyed under its lock.
    void destroy_companies();

private:
    // with_equity's work once the map's lock is held.
    bool with_mapped_equity(const std::string& key, const std::function<void(equity& share)>& use);

    // What last_price_point_now last read of each equity, under its own lock (taken alone,
    // never while waiting for another).
    std::unordered_map<std::string, vector2D> last_read_points_;
    std::mutex last_read_lock_;
    traded_entity_map entities_;  // guarded by entity_map_lock_
    std::unique_ptr<company_database> companies_;  // guarded by company_database_lock_
    std::string selected_key_;  // the three guarded by entity_map_lock_
    std::string selected_symbol_;
    std::string selected_market_;
    platform::critical_section entity_map_lock_;
    platform::critical_section company_database_lock_;
};
