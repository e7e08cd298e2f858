/*
 * Reads the reference files of one installation folder into memory during construction, then
 * answers look-ups from those tables. The share list is read before the download-symbol file,
 * which only adds keys the list left out. Tables keyed by share use symbol "." market, while the
 * derivative code tables pair the two with a blank. In the single-valued tables the first row of a
 * key wins; the lists keep a repeated row. Public look-ups hand back copies, so a caller's changes
 * never reach the tables.
 */
#include "market/market_info.h"
#include "runtime/logs.h"

#include "text/conversions.h"
#include "text/file_text.h"
#include "runtime/program_settings.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"

namespace {

// A share-list row needs the symbol, market, subgroup, region, name, key, quote and download
// symbols; the three teletext symbols after them may be missing.
constexpr std::size_t share_row_min_cells = 8;
// The full width: cell 10, the last one read, exists only from 11 cells up.
constexpr std::size_t share_row_cells = 11;
// Ten leg counts (cells 0 to 9), the trade code (cell 10) and at least one word of the name (cell
// 11).
constexpr std::size_t strategy_min_cells = 12;
constexpr std::size_t leg_profile_size = 10;

const std::string unknown_strategy = "UNKNOWN";

// Trailing slashes go before one is added: "/opt/app//" and "cfd.info" give "/opt/app/cfd.info".
// An empty folder would give "/cfd.info", which is why load() turns an empty one away first.
std::string folder_file(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    path += '/';
    path += name;
    return path;
}

// A miss and a stored empty text look the same to the caller; has_share tells whether a share is
// listed.
std::string lookup(const std::map<std::string, std::string>& table, const std::string& key)
{
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

// Null means an unknown key. The copy belongs to the caller, who may keep or change it after the
// lock is released.
std::unique_ptr<std::vector<std::string>> lookup_list(
    const std::map<std::string, std::vector<std::string>>& table, const std::string& key)
{
    const auto it = table.find(key);
    if (it == table.end())
        return nullptr;
    return std::make_unique<std::vector<std::string>>(it->second);
}

// The content of the first element `tag` of a file, cut into a whitespace table; a missing
// file or element gives an empty table.
string_matrix read_element_table(const std::string& path, const char* tag)
{
    std::string text;
    append_file_to_string(text, path);
    const element_offsets at = find_tagged_element(text, tag, 0);
    return parse_string_matrix(tagged_element_content(text, at, tag));
}

// A whole-file whitespace table that the program cannot do without: an unreadable file is
// logged once and read as empty, so that start-up goes on.
string_matrix read_required_table(const std::string& path)
{
    std::unique_ptr<string_matrix> table = read_string_matrix(path);
    // Only a null result is logged; an empty table is passed on without a message.
    if (!table) {
        log_error("market_info : cannot read reference table : " + path);
        return {};
    }
    return std::move(*table);
}

// Cells never hold whitespace, so "symbol market" names one pair of cells, and arguments
// holding a blank can never match a record.
std::string share_pair(const std::string& symbol, const std::string& market)
{
    std::string pair;
    pair.reserve(symbol.size() + market.size() + 1);
    pair += symbol;
    // The blank keeps pairs apart: without it "AB" with "C" and "A" with "BC" would both become
    // "ABC".
    pair += ' ';
    pair += market;
    return pair;
}

} // namespace

// The index holds row numbers, not pointers, so it stays valid when load() moves a finished table
// into its member. Rows with fewer than two cells name no share: they stay in `rows`, keeping the
// numbers right, but are not indexed. try_emplace keeps the number of a share's first row.
market_info::code_table::code_table(string_matrix records) : rows(std::move(records))
{
    first_row.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size() >= 2)
            first_row.try_emplace(share_pair(rows[i][0], rows[i][1]), i);
}

// The first record of the share decides, even when it has no code.
std::string market_info::code_table::code(const std::string& symbol,
                                          const std::string& market) const
{
    const auto it = first_row.find(share_pair(symbol, market));
    if (it == first_row.end())
        return {};
    const std::vector<std::string>& row = rows[it->second];
    // A row of two cells names its share without a code and gives "", just as an unknown share
    // does.
    return row.size() >= 3 ? row[2] : std::string();
}

