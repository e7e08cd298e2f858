// The start-up sequence over a temporary installation: the share list, the grid, the
// reference files, the order of the steps and the missing share list.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_services.h"
#include "app/share_list.h"
#include "app/startup.h"
#include "equity/equity.h"
#include "support/installation_fixture.h"

namespace {

using test_support::log_messages;

// Runs the start-up over files written into a temporary installation, with a recording object in
// place of the window. A test writes its files first, then calls load_share_list() for the share
// list alone or run_startup() for the whole sequence. What happened is read from three places: the
// vectors and grid of the host, the services that were filled, and the log lines. A test that
// tries several share lists makes new services for each, so shares of one round do not count in
// the next. The title row here names eleven columns, while data rows may stop after eight.
const std::string title_row =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,C8,C9,C10\n";

// Records what the start-up asks of the window, in order.
class recording_host : public startup_host {
public:
    void show_splash() override { calls.push_back("splash"); }
    // Progress and statuses have vectors of their own, so calls can be compared as a whole without
    // the many loading messages. The order between a status and a call is not recorded.
    void show_progress(double fraction) override { progress.push_back(fraction); }
    void show_status(const std::string& text) override { statuses.push_back(text); }
    void close_splash() override { calls.push_back("close splash"); }
    // Handed out by reference: the start-up fills this very grid, and the tests read its cells
    // after the run.
    string_grid& stocks_grid() override { return grid; }
    void build_web_links_menus() override { calls.push_back("menus"); }
    void share_list_missing(const std::string& path) override
    {
        calls.push_back("share list missing " + path);
    }
    void share_list_empty(const std::string& message) override
    {
        // The fixed words go into calls and the message into its own vector, because the message
        // contains a path and is searched in parts.
        calls.push_back("share list empty");
        empty_messages.push_back(message);
    }
    void create_long_lived_windows() override
    {
        calls.push_back("windows");
        // The base version runs too, after the call is recorded, so overriding the method for the
        // record does not drop the default behaviour.
        startup_host::create_long_lived_windows();
    }
    void show_startup_view(bool) override { calls.push_back("view"); }
    void load_layout(const std::string& path) override { calls.push_back("layout " + path); }
    void start_stock_initialisation(const string_matrix& rows, int days) override
    {
        // Both numbers become part of the recorded text, so one string comparison checks them. The
        // row count includes the title row: three shares give "stock init 4 rows, 3 days".
        calls.push_back("stock init " + std::to_string(rows.size()) + " rows, " +
                        std::to_string(days) + " days");
    }
    void finish_startup() override { calls.push_back("finish"); }

    std::vector<std::string> calls;
    std::vector<std::string> empty_messages;
    std::vector<double> progress;
    std::vector<std::string> statuses;
    plain_string_grid grid;
};

class StartupTest : public test_support::installation_fixture {
protected:
    void write_share_list(const std::string& csv) { load_share_list(csv); }

