#pragma once
// The companies of every listed share, keyed by share key (symbol "." market), and the model
// behind the main window's stocks grid: it fills the grid and gives the row order of a click
// on a column header. Used on the window thread only; it has no lock of its own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "market/company.h"
#include "market/region.h"
#include "market/string_grid.h"

class company_database {
public:
    company_database() = default;
    // Destroys the companies in key order, then logs "Companies Database : Destroyed OK".
    ~company_database();
    company_database(const company_database&) = delete;
    company_database& operator=(const company_database&) = delete;

    // Takes the company when its key is new and answers true; when the key is already there
    // the database keeps the first one and `entry` stays the caller's.
    bool add_company(std::unique_ptr<company>&& entry);

    // The header and one row per company in key order; returns 0.
    int fill_grid(string_grid& grid) const;
    // The header and one row per key, in the list's order. A key that names no company
    // leaves its row as it was.
    void fill_grid_with(string_grid& grid, const std::vector<std::string>& keys) const;

    // The keys ordered by a column header's text: "Symbol", "Market" (exchange ranking of
    // the region), "Subgroup" (index ranking of the region) or "Name"; any other text sorts
    // by symbol (the price columns are the grid's, which orders them itself). Descending is the exact reverse of ascending.
    std::vector<std::string> get_sorted_keys(const std::string& column, bool ascending,
                                             market_region region) const;
    // The header and one row per company in that order: the same grid as
    // fill_grid_with(grid, get_sorted_keys(column, ascending, region)), without a key per row
    // to copy and look up again.
    void fill_grid_sorted(string_grid& grid, const std::string& column, bool ascending,
                          market_region region) const;

    const company* find_company(const std::string& key) const;
    std::size_t size() const { return companies.size(); }

private:
    std::vector<const company*> sorted_companies(const std::string& column, bool ascending,
                                                 market_region region) const;

    std::map<std::string, std::unique_ptr<company>> companies;
};

// Orderings of two companies for the grid's columns: symbols byte-wise, names without regard
// to the case of ASCII letters (names equal but for case byte-wise).
bool symbol_less(const company& a, const company& b);
bool name_less(const company& a, const company& b);

// Rankings of the exchanges and indices by the region's interest: the US and EU have their
// own, an unknown region uses the UK one. A value that is not ranked gets the size of the
// ranking, so that it sorts after every ranked one.
const std::vector<std::string>& exchange_ranking(market_region region);
const std::vector<std::string>& index_ranking(market_region region);
std::size_t rank_in(const std::vector<std::string>& ranking, const std::string& value);
