#include "market/company_database.h"
#include "runtime/logs.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int grid_columns = 6;
const char* const grid_header[grid_columns] = {"Symbol",   "Market",     "Subgroup",
                                               "Name",     "Last Price", "Last Update"};

void write_header(string_grid& grid, int rows)
{
    grid.set_row_count(rows);
    grid.set_column_count(grid_columns);
    for (int column = 0; column < grid_columns; ++column)
        grid.set_cell(column, 0, grid_header[column]);
}

void write_row(string_grid& grid, int row, const company& entry)
{
    grid.set_cell(0, row, entry.get_symbol());
    grid.set_cell(1, row, entry.get_market());
    grid.set_cell(2, row, entry.get_market_subgroup());
    grid.set_cell(3, row, entry.get_name());
    grid.set_cell(4, row, std::string());
    grid.set_cell(5, row, std::string());
}

// The US and EU have their own; any other region the UK's.
const std::vector<std::string>& pick_by_region(market_region region,
                                               const std::vector<std::string>& uk,
                                               const std::vector<std::string>& us,
                                               const std::vector<std::string>& eu)
{
    switch (region) {
    case market_region::us:
        return us;
    case market_region::eu:
        return eu;
    case market_region::uk:
    case market_region::unknown:
        break;
    }
    return uk;
}

} // namespace

bool symbol_less(const company& a, const company& b)
{
    return a.get_symbol() < b.get_symbol();
}

bool name_less(const company& a, const company& b)
{
    // As a reader looks names up: "ASML" among the other names starting with "A", not before
    // "Airbus" because capitals come first in the character table. Names equal but for case
    // keep a fixed order.
    const std::string& x = a.get_name();
    const std::string& y = b.get_name();
    const auto lower = [](unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); };
    const auto [at_x, at_y] = std::mismatch(x.begin(), x.end(), y.begin(), y.end(),
                                            [&](char p, char q) {
                                                return lower(static_cast<unsigned char>(p)) ==
                                                       lower(static_cast<unsigned char>(q));
                                            });
    if (at_x == x.end() || at_y == y.end()) {
        if (x.size() != y.size())
            return x.size() < y.size();
        return x < y;
    }
    return lower(static_cast<unsigned char>(*at_x)) < lower(static_cast<unsigned char>(*at_y));
}

const std::vector<std::string>& exchange_ranking(market_region region)
{
    static const std::vector<std::string> uk{"LSE", "NYS", "NAS", "GER", "FRA",
                                             "PAR", "AEX", "MAD", "MIL"};
    static const std::vector<std::string> us{"NYS", "NAS", "LSE", "GER", "FRA",
                                             "PAR", "AEX", "MAD", "MIL"};
    static const std::vector<std::string> eu{"GER", "FRA", "NYS", "NAS", "LSE",
                                             "PAR", "AEX", "MAD", "MIL"};
    return pick_by_region(region, uk, us, eu);
}

const std::vector<std::string>& index_ranking(market_region region)
{
    static const std::vector<std::string> uk{"FTSE_100", "DOW_JONES", "NAS_100", "EUROSTOXX_50",
                                             "FTSE_250", "DAX_30",    "FTSE_AIM"};
    static const std::vector<std::string> us{"DOW_JONES", "NAS_100", "FTSE_100", "EUROSTOXX_50",
                                             "FTSE_250",  "DAX_30",  "FTSE_AIM"};
    static const std::vector<std::string> eu{"EUROSTOXX_50", "DAX_30",   "DOW_JONES", "NAS_100",
                                             "FTSE_100",     "FTSE_250", "FTSE_AIM"};
    return pick_by_region(region, uk, us, eu);
}

std::size_t rank_in(const std::vector<std::string>& ranking, const std::string& value)
{
    return static_cast<std::size_t>(std::find(ranking.begin(), ranking.end(), value) -
                                    ranking.begin());
}

company_database::~company_database()
{
    for (auto& entry : companies)
        entry.second.reset();
    companies.clear();
    log_activity("Companies Database : Destroyed OK");
}

bool company_database::add_company(std::unique_ptr<company>&& entry)
{
    if (!entry)
        return false;
    const auto [it, inserted] = companies.try_emplace(entry->get_key());
    if (inserted)
        it->second = std::move(entry);
    return inserted;
}

int company_database::fill_grid(string_grid& grid) const
{
    write_header(grid, static_cast<int>(companies.size()) + 1);
    int row = 1;
    for (const auto& entry : companies)
        write_row(grid, row++, *entry.second);
    return 0;
}

void company_database::fill_grid_with(string_grid& grid,
                                      const std::vector<std::string>& keys) const
{
    write_header(grid, static_cast<int>(keys.size()) + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const company* entry = find_company(keys[i]);
        if (entry)
            write_row(grid, static_cast<int>(i) + 1, *entry);
    }
}

std::vector<std::string> company_database::get_sorted_keys(const std::string& column,
                                                           bool ascending,
                                                           market_region region) const
{
    const std::vector<const company*> order = sorted_companies(column, ascending, region);
    std::vector<std::string> keys;
    keys.reserve(order.size());
    for (const company* entry : order)
        keys.push_back(entry->get_key());
    return keys;
}

void company_database::fill_grid_sorted(string_grid& grid, const std::string& column,
                                        bool ascending, market_region region) const
{
    const std::vector<const company*> order = sorted_companies(column, ascending, region);
    write_header(grid, static_cast<int>(order.size()) + 1);
    int row = 1;
    for (const company* entry : order)
        write_row(grid, row++, *entry);
}

std::vector<const company*> company_database::sorted_companies(const std::string& column,
                                                               bool ascending,
                                                               market_region region) const
{
    // Each company with its rank, in key order; the stable sorts below keep key order
    // among equal values.
    struct ranked {
        std::size_t rank;
        const company* entry;
    };
    std::vector<ranked> list;
    list.reserve(companies.size());

    const bool by_market = column == "Market";
    const bool by_subgroup = column == "Subgroup";
    if (by_market || by_subgroup) {
        const std::vector<std::string>& ranking =
            by_market ? exchange_ranking(region) : index_ranking(region);
        for (const auto& entry : companies) {
            const company& c = *entry.second;
            list.push_back({rank_in(ranking, by_market ? c.get_market() : c.get_market_subgroup()),
                            &c});
        }
        // Unranked values share the last rank, so the order is a strict weak ordering and
        // such companies end up after the ranked ones, ordered by symbol.
        std::stable_sort(list.begin(), list.end(), [](const ranked& a, const ranked& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            return symbol_less(*a.entry, *b.entry);
        });
    } else {
        for (const auto& entry : companies)
            list.push_back({0, entry.second.get()});
        if (column == "Name")
            std::stable_sort(list.begin(), list.end(), [](const ranked& a, const ranked& b) {
                return name_less(*a.entry, *b.entry);
            });
        else
            std::stable_sort(list.begin(), list.end(), [](const ranked& a, const ranked& b) {
                return symbol_less(*a.entry, *b.entry);
            });
    }

    std::vector<const company*> order;
    order.reserve(list.size());
    if (ascending)
        for (const auto& item : list)
            order.push_back(item.entry);
    else
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            order.push_back(it->entry);
    return order;
}

const company* company_database::find_company(const std::string& key) const
{
    const auto it = companies.find(key);
    return it == companies.end() ? nullptr : it->second.get();
}