    // Copies the keys out while with_entities() lends the map, so the result does not depend on
    // the map afterwards. The keys keep the map's order.
    std::vector<std::string> keys()
    {
        std::vector<std::string> out;
        services.shares().with_entities([&out](const traded_entity_map& entities) {
            for (const auto& [key, entity] : entities)
                out.push_back(key);
        });
        return out;
    }
    // The key must be in the registry, since the result of find() is dereferenced at once. An
    // entity that is no equity makes the reference cast throw std::bad_cast. The reference is good
    // only while the registry keeps the share.
    const equity& share(const std::string& key)
    {
        return dynamic_cast<const equity&>(*services.shares().find(key));
    }
    // The error lines of the start-up, without those of the reference data read beside it.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> out;
        for (const auto& line : log_messages(error_lines()))
            if (line.rfind("market_info", 0) != 0)
                out.push_back(line);
        return out;
    }
    std::vector<std::string> activities() const { return log_messages(activity_lines()); }
    // Compares whole messages, not prefixes, so a caller has to give the complete text. The log is
    // read anew at each call.
    std::size_t count_activity(const std::string& line) const
    {
        const auto lines = activities();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    // Made with the fixture object, before SetUp() and before a test writes its files. The
    // services therefore have to find the share list at the time of the run.
    main_services services{context()};
    recording_host host;
};

TEST_F(StartupTest, ShareListRowsMakeCompaniesAndEquities)
{
    // The subgroup comparison is case-sensitive: FTSE_AIM is skipped, ftse_aim makes a share. Of
    // the eight data rows, AIM, the second AAA and SHORT add none, which leaves five shares.
    write_share_list(title_row +
                     "AAA,LSE,FTSE_100,UK,Aaa Plc,AAA.LSE,AAA.L,AAA.L\n"            // 8 cells
                     "BBB,LSE,FTSE_250,UK,Bbb Plc,BBB.LSE,BBB.L,BBB.L,B8\n"         // 9 cells
                     "AIM,LSE,FTSE_AIM,UK,Aim Plc,AIM.LSE,AIM.L,AIM.L\n"            // skipped
                     "low,LSE,ftse_aim,UK,Low Plc,low.LSE,LOW.L,LOW.L\n"            // created
                     "CCC,NYS,DOW_JONES,US,Ccc Inc,CCC.NYS,CCC,CCC,C8,C9,C10\n"     // 11 cells
                     "AAA,LSE,FTSE_250,UK,Second Aaa,AAA.LSE,AAA2.L,AAA2.L\n"       // duplicate
                     "SHORT,LSE,FTSE_100,UK,Short Plc,SHORT.LSE,SHORT.L\n"          // 7 cells
                     "  \"DDD\" , \"GER\" ,DAX_30,EU,Ddd AG,DDD.GER,DDD.DE,DDD.DE\n");  // quoted
    // The leading :: picks the free function; without it the fixture's member of the same name,
    // which takes only the text, would be found. The callback fills the host's vectors as a real
    // progress display would be fed.
    const auto table =
        ::load_share_list(archive(), services.shares(), install.path("stockslist.csv"),
                          [this](double f, const std::string& s) {
                              host.progress.push_back(f);
                              host.statuses.push_back(s);
                          });
    ASSERT_NE(table, nullptr);
    // The title row and all eight data rows: skipped and duplicate rows stay in the returned
    // table, although they add no share.
    EXPECT_EQ(table->size(), 9u);

    // Capitals sort before small letters, so low.LSE comes last although its row is the fourth of
    // the data.
    EXPECT_EQ(keys(), (std::vector<std::string>{"AAA.LSE", "BBB.LSE", "CCC.NYS", "DDD.GER",
                                                "low.LSE"}));
    EXPECT_EQ(share("AAA.LSE").get_name(), "Aaa Plc");  // the first row of a key stays
    EXPECT_EQ(share("AAA.LSE").get_quote_symbol(), "AAA.L");
    // Cells missing at the end of a row read as empty text: AAA has eight cells and so no ninth,
    // BBB has nine and lacks only the tenth and eleventh.
    EXPECT_EQ(share("AAA.LSE").get_ceefax_symbol(), "");
    EXPECT_EQ(share("BBB.LSE").get_ceefax_symbol(), "B8");
    EXPECT_EQ(share("BBB.LSE").get_teletext_symbol(), "");
    EXPECT_EQ(share("CCC.NYS").get_ceefax_symbol(), "C8");
    EXPECT_EQ(share("CCC.NYS").get_teletext_symbol(), "C9");
    EXPECT_EQ(share("CCC.NYS").get_videotext_symbol(), "C10");
    // The duplicate AAA row logs a company a second time, yet the count stays at five: one company
    // for each key.
    EXPECT_EQ(services.shares().companies()->size(), 5u);
    EXPECT_NE(services.shares().companies()->find_company("low.LSE"), nullptr);
    EXPECT_EQ(services.shares().companies()->find_company("AIM.LSE"), nullptr);

    // Both AAA rows log their company; the AIM and short rows log nothing.
    EXPECT_EQ(count_activity("Created Company : AAA.LSE"), 2u);
    EXPECT_EQ(count_activity("Created Company : AIM.LSE"), 0u);
    EXPECT_EQ(count_activity("Created Company : SHORT.LSE"), 0u);
    // The short row is skipped with one line naming its row (the title row is row 1).
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Share list : row 8 has 7 cells, 8 needed : skipped"}));

    // The number shown counts every data row, the skipped ones too; progress is that count
    // over the rows of the table.
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{"Stocks loaded : 0 : AAA.LSE", "Stocks loaded : 1 : BBB.LSE",
                                        "Stocks loaded : 3 : low.LSE", "Stocks loaded : 4 : CCC.NYS",
                                        "Stocks loaded : 5 : AAA.LSE",
                                        "Stocks loaded : 7 : DDD.GER"}));
    // The first share has no row before it, 0 / 9. DDD is the eighth data row, so its number is 7
    // and its progress 7 / 9; the full 1.0 is not reached by this function alone.
    EXPECT_DOUBLE_EQ(host.progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(host.progress.back(), 7.0 / 9.0);
}

TEST_F(StartupTest, EmptyAndTitleOnlyShareListsCreateNothing)
{
    for (const std::string& csv : {std::string(), title_row}) {
        write_share_list(csv);
        // New services for each text, so the empty registry is the result of this load and not of
        // an earlier one.
        main_services fresh{context()};
        const auto table =
            ::load_share_list(archive(), fresh.shares(), install.path("stockslist.csv"));
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(fresh.shares().empty());
        EXPECT_EQ(fresh.shares().companies()->size(), 0u);
    }
    // Null is the answer for a file that is not there. An empty file still gives a table, as the
    // loop shows, so callers can tell the two apart.
    EXPECT_EQ(::load_share_list(archive(), services.shares(), install.path("missing.csv")),
              nullptr);
}

