/*
 * Exercises companies and the database that owns them, with reference data the fixture writes to a
 * share list on disk. A company is built from a symbol and a market, takes its name and subgroup
 * from that list through market_info, and is handed to the database under the key symbol.market.
 * The tests then read the database back as sorted keys or as a filled grid, and compare the two
 * routes with each other. Destruction is observable as well, through the lines it adds to the
 * activity log.
 */
#include "market/company_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "market_fixture.h"

namespace {

using market_test::log_messages;
using market_test::market_fixture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using list = std::vector<std::string>;

// One share, later joined into a line of comma-separated text without quoting, so none of these
// strings may contain a comma. Symbol and market together must be unique, because they form the
// key; symbol or name alone may repeat.
struct listing {
    const char* symbol;
    const char* market;
    const char* subgroup;
    const char* name;
};

// Markets and subgroups from every ranking, two markets and one subgroup that no ranking
// knows, one symbol on two markets and one name twice.
const listing listings[] = {
    {"VOD", "LSE", "FTSE_100", "Vodafone"},      {"BP", "LSE", "FTSE_100", "BP"},
    {"BA", "LSE", "FTSE_100", "BAE Systems"},    {"BA", "NYS", "DOW_JONES", "Boeing"},
    {"BP", "NYS", "DOW_JONES", "BP"},            {"IBM", "NYS", "DOW_JONES", "IBM"},
    {"AAPL", "NAS", "NAS_100", "Apple"},         {"SAP", "GER", "DAX_30", "SAP"},
    {"ALV", "FRA", "EUROSTOXX_50", "Allianz"},   {"ABI", "BRU", "EUROSTOXX_50", "AB InBev"},
    {"NOKIA", "HEL", "EUROSTOXX_50", "Nokia"},   {"AIR", "PAR", "EUROSTOXX_50", "Airbus"},
    {"SAN", "PAR", "EUROSTOXX_50", "Sanofi"},    {"ASML", "AEX", "EUROSTOXX_50", "ASML"},
    {"SAN", "MAD", "EUROSTOXX_50", "Santander"}, {"ENEL", "MIL", "EUROSTOXX_50", "Enel"},
    {"^FTSE", "LSE", "INDEX", "FTSE 100 Index"}, {"GRG", "LSE", "FTSE_250", "Greggs"},
    {"FEVR", "LSE", "FTSE_AIM", "Fevertree"},
};

class CompanyDatabase : public market_fixture {
protected:
    // The order matters: the base fixture first, then the share list, then market_info, which is
    // pointed at the directory holding that list. A listing turns into eleven fields to match the
    // header, for example BA,LSE,FTSE_100,XX,BAE Systems,BA.LSE,Q,D,C,T,V.
    void SetUp() override
    {
        market_fixture::SetUp();
        std::string csv = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,C,T,V\n";
        for (const auto& l : listings)
            csv += std::string(l.symbol) + "," + l.market + "," + l.subgroup + ",XX," + l.name +
                   "," + l.symbol + "." + l.market + ",Q,D,C,T,V\n";
        install.write_file("stockslist.csv", csv);
        info = std::make_unique<market_info>(install.install_dir());
    }

    void TearDown() override
    {
        // Destroying the database writes to the activity log, so it goes while the base fixture is
        // still set up.
        database.reset();
        market_fixture::TearDown();
    }

    // Adds the shares in listing order, which is neither key order nor the order of a ranking, so
    // a sort that did nothing would show. Every add must succeed, since a refused one would mean a
    // repeated key in the table.
    void fill_database()
    {
        database = std::make_unique<company_database>();
        for (const auto& l : listings)
            EXPECT_TRUE(
                database->add_company(std::make_unique<company>(info.get(), l.symbol, l.market)));
    }

