#include "app/share_registry.h"

#include <mutex>
#include <utility>

#include "equity/equity.h"
#include "equity/share_files.h"
#include "market/company.h"

std::string share_key(const std::string& symbol, const std::string& market)
{
    return symbol + "." + market;
}

share_registry::share_registry() : companies_(std::make_unique<company_database>()) {}

share_registry::~share_registry()
{
    clear_entities();
    destroy_companies();
}

namespace {

traded_entity* find_in(const traded_entity_map& entities, const std::string& key)
{
    const auto found = entities.find(key);
    return found == entities.end() ? nullptr : found->second.get();
}

} // namespace

share_registry::entity_hold::entity_hold(share_registry& shares, const std::string& key)
    : map_(shares.entity_map_lock_), entity_(find_in(shares.entities_, key))
{
    if (entity_ != nullptr)
        entity_->lock();
}

share_registry::entity_hold::~entity_hold()
{
    if (entity_ != nullptr)
        entity_->unlock();
}

traded_entity* share_registry::find(const std::string& key)
{
    std::lock_guard guard(entity_map_lock_);
    return find_in(entities_, key);
}

traded_entity* share_registry::find(const std::string& symbol, const std::string& market)
{
    return find(share_key(symbol, market));
}

bool share_registry::add(const std::string& key, std::unique_ptr<traded_entity>& entity)
{
    std::lock_guard guard(entity_map_lock_);
    const auto [at, inserted] = entities_.try_emplace(key);
    if (inserted)
        at->second = std::move(entity);
    return inserted;
}

std::size_t share_registry::size()
{
    std::lock_guard guard(entity_map_lock_);
    return entities_.size();
}

void share_registry::with_entities(
    const std::function<void(const traded_entity_map& entities)>& visit)
{
    std::lock_guard guard(entity_map_lock_);
    visit(entities_);
}

share_registry::last_point_read share_registry::last_price_point_now(const std::string& key)
{
    std::unique_lock map(entity_map_lock_, std::try_to_lock);
    if (map.owns_lock()) {
        // The identity of an entity never changes: it is told an equity without its lock.
        auto* share = dynamic_cast<equity*>(find_in(entities_, key));
        if (share == nullptr)
            return {};
        std::unique_lock hold(*share, std::try_to_lock);
        if (hold.owns_lock()) {
            const vector2D point = share->get_last_price_point();
            hold.unlock();
            map.unlock();
            std::lock_guard guard(last_read_lock_);
            last_read_points_[key] = point;
            return {point, true};
        }
    }
    // Capture recording a tick, a job (a load of the whole history, a rewrite of its files) or
    // a road waiting for one holds the share: the window shows what it last read and looks
    // again soon.
    std::lock_guard guard(last_read_lock_);
    const auto found = last_read_points_.find(key);
    if (found == last_read_points_.end())
        return {std::nullopt, false};
    return {found->second, false};
}

bool share_registry::try_with_entities(
    const std::function<void(const traded_entity_map& entities)>& visit)
{
    std::unique_lock guard(entity_map_lock_, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    visit(entities_);
    return true;
}

double share_registry::last_price(const std::string& key)
{
    const std::optional<vector2D> point = last_price_point_now(key).point;
    return point ? point->y : 0.0;
}

bool share_registry::with_equity_alone(const std::string& key,
                                       const std::function<void(equity& share)>& use)
{
    traded_entity* entity = find(key);
    if (entity == nullptr)
        return false;
    std::lock_guard hold(*entity);
    auto* share = dynamic_cast<equity*>(entity);
    if (share == nullptr)
        return false;
    use(*share);
    return true;
}

void share_registry::reload_prices(const std::vector<std::string>& keys)
{
    for (const auto& key : keys) {
        with_equity_alone(key, [](equity& share) {
            // Made in place: not while a command rebuilds the share, whose series then come.
            share.edit_series([](series_editor& edited) {
                load_end_of_day(edited);
                load_all_intraday(edited);
            });
        });
    }
}

bool share_registry::with_equity(const std::string& key,
                                 const std::function<void(equity& share)>& use)
{
    std::lock_guard guard(entity_map_lock_);
    return with_mapped_equity(key, use);
}

bool share_registry::with_selected_equity(const std::function<void(equity& share)>& use)
{
    std::lock_guard guard(entity_map_lock_);
    return with_mapped_equity(selected_key_, use);
}

bool share_registry::with_mapped_equity(const std::string& key,
                                        const std::function<void(equity& share)>& use)
{
    auto* share = dynamic_cast<equity*>(find_in(entities_, key));
    if (share == nullptr)
        return false;
    std::lock_guard hold(*share);
    use(*share);
    return true;
}

void share_registry::set_selected(const std::string& symbol, const std::string& market)
{
    std::lock_guard guard(entity_map_lock_);
    selected_symbol_ = symbol;
    selected_market_ = market;
    // No symbol: no share is selected.
    selected_key_ = symbol.empty() ? std::string() : share_key(symbol, market);
}

std::array<std::string, 3> share_registry::selected()
{
    std::lock_guard guard(entity_map_lock_);
    return {selected_key_, selected_symbol_, selected_market_};
}

void share_registry::add_company(std::unique_ptr<company> entry)
{
    companies_->add_company(std::move(entry));
}

void share_registry::destroy_entities()
{
    std::lock_guard guard(entity_map_lock_);
    for (auto& entry : entities_)
        entry.second.reset();
    entities_.clear();
}

void share_registry::clear_entities()
{
    std::lock_guard guard(entity_map_lock_);
    entities_.clear();
}

void share_registry::destroy_companies()
{
    std::lock_guard guard(company_database_lock_);
    companies_.reset();
}