TEST_F(StartupTest, RunsTheStepsInOrder)
{
    // One share from each of three exchanges, so the grid and the stock initialisation have four
    // rows with the title.
    write_share_list(title_row +
                     "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n"
                     "SAP,GER,DAX_30,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
                     "AAPL,NAS,NAS_100,US,Apple Inc,AAPL.NAS,AAPL,AAPL\n");
    install.write_file("aux_datasource.info",
                       "<data_download><base_url>https://h.example/</base_url></data_download>");
    install.write_file("price_hint.info", "<price_hint><identifier> a </identifier></price_hint>"
                                          "<price_hint><identifier> b </identifier></price_hint>");
    install.write_file("velmora.setup",
                       " <region> UK </region>\n <news_source_links>\n BBC https://www.bbc.co.uk/news\n"
                       " </news_source_links>\n");
    install.write_file("default.layout", "layout\n");
    // The scale file is copied from the source tree's default installation, so this test needs
    // VELMORA_SOURCE_DIR to point at a complete tree.
    install.write_file("data_archive/velmora.mfi_scale",
                       test_support::read_bytes(std::string(VELMORA_SOURCE_DIR) +
                                                "/default_install/data_archive/velmora.mfi_scale"));
    install.write_file("data_archive/all_concept.list", "interest rates\nprofit warning\n");
    install.write_file("data_archive/all_name.list", "Vodafone\n");

    const startup_outcome outcome = run_startup(services, host);
    EXPECT_FALSE(outcome.share_list_missing);
    EXPECT_EQ(outcome.rows, 4);

    // The whole list is compared, so an added, lost or moved step fails here. The splash closes
    // before the windows are made, the layout is applied after the view is shown, and the stock
    // initialisation starts only then.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"splash", "menus", "close splash", "windows", "view",
                                        "layout " + install.path("default.layout"),
                                        "stock init 4 rows, 3 days", "finish"}));
    EXPECT_EQ(host.statuses.front(), "Initializing : Loading Stocks");
    // Only the first and the last three statuses are checked; the messages for each share lie
    // between them and are covered by the test of the rows.
    EXPECT_EQ(std::vector<std::string>(host.statuses.end() - 3, host.statuses.end()),
              (std::vector<std::string>{"Auxiliary Datasources : Loaded", "Price Hints : Loaded",
                                        "Loaded Menus"}));
    EXPECT_DOUBLE_EQ(host.progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(host.progress.back(), 1.0);

    // The grid: the title row, then the companies by exchange rank of the region.
    ASSERT_EQ(host.grid.row_count(), 4);
    // cell() takes the column first and the row second: (3, 1) is the name column of the first
    // share, under the title row 0.
    EXPECT_EQ(host.grid.cell(0, 0), "Symbol");
    EXPECT_EQ(host.grid.cell(0, 1), "VOD");
    EXPECT_EQ(host.grid.cell(3, 1), "Vodafone");
    EXPECT_TRUE(services.run().grid_sort_ascending());

    EXPECT_EQ(services.lists().endpoints().historical_downloaders.size(), 1u);
    ASSERT_EQ(services.lists().price_hints().size(), 2u);
    // The file has spaces around the identifier, " b "; they are trimmed when the hint is read.
    EXPECT_EQ(services.lists().price_hints()[1].identifier, "b");
    ASSERT_EQ(services.lists().links().news_source_links.size(), 1u);
    // The link's name is the text before the address. The space in front of it is dropped, the one
    // between name and address stays, hence "BBC ".
    EXPECT_EQ(services.lists().links().news_source_links[0],
              (web_link{"BBC ", "https://www.bbc.co.uk/news"}));
    ASSERT_NE(services.news().event_model(), nullptr);
    EXPECT_FALSE(services.news().event_model()->get_event_types().empty());
    // One line of the file is one term, so "interest rates" stays together as a single key; each
    // term maps to 1.
    EXPECT_EQ(services.news().concepts().concept_map,
              (term_map{{"interest rates", 1}, {"profit warning", 1}}));
    EXPECT_EQ(services.news().concepts().proper_name_map, (term_map{{"Vodafone", 1}}));

    // Steps whose windows are not built yet are skipped and said so; the first line is the start.
    const auto lines = activities();
    EXPECT_EQ(lines.front(), "Velmora : Starting");
    EXPECT_EQ(count_activity("Velmora : Starting : Data Capture, Task Processor and Market "
                             "Summary windows not available yet : skipped"),
              1u);
    EXPECT_EQ(count_activity("Velmora : Starting : portfolio window not available yet : skipped"),
              1u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(StartupTest, MissingReferenceFilesLeaveTheirListsEmpty)
{
    // A title row alone is enough to get past the check for the share list, so the run goes on to
    // the reference files, none of which has been written.
    write_share_list(title_row);
    const startup_outcome outcome = run_startup(services, host);
    EXPECT_FALSE(outcome.share_list_missing);
    EXPECT_TRUE(services.lists().price_hints().empty());
    EXPECT_TRUE(services.lists().endpoints().search_engines.empty());
    EXPECT_TRUE(services.lists().links().broker_info_links.empty());
    EXPECT_EQ(host.grid.row_count(), 1);  // the title row only
    // The event model is null here, not an empty object, so code that uses it has to test the
    // pointer. The lists and the concept map exist and are merely empty.
    EXPECT_EQ(services.news().event_model(), nullptr);
    EXPECT_TRUE(services.news().concepts().concept_map.empty());
    // No layout file: none applied.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "stock init 1 rows, 3 days"), 1);
    // The recorded call would carry a path after the word, so the prefix is tested. load_layout()
    // must not be called at all, not even with a path to nothing.
    for (const auto& call : host.calls)
        EXPECT_NE(call.rfind("layout", 0), 0u) << call;
}

// A share list that gives no share starts the program all the same, but not in silence: the
// user is told which file and why, and the error log keeps the same words.
TEST_F(StartupTest, AShareListWithoutSharesIsToldAndTheStartGoesOn)
{
    const std::string path = install.install_dir() + "/stockslist.csv";
    // The third list fails in two ways: one row has five cells where eight are needed, the other
    // belongs to FTSE_AIM. Both count in "its 2 rows"; the title row does not.
    const struct {
        std::string csv;
        std::string why;
    } cases[] = {
        {"", "it is empty"},
        {title_row, "it holds only its title row"},
        {title_row + "SHORT,LSE,FTSE_100,UK,Short Plc\n" +
             "AIM,LSE,FTSE_AIM,UK,Aim Plc,AIM.LSE,AIM.L,AIM.L\n",
         "none of its 2 rows gave a share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        write_share_list(c.csv);
        rebuild_settings();
        // Services and window are new in each round, so exactly one message is expected every
        // time.
        main_services fresh{context()};
        recording_host window;
        const startup_outcome outcome = run_startup(fresh, window);
        EXPECT_FALSE(outcome.share_list_missing);
        // The two flags are separate: a list that was read but gave no share sets this one and
        // leaves share_list_missing false.
        EXPECT_TRUE(outcome.share_list_empty);
        ASSERT_EQ(window.empty_messages.size(), 1u);
        const std::string& message = window.empty_messages[0];
        // Searched for as a part, because the message goes on after the reason with what was done
        // about the file.
        EXPECT_NE(message.find("No shares were loaded from the share list " + path + ": " +
                               c.why),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("left the file as it is"), std::string::npos) << message;
        // The rest of the start-up runs: the windows and threads come up over an empty grid.
        EXPECT_EQ(window.calls.back(), "finish");
        EXPECT_NE(std::find(window.calls.begin(), window.calls.end(), "windows"),
                  window.calls.end());
        // The third case also logs its short row, so the summary is looked for in the last line
        // and not as the only one.
        const auto lines = errors();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("Velmora : Starting : No shares were loaded from the "
                                     "share list " + path + ": " + c.why, 0),
                  0u)
            << lines.back();
        // The log entry must stay on one line, as the log is read back line by line.
        EXPECT_EQ(lines.back().find('\n'), std::string::npos);
    }

    // A list with shares says nothing of the kind.
    write_share_list(title_row + "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n");
    // The rounds above logged errors, and the check below expects none, so the settings are
    // rebuilt before this run.
    rebuild_settings();
    const startup_outcome outcome = run_startup(services, host);
    EXPECT_FALSE(outcome.share_list_empty);
    EXPECT_TRUE(host.empty_messages.empty());
    EXPECT_TRUE(errors().empty());
}

// No share list is written here. The menus, which follow the splash in a full run, are absent from
// the calls: the list is checked before them. The splash is closed before the missing file is
// reported.
TEST_F(StartupTest, MissingShareListStopsBeforeAnyWindowOrThread)
{
    const startup_outcome outcome = run_startup(services, host);
    EXPECT_TRUE(outcome.share_list_missing);
    const std::string path = install.install_dir() + "/stockslist.csv";
    EXPECT_EQ(host.calls, (std::vector<std::string>{"splash", "close splash",
                                                    "share list missing " + path}));
    // The error log must hold this line alone, so the sequence may not go on to later steps that
    // would log errors of their own.
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Velmora : Starting : cannot read the share list " + path}));
    EXPECT_TRUE(services.shares().empty());
}

} // namespace