market_info::market_info()
{
    load(find_install_dir());
}

// Loading happens inside the constructor, before another thread can reach the object, so the
// readers take no lock.
market_info::market_info(const std::string& install_dir)
{
    load(install_dir);
}

market_info::~market_info() = default;

// A refused folder leaves every table empty, and each look-up then gives its not-found answer. One
// unreadable file does not stop the files after it from being read.
void market_info::load(const std::string& install_dir)
{
    // An unknown installation folder must not turn into the root of the file system.
    if (install_dir.empty()) {
        log_error("market_info : no installation folder : reference data not loaded");
        return;
    }
    const std::string archive = folder_file(install_dir, "data_archive");

    load_share_list(folder_file(install_dir, "stockslist.csv"));

    // These two files keep their rows inside an "equity" element, and read_element_table logs
    // nothing itself when it is missing. The four tables below fill the whole file and are logged
    // when unreadable.
    option_rows = code_table(read_element_table(folder_file(archive, "option.info"), "equity"));
    future_rows = code_table(read_element_table(folder_file(archive, "future.info"), "equity"));
    cfd_rows = code_table(read_required_table(folder_file(archive, "cfd.info")));
    cfd2_rows = code_table(read_required_table(folder_file(archive, "cfd2.info")));
    spread_bet_rows = code_table(read_required_table(folder_file(archive, "spreadbet.info")));
    spread_bet2_rows = code_table(read_required_table(folder_file(archive, "spreadbet2.info")));

    load_strategies(folder_file(archive, "trade_strategy.info"));
    load_categories(folder_file(archive, "categories.keywords"));
    load_download_symbols(folder_file(archive, "YAHOO_DLOAD_INDEX.info"));
    load_quote_symbol_renames(folder_file(archive, "YAHOO_NEW_INDEX.info"));
}

// One pass fills all the tables drawn from the share list. A key that occurs twice keeps its first
// name and symbols, but all_stocks, all_names and the group lists gain an entry for both rows.
// Short rows are counted and reported in one message at the end.
void market_info::load_share_list(const std::string& path)
{
    std::unique_ptr<string_matrix> table = read_comma_separated_file(path, csv_trim_set);
    if (!table) {
        log_error("market_info : cannot read share list : " + path);
        return;
    }
    // A named empty string lets the conditionals below yield a reference to either operand,
    // without making a temporary.
    static const std::string none;
    std::size_t skipped = 0;
    all_stocks.reserve(table->size());
    // The first row is the header, whatever it holds.
    for (std::size_t r = 1; r < table->size(); ++r) {
        const std::vector<std::string>& row = (*table)[r];
        // Guarantees that cells 0 to 7 can be read below without further checks.
        if (row.size() < share_row_min_cells) {
            ++skipped;
            continue;
        }
        const std::string& symbol = row[0];
        const std::string& group = row[2];
        // The key is stored as the file writes it, while look-ups build theirs with join_with_dot.
        // A row is therefore found only if this cell has the same form, such as "ABC.LSE".
        const std::string& key = row[5];
        const std::string& quote = row[6];
        names_by_key.try_emplace(key, share_names{row[4], group});
        all_stocks.push_back(key);
        quote_symbols.try_emplace(key, quote);
        download_symbols.try_emplace(key, row[7]);
        // The first row of a group creates its lists. All three grow together, so entry i of each
        // comes from the same row; adding to one alone would break that.
        group_members[group].push_back(key);
        group_symbols[group].push_back(symbol);
        group_quote_symbols[group].push_back(quote);
        // Missing trailing cells are stored as "": a row of 9 cells fills column 8 and leaves
        // columns 9 and 10 empty.
        stock_column_8.try_emplace(key, row.size() > 8 ? row[8] : none);
        stock_column_9.try_emplace(key, row.size() > 9 ? row[9] : none);
        stock_column_10.try_emplace(key, row.size() >= share_row_cells ? row[10] : none);
        // The quote goes in unrenamed, because the rename file is read later in load().
        all_names.push_back({symbol, key, quote, row.size() > 8 ? row[8] : none,
                             row.size() > 9 ? row[9] : none,
                             row.size() >= share_row_cells ? row[10] : none});
    }
    if (skipped > 0)
        log_error("market_info : share list : " + int_to_string(static_cast<int>(skipped)) +
                  " rows with fewer than 8 cells skipped : " + path);
}

