/*
 * Checks the set of files that makes up one instrument in the archive: the exact text of its
 * .t_ent, .eod, .cpy and .info files, the folder they land in, and what a second creation may
 * change. Two entry points are driven: create_traded_entity_archive_files gets no name and finds
 * the subgroup by itself, while create_equity_archive_files is handed both. The tests call one of
 * them on the fixture's archive() and then read the results from the disk, so the return value and
 * the stored bytes are checked separately. Refused identities are checked by counting what lies
 * below the install root before and after.
 */
#include "archive_upkeep/instrument_files.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "platform/folders.h"

namespace {

using archive_test::archive_fixture;
using test_support::read_bytes;
using test_support::write_bytes;

class InstrumentFiles : public archive_fixture {
protected:
    // The path is put together here from its parts and not asked of the code under test, so a set
    // made in another folder shows up as a failed comparison. The closing slash lets callers
    // append a file name directly.
    std::string folder_of(const std::string& symbol, const std::string& market,
                          const std::string& subgroup) const
    {
        return install.install_dir() + "/data_archive/" + market + "/" + subgroup + "/" + symbol +
               "/";
    }
};

// The block of unfilled fields in a new .cpy file, the same for every share. Each field gives one
// line with a single blank between its tags, as in "<sector> </sector>".
std::string empty_company_fields()
{
    std::string text;
    // Order and spelling count, because the result becomes part of a whole-file comparison: a
    // field added, renamed or moved in the template needs the same change here.
    for (const char* field :
         {"sector", "main_products", "base_country", "other_countries", "sales", "order_book",
          "inventory", "taxes_paid", "govt_subsidy", "nett_profit_after_tax", "assets_tangible",
          "assets_intangible", "total_liabilities", "exceptional_items", "auditors_employed",
          "consultants_are_auditors", "lawsuits", "newsfile", "derivatives",
          "main_shareholders", "subsidiaries", "rivals", "alliances", "lobbyists",
          "cross_employment", "donations", "ceo", "ceo_salary", "chairman", "chairman_salary",
          "directors", "director_dealings", "director_share_options", "managers", "workers",
          "strikes", "spending", "charitable_donations", "ethical_index", "green_index",
          "defence_links", "tobacco_links", "patent_piracy", "repression_links",
          "union_bashing", "eco_damage", "genetic_links", "child_labour", "animal_cruelty",
          "abuse_of_MAI"})
        text += std::string("<") + field + "> </" + field + ">\n";
    return text;
}

TEST_F(InstrumentFiles, SingleStockSetFromTheShareList)
{
    // Neither the name nor the subgroup is passed in; "Abc Holdings" and FTSE_100 in the expected
    // files have to come from the share's row in the list.
    ASSERT_TRUE(
        create_traded_entity_archive_files(archive(), "ABC", "LSE", "Makes things.\nSells them."));
    const std::string folder = folder_of("ABC", "LSE", "FTSE_100");
    EXPECT_EQ(read_bytes(folder + "ABC.t_ent"),
              "<traded_entity>\n"
              "<type> EQUITY </type>\n"
              "<symbol> ABC </symbol>\n"
              "<market> LSE </market>\n"
              "<market_subgroup> FTSE_100 </market_subgroup>\n"
              "<setup_info> ABC.info </setup_info>\n"
              "<price_data>\n"
              "<end_of_day> ABC.eod </end_of_day>\n"
              "<intra_day> ABC_*.intra </intra_day>\n"
              "</price_data>\n"
              "<news_files> ABC_*.news </news_files>\n"
              "<cpy_report> ABC_*.report </cpy_report>\n"
              "<cpy_info> ABC.cpy </cpy_info>\n"
              "</traded_entity>\n");
    // A new end-of-day file is these four header lines and no rows; day rows go below the closing
    // tag.
    EXPECT_EQ(read_bytes(folder + "ABC.eod"),
              "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</end_of_day>\n");
    EXPECT_EQ(read_bytes(folder + "ABC.cpy"),
              "<cpy>\n<name> Abc Holdings </name>\n<symbol> ABC </symbol>\n"
              "<market> LSE </market>\n<market_subgroup> FTSE_100 </market_subgroup>\n" +
                  empty_company_fields() + "</cpy>\n");
    // This file ends at its closing tag without a line end, unlike the other three. The line break
    // inside the information text is stored as it was given.
    EXPECT_EQ(read_bytes(folder + "ABC.info"),
              "<t_ent_info>\n<name> Abc Holdings </name>\n<symbol> ABC </symbol>\n"
              "<market> LSE </market>\n<market_subgroup> FTSE_100 </market_subgroup>\n"
              "<basic_info> Makes things.\nSells them. </basic_info>\n</t_ent_info>");
}

TEST_F(InstrumentFiles, MultipleStockSetIndentsItsIdentityLines)
{
    ASSERT_TRUE(create_equity_archive_files(archive(), "NEW", "NYS", "DOW_JONES", "New Corp"));
    const std::string folder = folder_of("NEW", "NYS", "DOW_JONES");
    // The five lines from type to setup_info begin with a blank here, and the lines from
    // price_data on do not. The single-stock set has no such blanks, so the two layouts can't
    // share one expected text.
    EXPECT_EQ(read_bytes(folder + "NEW.t_ent"),
              "<traded_entity>\n"
              " <type> EQUITY </type>\n"
              " <symbol> NEW </symbol>\n"
              " <market> NYS </market>\n"
              " <market_subgroup> DOW_JONES </market_subgroup>\n"
              " <setup_info> NEW.info </setup_info>\n"
              "<price_data>\n"
              "<end_of_day> NEW.eod </end_of_day>\n"
              "<intra_day> NEW_*.intra </intra_day>\n"
              "</price_data>\n"
              "<news_files> NEW_*.news </news_files>\n"
              "<cpy_report> NEW_*.report </cpy_report>\n"
              "<cpy_info> NEW.cpy </cpy_info>\n"
              "</traded_entity>\n");
    // The blank stands before symbol and market in this file too, but not in the .cpy and .info
    // files below.
    EXPECT_EQ(read_bytes(folder + "NEW.eod"),
              "<end_of_day>\n <symbol> NEW </symbol>\n <market> NYS </market>\n</end_of_day>\n");
    EXPECT_EQ(read_bytes(folder + "NEW.cpy"),
              "<cpy>\n<name> New Corp </name>\n<symbol> NEW </symbol>\n"
              "<market> NYS </market>\n<market_subgroup> DOW_JONES </market_subgroup>\n" +
                  empty_company_fields() + "</cpy>\n");
    // No information text is passed on this path, so the tag holds an empty text between its two
    // usual blanks, which makes two blanks in a row.
    EXPECT_EQ(read_bytes(folder + "NEW.info"),
              "<t_ent_info>\n<name> New Corp </name>\n<symbol> NEW </symbol>\n"
              "<market> NYS </market>\n<market_subgroup> DOW_JONES </market_subgroup>\n"
              "<basic_info>  </basic_info>\n</t_ent_info>");
}

TEST_F(InstrumentFiles, TypeFollowsTheSymbolThenTheMarket)
{
    struct row {
        const char* symbol;
        const char* market;
        const char* subgroup;
        const char* type;
    };
    // The symbol has to match exactly. "^FTSE" is an INDEX although its market is LIFFE, but
    // "^ftse" is not recognised and takes EQUITY from LSE. In the same way "STOXX50E" is an INDEX,
    // while "^STOXX50E" falls through to its market and becomes an OPTION, just as "OPT" does.
    const row rows[] = {
        {"^FTSE", "LIFFE", "INDICES", "INDEX"},
        {"STOXX50E", "EUR", "INDICES", "INDEX"},
        {"^STOXX50E", "LIFFE", "INDICES", "OPTION"},
        {"^ftse", "LSE", "INDICES", "EQUITY"},
        {"OPT", "LIFFE", "INDICES", "OPTION"},
    };
    for (const auto& r : rows) {
        // A failed creation ends the test, since there would be no file to read the type from. The
        // subgroup column is not passed to the call; it serves to find the folder afterwards.
        ASSERT_TRUE(create_traded_entity_archive_files(archive(), r.symbol, r.market, ""))
            << r.symbol;
        const std::string text = read_bytes(folder_of(r.symbol, r.market, r.subgroup) +
                                            r.symbol + ".t_ent");
        EXPECT_THAT(text, ::testing::HasSubstr(std::string("<type> ") + r.type + " </type>"))
            << r.symbol;
    }
}

TEST_F(InstrumentFiles, CreatingAgainKeepsThePriceHistoryAndTheFilledTemplate)
{
    ASSERT_TRUE(create_traded_entity_archive_files(archive(), "ABC", "LSE", "first"));
    const std::string folder = folder_of("ABC", "LSE", "FTSE_100");
    // The history is the header as it was really written plus one day row, so the comparison below
    // notices a lost row as well as a rewritten header.
    const std::string history = read_bytes(folder + "ABC.eod") + "39048 1 2 0.5 1.5 100 \n";
    write_bytes(folder + "ABC.eod", history);
    // This filled template lacks the symbol and market lines that a new one has, so writing the
    // template again could not go unnoticed.
    const std::string filled = "<cpy>\n<name> Abc Holdings </name>\n<sector> Tools </sector>\n</cpy>\n";
    write_bytes(folder + "ABC.cpy", filled);

    ASSERT_TRUE(create_traded_entity_archive_files(archive(), "ABC", "LSE", "second"));
    EXPECT_EQ(read_bytes(folder + "ABC.eod"), history);
    EXPECT_EQ(read_bytes(folder + "ABC.cpy"), filled);
    // The information file is the one that does follow the second call: its text changes from
    // "first" to "second" while the history and the template stay.
    EXPECT_THAT(read_bytes(folder + "ABC.info"), ::testing::HasSubstr("<basic_info> second </"));
    // The listing must match completely, so a backup or temporary file left behind by the second
    // creation fails the test.
    EXPECT_THAT(platform::list_files(folder, "*"),
                ::testing::UnorderedElementsAre("ABC.t_ent", "ABC.eod", "ABC.cpy", "ABC.info"));
}

TEST_F(InstrumentFiles, RefusesAnIdentityThatNamesNoFolderOfItsOwn)
{
    // Counts files and folders at every depth below the root, so even an empty folder left by a
    // refused call changes the number.
    const auto count_entries = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::recursive_directory_iterator(install.root()))
            ++n;
        return n;
    };
    const std::size_t before = count_entries();
    EXPECT_FALSE(create_equity_archive_files(archive(), "..", "LSE", "FTSE_100", "x"));
    // Joined to the subgroup's folder, this symbol would climb over FTSE_100, LSE and data_archive
    // and end beside the archive. The plain ".." above would end in the market's folder, and "A/B"
    // below would nest one folder in another.
    EXPECT_FALSE(create_equity_archive_files(archive(), "../../../escape", "LSE", "FTSE_100", "x"));
    EXPECT_FALSE(create_equity_archive_files(archive(), "A/B", "LSE", "FTSE_100", "x"));
    // An empty symbol would make the subgroup's own folder the share's folder, and its files would
    // have no name before the dot.
    EXPECT_FALSE(create_equity_archive_files(archive(), "", "LSE", "FTSE_100", "x"));
    // The market and the subgroup are parts of the path as well, so they are held to the same rule
    // as the symbol.
    EXPECT_FALSE(create_equity_archive_files(archive(), "ABC", "..", "FTSE_100", "x"));
    EXPECT_FALSE(create_equity_archive_files(archive(), "ABC", "LSE", "", "x"));
    // Not in the share list: no subgroup, so no folder.
    EXPECT_FALSE(create_traded_entity_archive_files(archive(), "NONE", "LSE", ""));
    // One count after all the calls is enough, as none of them may add or remove an entry.
    EXPECT_EQ(count_entries(), before);
}

} // namespace