    // Companies are given a bare pointer to this object. Being declared before the database, it is
    // also destroyed after it.
    std::unique_ptr<market_info> info;
    std::unique_ptr<company_database> database;
};

TEST_F(CompanyDatabase, CompanyTakesItsIdentityFromTheReferenceData)
{
    // BA is listed on two markets, so the name proves that the lookup uses the market too: symbol
    // alone could have given BAE Systems.
    const company known(info.get(), "BA", "NYS");
    EXPECT_EQ(known.get_key(), "BA.NYS");
    EXPECT_EQ(known.get_name(), "Boeing");
    EXPECT_EQ(known.get_market_subgroup(), "DOW_JONES");

    // A share the list does not know is still a valid company. Its key is put together from the
    // two parts, even an empty one, and the looked-up texts stay empty.
    const company unknown(info.get(), "", "LSE");
    EXPECT_EQ(unknown.get_key(), ".LSE");
    EXPECT_EQ(unknown.get_name(), "");
    EXPECT_EQ(unknown.get_market_subgroup(), "");

    // A new company's staff start with 1 at the first education level and 0 at the other ten.
    EXPECT_THAT(known.managers.education.levels, ElementsAre(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(known.workers.education.levels, ElementsAre(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(known.managers.number, 0);
    EXPECT_TRUE(known.newsfile.empty());
}

TEST_F(CompanyDatabase, DestroyingACompanyLogsOneLine)
{
    // Counted before the company exists, so a line logged by its construction would break the
    // count below as well.
    const std::size_t before = activity_lines().size();
    {
        company gone(info.get(), "ABC", "LSE");
    }
    const auto messages = log_messages(activity_lines());
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back(), "Company Destroyed : ABC LSE");
}

TEST_F(CompanyDatabase, DuplicateKeyStaysWithTheCaller)
{
    company_database db;
    EXPECT_TRUE(db.add_company(std::make_unique<company>(info.get(), "BP", "LSE")));
    auto second = std::make_unique<company>(info.get(), "BP", "LSE");
    const company* second_address = second.get();
    // The std::move is just a cast here. A refused company is not taken over, so the caller's
    // pointer still holds it afterwards and the company already stored keeps its place.
    EXPECT_FALSE(db.add_company(std::move(second)));
    EXPECT_EQ(second.get(), second_address);
    EXPECT_EQ(db.size(), 1u);
    EXPECT_NE(db.find_company("BP.LSE"), second_address);
}

TEST_F(CompanyDatabase, FillsTheGridInKeyOrder)
{
    company_database db;
    // Added out of order on purpose; the keys sort as BA.LSE, BA.NYS, VOD.LSE, ZZZ.LSE.
    db.add_company(std::make_unique<company>(info.get(), "VOD", "LSE"));
    db.add_company(std::make_unique<company>(info.get(), "BA", "NYS"));
    db.add_company(std::make_unique<company>(info.get(), "BA", "LSE"));
    db.add_company(std::make_unique<company>(info.get(), "ZZZ", "LSE"));

    plain_string_grid grid;
    EXPECT_EQ(db.fill_grid(grid), 0);
    // The grid starts without a size and is sized by the call: one heading row and four companies.
    ASSERT_EQ(grid.row_count(), 5);
    ASSERT_EQ(grid.column_count(), 6);
    const list expected[] = {
        {"Symbol", "Market", "Subgroup", "Name", "Last Price", "Last Update"},
        {"BA", "LSE", "FTSE_100", "BAE Systems", "", ""},
        {"BA", "NYS", "DOW_JONES", "Boeing", "", ""},
        {"VOD", "LSE", "FTSE_100", "Vodafone", "", ""},
        {"ZZZ", "LSE", "", "", "", ""},  // not in the share list: empty cells
    };
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(grid.cell(column, row), expected[row][static_cast<std::size_t>(column)])
                << row << "," << column;
}

TEST_F(CompanyDatabase, FillsTheGridInAGivenOrderLeavingUnknownKeysAlone)
{
    company_database db;
    db.add_company(std::make_unique<company>(info.get(), "VOD", "LSE"));
    db.add_company(std::make_unique<company>(info.get(), "BA", "NYS"));

    plain_string_grid grid;
    grid.set_column_count(6);
    grid.set_row_count(4);
    // Marks the row that the unknown key will fall on. The key at index i belongs to row i + 1, so
    // NOPE.LSE, at index 1, meets row 2.
    for (int column = 0; column < 6; ++column)
        grid.set_cell(column, 2, "old");
    db.fill_grid_with(grid, {"BA.NYS", "NOPE.LSE", "VOD.LSE"});

    ASSERT_EQ(grid.row_count(), 4);
    EXPECT_EQ(grid.cell(0, 0), "Symbol");
    EXPECT_EQ(grid.cell(3, 1), "Boeing");
    EXPECT_EQ(grid.cell(0, 2), "old");
    EXPECT_EQ(grid.cell(5, 2), "old");
    EXPECT_EQ(grid.cell(0, 3), "VOD");
    // Looking up an unknown key must not create an entry for it.
    EXPECT_EQ(db.size(), 2u);
}

TEST_F(CompanyDatabase, EmptyDatabase)
{
    company_database db;
    plain_string_grid grid;
    db.fill_grid(grid);
    EXPECT_EQ(grid.row_count(), 1);
    EXPECT_EQ(grid.cell(5, 0), "Last Update");
    EXPECT_TRUE(db.get_sorted_keys("Market", true, market_region::uk).empty());
}

TEST_F(CompanyDatabase, SortsByEachColumn)
{
    struct row {
        std::string region, column;
        list ascending;
    };
    // Plain character order of the keys. The caret comes after the capital letters, which puts
    // ^FTSE last.
    const list by_symbol{"AAPL.NAS", "ABI.BRU",  "AIR.PAR",   "ALV.FRA",   "ASML.AEX",
                         "BA.LSE",   "BA.NYS",   "BP.LSE",    "BP.NYS",    "ENEL.MIL",
                         "FEVR.LSE", "GRG.LSE",  "IBM.NYS",   "NOKIA.HEL", "SAN.MAD",
                         "SAN.PAR",  "SAP.GER",  "VOD.LSE",   "^FTSE.LSE"};
    // The UK ranking of markets runs LSE, NYS, NAS, GER, FRA, PAR, AEX, MAD, MIL, and shares of
    // one market follow by symbol. BRU and HEL have no rank, so ABI and NOKIA close the list.
    const list uk_markets{"BA.LSE",   "BP.LSE",   "FEVR.LSE",  "GRG.LSE",  "VOD.LSE",
                          "^FTSE.LSE", "BA.NYS",  "BP.NYS",    "IBM.NYS",  "AAPL.NAS",
                          "SAP.GER",  "ALV.FRA",  "AIR.PAR",   "SAN.PAR",  "ASML.AEX",
                          "SAN.MAD",  "ENEL.MIL", "ABI.BRU",   "NOKIA.HEL"};
    const row rows[] = {
        {"UK", "Symbol", by_symbol},
        // Columns without an order of their own sort by symbol.
        {"UK", "Last Price", by_symbol},
        {"UK", "", by_symbol},
        // Names without regard to case ("ASML" after "Apple", "BP" after "Boeing"); equal
        // names in key order.
        {"UK", "Name", {"ABI.BRU", "AIR.PAR", "ALV.FRA", "AAPL.NAS", "ASML.AEX", "BA.LSE",
                        "BA.NYS", "BP.LSE", "BP.NYS", "ENEL.MIL", "FEVR.LSE", "^FTSE.LSE",
                        "GRG.LSE", "IBM.NYS", "NOKIA.HEL", "SAN.PAR", "SAN.MAD", "SAP.GER",
                        "VOD.LSE"}},
        // Markets no ranking knows (BRU, HEL) come last, by symbol.
        {"US", "Market", {"BA.NYS", "BP.NYS", "IBM.NYS", "AAPL.NAS", "BA.LSE", "BP.LSE",
                          "FEVR.LSE", "GRG.LSE", "VOD.LSE", "^FTSE.LSE", "SAP.GER", "ALV.FRA",
                          "AIR.PAR", "SAN.PAR", "ASML.AEX", "SAN.MAD", "ENEL.MIL", "ABI.BRU",
                          "NOKIA.HEL"}},
        {"UK", "Market", uk_markets},
        // Any other region text is the UK's.
        {"uk", "Market", uk_markets},
        {"", "Market", uk_markets},
        // An unranked subgroup (INDEX) comes last; equal symbols in one subgroup in key order.
        {"EU", "Subgroup", {"ABI.BRU", "AIR.PAR", "ALV.FRA", "ASML.AEX", "ENEL.MIL",
                            "NOKIA.HEL", "SAN.MAD", "SAN.PAR", "SAP.GER", "BA.NYS", "BP.NYS",
                            "IBM.NYS", "AAPL.NAS", "BA.LSE", "BP.LSE", "VOD.LSE", "GRG.LSE",
                            "FEVR.LSE", "^FTSE.LSE"}},
        {"UK", "Subgroup", {"BA.LSE", "BP.LSE", "VOD.LSE", "BA.NYS", "BP.NYS", "IBM.NYS",
                            "AAPL.NAS", "ABI.BRU", "AIR.PAR", "ALV.FRA", "ASML.AEX",
                            "ENEL.MIL", "NOKIA.HEL", "SAN.MAD", "SAN.PAR", "GRG.LSE",
                            "SAP.GER", "FEVR.LSE", "^FTSE.LSE"}},
    };
    // Filled once for all the rows: sorting returns a list of keys, and each row has to come out
    // right whatever sorts ran before it.
    fill_database();
    for (const auto& r : rows) {
        SCOPED_TRACE("region '" + r.region + "' column '" + r.column + "'");
        const market_region region = parse_market_region(r.region);
        EXPECT_THAT(database->get_sorted_keys(r.column, true, region),
                    ElementsAreArray(r.ascending));
        // Descending is the exact reverse, ties included.
        const list descending(r.ascending.rbegin(), r.ascending.rend());
        // For example, the two companies named BP come as BP.LSE, BP.NYS going up and as BP.NYS,
        // BP.LSE going down. A sort that merely swapped its comparison on names would leave them
        // in the first order.
        EXPECT_THAT(database->get_sorted_keys(r.column, false, region),
                    ElementsAreArray(descending));
    }
}

// The grid filled straight from the sorted companies is the grid the sorted keys give, row
// for row, whatever the grid held before.
TEST_F(CompanyDatabase, FillsTheGridSortedAsTheSortedKeysDo)
{
    // Copies a grid into nested lists, so that one comparison covers the number of rows, the
    // number of columns and every cell.
    const auto cells = [](const plain_string_grid& grid) {
        std::vector<list> rows;
        for (int row = 0; row < grid.row_count(); ++row) {
            // The reference stays good until the next emplace_back, which happens after this row
            // is complete.
            list& cells_of_row = rows.emplace_back();
            for (int column = 0; column < grid.column_count(); ++column)
                cells_of_row.push_back(grid.cell(column, row));
        }
        return rows;
    };
    // Being const, it also shows that filling a sorted grid needs no change to the database. With
    // no companies the heading row is still written.
    const company_database empty;
    plain_string_grid from_empty;
    empty.fill_grid_sorted(from_empty, "Market", true, market_region::uk);
    EXPECT_EQ(from_empty.row_count(), 1);
    EXPECT_EQ(from_empty.cell(0, 0), "Symbol");

    fill_database();
    for (const market_region region : {market_region::uk, market_region::us, market_region::eu}) {
        for (const char* column : {"Symbol", "Market", "Subgroup", "Name", "Last Price"}) {
            for (const bool ascending : {true, false}) {
                SCOPED_TRACE(std::string(market_region_code(region)) + " " + column +
                             (ascending ? " up" : " down"));
                plain_string_grid by_keys;
                database->fill_grid_with(by_keys,
                                         database->get_sorted_keys(column, ascending, region));
                // Starts larger than needed and with a leftover in a price cell. To match the
                // fresh grid it has to shrink to the heading and nineteen companies, drop the two
                // extra columns and blank the old price.
                plain_string_grid sorted;
                sorted.set_column_count(8);
                sorted.set_row_count(40);
                sorted.set_cell(4, 3, "old price");
                database->fill_grid_sorted(sorted, column, ascending, region);
                EXPECT_EQ(cells(sorted), cells(by_keys));
            }
        }
    }
}

TEST_F(CompanyDatabase, SortingManyUnrankedCompaniesIsWellDefined)
{
    // Enough equal ranks to make an ordering that is not strict misbehave.
    company_database db;
    // 7919 and 300 share no factor, so the products modulo 300 visit 0 to 299 once each, in
    // scattered order: i = 1 gives S1119. Even i go to LSE and odd i to XXX, 150 each. Starting at
    // 1000 keeps all numbers four digits long, so text order is number order.
    for (int i = 0; i < 300; ++i)
        db.add_company(std::make_unique<company>(
            info.get(), "S" + std::to_string(1000 + (i * 7919) % 300), i % 2 ? "XXX" : "LSE"));
    const list keys = db.get_sorted_keys("Market", true, market_region::uk);
    ASSERT_EQ(keys.size(), 300u);
    // LSE is ranked and XXX is not, so the first half must be LSE throughout. Inside each half the
    // market is the same, which makes sorted keys the same thing as sorted symbols.
    for (std::size_t i = 0; i < 150; ++i)
        EXPECT_NE(keys[i].find(".LSE"), std::string::npos) << keys[i];
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.begin() + 150));
    EXPECT_TRUE(std::is_sorted(keys.begin() + 150, keys.end()));
}

TEST_F(CompanyDatabase, DestructionLogsEachCompanyInKeyOrderThenItself)
{
    auto db = std::make_unique<company_database>();
    db->add_company(std::make_unique<company>(info.get(), "VOD", "LSE"));
    db->add_company(std::make_unique<company>(info.get(), "BA", "NYS"));
    db->add_company(std::make_unique<company>(info.get(), "BA", "LSE"));
    // Taken after the adds, so that the difference of four covers destruction alone: three
    // companies and the database's own closing line.
    const std::size_t before = activity_lines().size();
    db.reset();
    const auto messages = log_messages(activity_lines());
    ASSERT_EQ(messages.size(), before + 4);
    EXPECT_THAT(list(messages.end() - 4, messages.end()),
                ElementsAre("Company Destroyed : BA LSE", "Company Destroyed : BA NYS",
                            "Company Destroyed : VOD LSE", "Companies Database : Destroyed OK"));
}

} // namespace