// File order is kept because find_strategy takes the first match. Rows that are too short are
// dropped without a message.
void market_info::load_strategies(const std::string& path)
{
    for (const auto& row : read_element_table(path, "table")) {
        if (row.size() < strategy_min_cells)
            continue;
        std::vector<std::int32_t> profile;
        profile.reserve(leg_profile_size);
        for (std::size_t i = 0; i < leg_profile_size; ++i)
            profile.push_back(string_to_int(row[i]));
        // The whitespace cut splits the name into words, so they are joined again: a row of 14
        // cells takes its name from cells 11 to 13. The size check above ensures at least one
        // word.
        const std::vector<std::string> words(row.begin() + 11, row.end());
        strategies.emplace_back(std::move(profile), row[10], join_strings(words, " "));
    }
}

// Walks the text from one category element to the next, stopping when no further one is found.
void market_info::load_categories(const std::string& path)
{
    const std::string text = read_file_to_string(path);
    std::size_t start = 0;
    while (start < text.size()) {
        const element_offsets at = find_tagged_element(text, "category", start);
        if (!at.found())
            break;
        const std::string content = tagged_element_content(text, at, "category");
        std::string name = tagged_value(content, "name");
        // Checked before the keywords are cut, so a repeated category costs no splitting and the
        // first one stays.
        if (!category_keywords.contains(name)) {
            // Blanks do not cut: a keyword may be several words.
            std::vector<std::string> keywords =
                split_string(tagged_value(content, "keyword"), "\n\t");
            // Cutting at line ends and tabs leaves blanks around the keywords: "oil price \n gas"
            // must end up as "oil price" and "gas".
            trim_all_strings(keywords, " \n\t");
            category_keywords.emplace(std::move(name), std::move(keywords));
        }
        // Resuming behind the closing position moves the search on; with `start` unchanged the
        // same element would be found forever.
        start = at.close_pos + 1;
    }
}

// Each row holds a share key and its symbol. Shorter rows are skipped and further cells ignored.
void market_info::load_download_symbols(const std::string& path)
{
    std::string text;
    append_file_to_string(text, path);
    // Keys the share list already gave keep the share list's symbol.
    for (const auto& row : parse_string_matrix(text))
        if (row.size() >= 2)
            download_symbols.try_emplace(row[0], row[1]);
}

// Keyed by the old quote symbol, not by share, so one row renames it for every share quoted under
// it.
void market_info::load_quote_symbol_renames(const std::string& path)
{
    std::string text;
    append_file_to_string(text, path);
    for (const auto& row : parse_string_matrix(text))
        if (row.size() >= 2)
            quote_symbol_renames.try_emplace(row[0], row[1]);
}

std::string market_info::get_market_subgroup(const std::string& symbol,
                                             const std::string& market) const
{
    return get_share_names(symbol, market).subgroup;
}

std::string market_info::get_company_name(const std::string& symbol,
                                          const std::string& market) const
{
    return get_share_names(symbol, market).name;
}

bool market_info::has_share(const std::string& symbol, const std::string& market) const
{
    return names_by_key.contains(join_with_dot(symbol, market));
}

// Name and subgroup come from the same row, the first with this key; an unknown share gives two
// empty texts.
market_info::share_names market_info::get_share_names(const std::string& symbol,
                                                      const std::string& market) const
{
    const auto found = names_by_key.find(join_with_dot(symbol, market));
    return found == names_by_key.end() ? share_names{} : found->second;
}

