#include "app/share_list.h"

#include <exception>

#include "app/share_registry.h"
#include "equity/equity.h"
#include "market/company.h"
#include "runtime/logs.h"
#include "text/conversions.h"

namespace {

constexpr std::size_t cells_needed = 8;

const std::string& cell_or_empty(const std::vector<std::string>& row, std::size_t index)
{
    static const std::string empty;
    return index < row.size() ? row[index] : empty;
}

// One data row; `number` is its row number in the table, the title row being row 1.
void create_share(const archive_location& archive, share_registry& shares,
                  const std::vector<std::string>& row, std::size_t number, int counter, double rows,
                  const share_list_progress& progress)
{
    if (row.size() < cells_needed) {
        log_error("Share list : row " + std::to_string(number) + " has " +
                  std::to_string(row.size()) + " cells, " + std::to_string(cells_needed) +
                  " needed : skipped");
        return;
    }
    const std::string& symbol = row[0];
    const std::string& market = row[1];
    const std::string& subgroup = row[2];
    if (subgroup == "FTSE_AIM")
        return;

    auto entry = std::make_unique<company>(archive.tables, symbol, market);
    shares.add_company(std::move(entry));

    std::unique_ptr<traded_entity> share = std::make_unique<equity>(
        archive, symbol, market, subgroup, row[3], row[4], row[6], row[7], cell_or_empty(row, 8),
        cell_or_empty(row, 9), cell_or_empty(row, 10));
    const std::string key = share_key(symbol, market);
    shares.add(key, share);

    if (progress)
        progress(counter / rows, "Stocks loaded : " + int_to_string(counter) + " : " + key);
    log_activity("Created Company : " + key);
}

} // namespace

std::unique_ptr<string_matrix> load_share_list(const archive_location& archive,
                                               share_registry& shares, const std::string& path,
                                               const share_list_progress& progress)
{
    auto table = read_comma_separated_file(path, csv_trim_set);
    if (!table)
        return nullptr;
    const double rows = static_cast<double>(table->size());
    int counter = 0;
    for (std::size_t index = 1; index < table->size(); ++index, ++counter) {
        try {
            create_share(archive, shares, (*table)[index], index + 1, counter, rows, progress);
        } catch (const std::exception& error) {
            log_error("Share list : row " + std::to_string(index + 1) + " : " + error.what());
        } catch (...) {
            log_error("Share list : row " + std::to_string(index + 1) + " : unknown error");
        }
    }
    return table;
}