// With renames A to B and B to C, a share listed with quote A gives B, not C.
std::string market_info::get_quote_symbol(const std::string& symbol,
                                          const std::string& market) const
{
    std::string quote = lookup(quote_symbols, join_with_dot(symbol, market));
    // One replacement step only: a rename is never renamed again.
    const auto renamed = quote_symbol_renames.find(quote);
    if (renamed != quote_symbol_renames.end())
        return renamed->second;
    return quote;
}

// The quote-symbol renames are not applied here.
std::string market_info::get_download_symbol(const std::string& symbol,
                                             const std::string& market) const
{
    return lookup(download_symbols, join_with_dot(symbol, market));
}

// This getter and the next two read cells 8, 9 and 10 of the share's first row, the cells that
// get_all_share_names gives as ceefax, teletext and videotext.
std::string market_info::get_stock_column_8(const std::string& symbol,
                                            const std::string& market) const
{
    return lookup(stock_column_8, join_with_dot(symbol, market));
}

std::string market_info::get_stock_column_9(const std::string& symbol,
                                            const std::string& market) const
{
    return lookup(stock_column_9, join_with_dot(symbol, market));
}

std::string market_info::get_stock_column_10(const std::string& symbol,
                                             const std::string& market) const
{
    return lookup(stock_column_10, join_with_dot(symbol, market));
}

std::string market_info::get_option_code(const std::string& symbol,
                                         const std::string& market) const
{
    return option_rows.code(symbol, market);
}

std::string market_info::get_future_code(const std::string& symbol,
                                         const std::string& market) const
{
    return future_rows.code(symbol, market);
}

// The second table is asked both when the first does not list the share and when it lists it
// without a code, since "" stands for either.
std::string market_info::get_cfd_code(const std::string& symbol, const std::string& market) const
{
    std::string code = cfd_rows.code(symbol, market);
    if (code.empty())
        code = cfd2_rows.code(symbol, market);
    return code;
}

std::string market_info::get_spread_bet_code(const std::string& symbol,
                                             const std::string& market) const
{
    std::string code = spread_bet_rows.code(symbol, market);
    if (code.empty())
        code = spread_bet2_rows.code(symbol, market);
    return code;
}

std::unique_ptr<std::vector<std::string>> market_info::get_group_members(
    const std::string& group) const
{
    return lookup_list(group_members, group);
}

std::unique_ptr<std::vector<std::string>> market_info::get_group_symbols(
    const std::string& group) const
{
    return lookup_list(group_symbols, group);
}

// Gives the quote symbols as listed, without the renames that get_quote_symbol applies.
std::unique_ptr<std::vector<std::string>> market_info::get_group_quote_symbols(
    const std::string& group) const
{
    return lookup_list(group_quote_symbols, group);
}

std::unique_ptr<std::vector<std::string>> market_info::get_category_keywords(
    const std::string& category) const
{
    return lookup_list(category_keywords, category);
}

std::vector<std::string> market_info::get_all_stocks() const
{
    return all_stocks;
}

// The renames are applied to the copy, so all_names stays as loaded and a second call cannot
// rename a symbol twice.
std::vector<market_info::listed_names> market_info::get_all_share_names() const
{
    std::vector<listed_names> names = all_names;
    for (listed_names& row : names) {
        const auto renamed = quote_symbol_renames.find(row.quote);
        if (renamed != quote_symbol_renames.end())
            row.quote = renamed->second;
    }
    return names;
}

// Vector equality compares lengths too, so a profile without exactly ten counts matches no row.
// The pointer leads into `strategies` and stays valid because that vector no longer grows after
// loading.
const strategy_row* market_info::find_strategy(const std::vector<std::int32_t>& leg_profile) const
{
    for (const auto& row : strategies)
        if (row.leg_profile == leg_profile)
            return &row;
    return nullptr;
}

std::string market_info::find_strategy_name(const std::vector<std::int32_t>& leg_profile) const
{
    const strategy_row* row = find_strategy(leg_profile);
    return row ? row->name : unknown_strategy;
}

std::string market_info::find_strategy_trade_code(
    const std::vector<std::int32_t>& leg_profile) const
{
    const strategy_row* row = find_strategy(leg_profile);
    return row ? row->trade_code : unknown_strategy;
}
