// New instruments from the Create Single Stock window's inputs and from symbol lists.
#include "archive_upkeep/stock_creation.h"

#include <gtest/gtest.h>
#include <QStringEncoder>

#include <csignal>
#include <filesystem>
#include <map>

#include <sys/resource.h>

#include "archive_fixture.h"
#include "text/tagged_text.h"
#include "text/text_tables.h"

namespace {

using archive_test::archive_fixture;
using test_support::read_bytes;
using test_support::write_bytes;

// Newest day first, as such downloads often come, with a seventh column. The tests expect the rows
// in the opposite order, with 27-Nov-06 as day 39048.
const std::string csv_history_rows =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "28-Nov-06,12,13,11,12.5,2000,12.5\n"
    "27-Nov-06,10,11,9,10.5,1000,10.5\n";

// While it lives no file of the process grows beyond `bytes`: a write past it fails with "File
// too large", whoever runs the test (SIGXFSZ is ignored meanwhile).
class file_size_limit {
public:
    // The signal is ignored before the limit is lowered; the other way round, a write in between
    // could end the process. The old limit and handler are kept for the destructor.
    explicit file_size_limit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Just the soft limit is lowered. The hard limit stays as it was, so an ordinary process
        // may raise the soft one again afterwards.
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Undone in the reverse order: SIGXFSZ stays ignored until the old limit is back.
    ~file_size_limit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // A copy would restore the old limit a second time, perhaps while another guard still needs
    // its own.
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

class StockCreation : public archive_fixture {
protected:
    // Runs the window's creation with replace_existing left at its default. The market comes last
    // here, though it stands before the panes in the input, so that most tests can leave it out.
    // An empty pane means that the temporary folder is looked at.
    single_stock_result create(const std::string& symbol, const std::string& info_pane = "",
                               const std::string& eod_pane = "", const std::string& market = "LSE")
    {
        return create_single_stock(
            {install.install_dir(), symbol, market, info_pane, eod_pane, info.get()});
    }
    // Fits shares listed on LSE under FTSE_100; a test of another market or subgroup has to spell
    // out its own path.
    std::string folder(const std::string& symbol = "ABC") const
    {
        return install.path("data_archive/LSE/FTSE_100/" + symbol + "/");
    }
    // Reads the stored rows back as fields. No file and a file without rows both give an empty
    // result, so tests that expect no rows also check that the share was created.
    std::vector<std::vector<std::string>> eod_rows(const std::string& symbol = "ABC") const
    {
        std::vector<std::vector<std::string>> rows;
        const auto table = read_string_matrix(folder(symbol) + symbol + ".eod");
        // Starts at the fifth line, because the header of a new file takes up four. With a shorter
        // header this would skip day rows, which is why the test of such files compares raw text.
        for (std::size_t r = 4; table && r < table->size(); ++r)
            rows.push_back((*table)[r]);
        return rows;
    }
    // Gives the text between the tags without the blanks that the file puts around it.
    std::string basic_info(const std::string& symbol = "ABC") const
    {
        return tagged_value(read_bytes(folder(symbol) + symbol + ".info"), "basic_info");
    }
    // The name must be the symbol plus .info or .ohlc, since that is how creation finds the file
    // that stands in for an empty pane.
    void write_temp(const std::string& name, const std::string& content)
    {
        install.write_file("data_archive/temp/" + name, content);
    }
};

TEST_F(StockCreation, EndOfDayRowsComeFromACsvHistoryOrFromRowsAfterAHeader)
{
    // The CSV rows come out oldest first, with dates turned into day numbers and the seventh
    // column kept. Plain rows keep their order and lose the blank line, and a header is dropped up
    // to and including the line that closes it.
    const std::pair<std::string, string_matrix> cases[] = {
        {csv_history_rows, {{"39048", "10", "11", "9", "10.5", "1000", "10.5"},
                       {"39049", "12", "13", "11", "12.5", "2000", "12.5"}}},
        {"39048 1 2 0.5 1.5 100\n\n39049 2 3 1 2 200\n",
         {{"39048", "1", "2", "0.5", "1.5", "100"}, {"39049", "2", "3", "1", "2", "200"}}},
        {"<header>\n<source> test </source>\n</header>\n39050 1 1 1 1 1\n",
         {{"39050", "1", "1", "1", "1", "1"}}},
        // Without its line end the closing tag begins no rows: the whole text is rows.
        {"<header> </header>", {{"<header>", "</header>"}}},
        {"", {}},
    };
    for (const auto& [text, rows] : cases)
        EXPECT_EQ(eod_rows_from_text(text), rows) << text;
}

// Rows added to an end-of-day file that kept fewer than four header lines, or none: the
// file's first day row is a row, not a header line, and stays.
TEST_F(StockCreation, AddedRowsKeepTheFirstRowWhateverIsLeftOfTheHeader)
{
    const std::string eod = share_folder() + "ABC.eod";
    const std::string header = "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n"
                               "</end_of_day>\n";
    struct stored {
        std::string file;
        std::string header_after;
    };
    // A lone closing tag counts as the header and is kept, gaining the blank that rewritten lines
    // end with. Without any header line the full four are put in front. A byte order mark before
    // the first row must neither hide that row nor survive into the new file.
    const stored files[] = {{"</end_of_day>\n39047 1 1 1 1 1 \n", "</end_of_day> \n"},
                            {"39047 1 1 1 1 1 \n", header},
                            {"\xEF\xBB\xBF" "39047 1 1 1 1 1 \n", header}};
    for (const stored& f : files) {
        SCOPED_TRACE(f.file);
        write_bytes(eod, f.file);
        // Day 39048 is later than the stored 39047, so the right result has both rows in that
        // order, whatever the header was.
        ASSERT_TRUE(add_eod_rows(archive(), "ABC", "LSE", {{"39048", "2", "2", "2", "2", "20"}}));
        EXPECT_EQ(read_bytes(eod), f.header_after + "39047 1 1 1 1 1 \n39048 2 2 2 2 20 \n");
    }
}

TEST_F(StockCreation, PanesWinOverTheTemporaryFiles)
{
    // The file's text and its day 39040 differ from what the panes hold, so the checks can tell
    // which source was used.
    write_temp("ABC.info", "<t_ent_info>\n<precis>\n  From the file \n</precis>\n</t_ent_info>\n");
    write_temp("ABC.ohlc", "39040 5 5 5 5 5\n");

    single_stock_result r = create("ABC", "Typed in the pane", "39048 1 2 0.5 1.5 100\n");
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(basic_info(), "Typed in the pane");
    EXPECT_EQ(eod_rows(), (string_matrix{{"39048", "1", "2", "0.5", "1.5", "100"}}));

    // Empty panes: the files of the temporary folder.
    write_temp("XYZ.info", "<precis> From the file </precis>");
    // The header lines must not be counted as rows here either, just as in a pane.
    write_temp("XYZ.ohlc", "<header>\n</header>\n39040 5 5 5 5 5\n");
    r = create("XYZ");
    EXPECT_TRUE(r.created);
    EXPECT_EQ(basic_info("XYZ"), "From the file");
    EXPECT_EQ(eod_rows("XYZ"), (string_matrix{{"39040", "5", "5", "5", "5", "5"}}));
}

// The temporary files are outside files: one in UTF-16 or in UTF-8 is read as program text.
TEST_F(StockCreation, TemporaryFilesAreReadAsProgramText)
{
    // Turns UTF-8 text into UTF-16, low byte first, with a byte order mark in front by which a
    // reader can tell the encoding.
    const auto utf16 = [](const char* utf8) {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    write_temp("ABC.info", utf16("<precis> Soci\u00E9t\u00E9 G\u00E9n\u00E9rale </precis>\r\n"));
    // The Windows line ends must go as well; a carriage return left on a line would become part of
    // its last field.
    write_temp("ABC.ohlc", utf16("39040 5 5 5 5 5\r\n39041 6 6 6 6 6\r\n"));
    EXPECT_TRUE(create("ABC").created);
    // Program text has one byte for each character, so the é that took two bytes in UTF-16 is the
    // single byte E9.
    EXPECT_EQ(basic_info(), "Soci\xE9t\xE9 G\xE9n\xE9rale");
    EXPECT_EQ(eod_rows(), (string_matrix{{"39040", "5", "5", "5", "5", "5"},
                                         {"39041", "6", "6", "6", "6", "6"}}));
    // The literal is split before the d because d is a hex digit and would otherwise be read as
    // part of the escape. Of the letters, ó has a byte of its own, F3, while Ł and ź do not and
    // become a plain L and z.
    write_temp("XYZ.info", "<precis> \xC5\x81\xC3\xB3" "d\xC5\xBA </precis>");
    EXPECT_TRUE(create("XYZ").created);
    EXPECT_EQ(basic_info("XYZ"), "L\xF3" "dz");
}

TEST_F(StockCreation, AnInfoFileWithoutPrecisGivesNoBasicInformation)
{
    // Other tags in the file are no substitute for precis. The share is still created, with empty
    // information, and with no .ohlc file there are no rows either.
    write_temp("ABC.info", "<t_ent_info> <name> Abc </name> </t_ent_info>");
    const single_stock_result r = create("ABC");
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.basic_info, "");
    EXPECT_TRUE(eod_rows().empty());
}

TEST_F(StockCreation, AShareAlreadyKeptIsLeftAsItWasUnlessReplacing)
{
    ASSERT_TRUE(create("ABC", "DEMO DATA", "39048 10 10 10 10 10\n").created);
    // Maps each path to its content, so that a file added, removed or changed would make the two
    // maps differ.
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        before[entry.path().string()] = read_bytes(entry.path().string());
    ASSERT_EQ(before.size(), 4u);

    // The information pane is empty and the row has a new date, so a creation that went ahead
    // would change both the .info and the .eod file.
    const single_stock_result r = create("ABC", "", "39049 20 20 20 20 20\n");
    EXPECT_FALSE(r.created);
    EXPECT_TRUE(r.already_kept);
    EXPECT_NE(r.message.find("The files of ABC (LSE) are already in " + folder()),
              std::string::npos)
        << r.message;
    // The message has to suit a yes or no question, as it tells the user what answering No does.
    EXPECT_NE(r.message.find("No leaves every file as it was"), std::string::npos);
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        after[entry.path().string()] = read_bytes(entry.path().string());
    EXPECT_EQ(after, before);

    // An information file alone is enough to count the share as kept.
    std::filesystem::remove(folder() + "ABC.t_ent");
    EXPECT_TRUE(create("ABC").already_kept);
    std::filesystem::remove(folder() + "ABC.info");
    // Now the other way round: the .info file is gone and a .t_ent file is back, which also makes
    // the share count as kept.
    install.write_file("data_archive/LSE/FTSE_100/ABC/ABC.t_ent", "<traded_entity>\n");
    EXPECT_TRUE(create("ABC").already_kept);
}

TEST_F(StockCreation, ReplacingAnInstrumentNeverOverwritesItsRows)
{
    ASSERT_TRUE(create("ABC", "", "39048 10 10 10 10 10\n39050 30 30 30 30 30\n").created);
    // The same dates again with other prices, and a new one between them.
    single_stock_input input{install.install_dir(), "ABC", "LSE", "",
                             "39050 99 99 99 99 99\n39049 20 20 20 20 20\n39048 77 77 77 77 77\n",
                             info.get()};
    input.replace_existing = true;
    const single_stock_result r = create_single_stock(input);
    EXPECT_TRUE(r.created);
    EXPECT_FALSE(r.already_kept);
    EXPECT_TRUE(r.rows_written);
    // The stored days 39048 and 39050 keep their prices of 10 and 30 although 77 and 99 were
    // offered. Just 39049, which the file did not have, is taken over.
    EXPECT_EQ(eod_rows(), (string_matrix{{"39048", "10", "10", "10", "10", "10"},
                                         {"39049", "20", "20", "20", "20", "20"},
                                         {"39050", "30", "30", "30", "30", "30"}}));
}

TEST_F(StockCreation, OnlyRowsTheEndOfDayFileReadsBackAreAddedAndTheOthersAreNamed)
{
    // A title line, an OHLC row without volume, a date written as text, a row cut short.
    const single_stock_result r =
        create("ABC", "", "Date Open High Low Close Volume\n39048 10 11 9 10.5\n"
                          "2006-11-28 1 2 1 2 5\n39049 12 13 11 12.5 2000\n39050 1 2\n");
    EXPECT_TRUE(r.created);
    EXPECT_TRUE(r.rows_written);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(eod_rows(), (string_matrix{{"39048", "10", "11", "9", "10.5", "-1"},
                                         {"39049", "12", "13", "11", "12.5", "2000"}}));
    EXPECT_EQ(r.message,
              "The files were created with 2 end-of-day rows; 3 lines are no end-of-day row (a "
              "day number, then open, high, low, close and volume) and were left out, the "
              "first: \"Date Open High Low Close Volume\"");

    // Nothing readable: the file keeps its header alone, and the message says why.
    const single_stock_result none = create("XYZ", "", "Date Open High Low Close\n");
    EXPECT_TRUE(none.created);
    EXPECT_FALSE(none.rows_written);
    EXPECT_TRUE(eod_rows("XYZ").empty());
    EXPECT_NE(none.message.find("no end-of-day row could be read: 1 line is no end-of-day row"),
              std::string::npos)
        << none.message;
}

TEST_F(StockCreation, ACsvHistoryInThePaneIsConverted)
{
    ASSERT_TRUE(create("ABC", "", csv_history_rows).created);
    const auto rows = eod_rows();
    ASSERT_EQ(rows.size(), 2u);
    // The last CSV line has become the first row. Field 4 is the close, after the day, open, high
    // and low, so 12.5 belongs to 28-Nov-06.
    EXPECT_EQ(rows[0][0], "39048");
    EXPECT_EQ(rows[1][4], "12.5");
}

TEST_F(StockCreation, ASymbolIsUsedAsTypedAndOneThatNamesNoFolderIsRefused)
{
    write_temp("^ftse.ohlc", "39048 1 1 1 1 1\n");
    // The lower-case symbol has a row of its own in the share list, under INDICES, and the folder
    // and file names keep its spelling. Changing its case would lead to another instrument.
    const single_stock_result lower = create("^ftse", "", "", "LSE");
    EXPECT_TRUE(lower.created);
    EXPECT_TRUE(std::filesystem::exists(install.path("data_archive/LSE/INDICES/^ftse/^ftse.eod")));

    // Both panes are filled in, so the symbol alone can be the reason for the refusal. The wording
    // is left open here; it just must not be empty.
    for (const std::string symbol : {"", "..", "a/b"}) {
        const single_stock_result r = create(symbol, "info", "39048 1 1 1 1 1\n");
        EXPECT_FALSE(r.created) << symbol;
        EXPECT_NE(r.message, "");
    }
}

TEST_F(StockCreation, AShareTheListDoesNotHoldIsNamedWithWhatToDo)
{
    struct row {
        std::string symbol;
        std::string market;
        std::string says;
    };
    // The symbol and the market must match the same row exactly: ABC exists on LSE, but neither
    // ABC on NYS nor abc on LSE does. The empty symbol is caught with a message of its own, before
    // there is anything to look up.
    const row rows[] = {
        // Not in the list at all, listed on another market, or in another letter case.
        {"NEWCO", "LSE", "the share list has no row for NEWCO on LSE"},
        {"ABC", "NYS", "the share list has no row for ABC on NYS"},
        {"abc", "LSE", "the share list has no row for abc on LSE"},
        {"", "LSE", "type the share's symbol and choose its market"},
    };
    for (const auto& r : rows) {
        const single_stock_result result = create(r.symbol, "info", "", r.market);
        EXPECT_FALSE(result.created) << r.symbol;
        EXPECT_NE(result.message.find(r.says), std::string::npos) << result.message;
        // The general advice must not be added where the message already names the exact cause.
        EXPECT_EQ(result.message.find("check the symbol and the market"), std::string::npos);
    }
    // The message has to point to both ways on: the path of the list that lacks the row, and the
    // window that takes the market and subgroup from the user's own list.
    const std::string message = create("NEWCO").message;
    EXPECT_NE(message.find(install.path("stockslist.csv")), std::string::npos) << message;
    EXPECT_NE(message.find("Multiple Stock Files Creator"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/NEWCO")));
}

// Writes that fail are named with the file and the system's reason: a size limit lets the
// small files of the set through but not the end-of-day rows; a file where the subgroup's
// folder should be keeps the set from being made at all.
TEST_F(StockCreation, FilesThatCannotBeWrittenAreNamedWithTheSystemsReason)
{
    // Each line is 24 bytes, so 300 of them make 7200, well beyond the 4096 allowed below.
    std::string rows;
    for (int day = 0; day < 300; ++day)
        rows += std::to_string(39048 + day) + " 10 11 9 10.5 1000\n";
    single_stock_result r;
    {
        // The inner block ends the limit before anything is checked, so that the test's own output
        // is not cut short by it.
        const file_size_limit limit(4096);
        r = create("ABC", "info", rows);
    }
    EXPECT_TRUE(r.created);
    EXPECT_FALSE(r.rows_written);
    EXPECT_EQ(r.message, "The files were created, but the end-of-day rows could not be written: " +
                             folder() + "ABC.eod: File too large");
    // The failed write leaves the file with its header alone and not with as many rows as fitted
    // under the limit.
    EXPECT_TRUE(eod_rows().empty());

    unwritten_files unwritten;
    {
        // The four header lines alone take 73 bytes, so under a limit of 64 the file can't be
        // written again even with a single row.
        const file_size_limit limit(64);
        EXPECT_FALSE(add_eod_rows(archive(), "ABC", "LSE", {{"39048", "1", "1", "1", "1", "1"}},
                                  &unwritten));
    }
    // The caller's list gets one entry with the path and the system's reason, the same two parts
    // that the window's message is made of.
    ASSERT_EQ(unwritten.size(), 1u);
    EXPECT_EQ(unwritten[0].path, folder() + "ABC.eod");
    EXPECT_EQ(unwritten[0].reason, "File too large");

    // A plain file now has the name that the share's folder needs, so nothing can be made below it
    // and the system answers "Not a directory".
    install.write_file("data_archive/LSE/FTSE_100/XYZ", "a file where a folder should be");
    EXPECT_EQ(create("XYZ", "info", "39048 1 1 1 1 1\n").message,
              "The files of XYZ (LSE) could not be created: they could not be written in " +
                  folder("XYZ") + ": Not a directory.");
}

TEST_F(StockCreation, PaneTextWithoutRowsIsReported)
{
    // The pane is not empty, so this is not a request to use the temporary folder. The user typed
    // something that gave no rows and has to be told so.
    const single_stock_result r = create("ABC", "", "<header>\n</header>\n");
    EXPECT_TRUE(r.created);
    EXPECT_FALSE(r.rows_written);
    EXPECT_NE(r.message, "");
}

TEST_F(StockCreation, SymbolListLinesNeedFourFields)
{
    // The title has three fields and CCC two, so both drop out along with the blank line. From the
    // fourth field on, everything belongs to the name.
    const string_matrix rows = parse_string_matrix(
        "Symbol Market Name\n"
        "AAA LSE FTSE_100 Alpha\n"
        "BBB NYS DOW_JONES Big    Blue   Machines\n"
        "CCC LSE\n"
        "\n"
        "ddd lse ftse_250 lower case\n");
    const std::vector<stock_list_entry> entries = stock_list_entries(rows);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].symbol, "AAA");
    EXPECT_EQ(entries[0].name, "Alpha");
    EXPECT_EQ(entries[1].market, "NYS");
    EXPECT_EQ(entries[1].subgroup, "DOW_JONES");
    // The fields of the name are joined with one blank each, so the wider gaps in the line are
    // lost.
    EXPECT_EQ(entries[1].name, "Big Blue Machines");
    EXPECT_EQ(entries[2].symbol, "ddd");
    EXPECT_EQ(entries[2].subgroup, "ftse_250");

    const stock_list_result result = create_stock_list_files(archive(), entries);
    EXPECT_EQ(result.made, (std::vector<std::string>{"AAA", "BBB", "ddd"}));
    // All three are made although the share list has no row for them. They are reported a second
    // time here because the program would not show them yet.
    EXPECT_EQ(result.unlisted, (std::vector<std::string>{"AAA", "BBB", "ddd"}));
    EXPECT_TRUE(result.kept.empty());
    EXPECT_TRUE(result.failed.empty());
    // The folder follows the market and subgroup of the line itself, as there is no listed row to
    // take them from.
    const std::string info = read_bytes(install.path("data_archive/NYS/DOW_JONES/BBB/BBB.info"));
    EXPECT_EQ(tagged_value(info, "name"), "Big Blue Machines");

    // A line that can't be used is returned under failed as symbol and market, and makes nothing.
    const stock_list_result bad =
        create_stock_list_files(archive(), {{"..", "LSE", "FTSE_100", "X"}});
    EXPECT_TRUE(bad.made.empty());
    EXPECT_EQ(bad.failed, std::vector<std::string>{".. LSE"});
}

// A list that names a share the archive keeps leaves its files as they were, byte for byte,
// whether the list files it under the subgroup of its folder or under another, and says so.
TEST_F(StockCreation, ASymbolListLeavesTheSharesAlreadyKept)
{
    ASSERT_TRUE(create("ABC", "DEMO DATA: prices made up for the demonstration").created);
    // OLD gets its files from a list and not from the single-stock window, so shares made in
    // either way are covered.
    ASSERT_TRUE(create_stock_list_files(archive(), {{"OLD", "LSE", "FTSE_250", "Old Co"}})
                    .made.size() == 1);
    const auto files_of = [](const std::string& dir) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            files[entry.path().string()] = read_bytes(entry.path().string());
        return files;
    };
    const auto abc_before = files_of(folder());
    const std::string old_folder = install.path("data_archive/LSE/FTSE_250/OLD/");
    const auto old_before = files_of(old_folder);

    // ABC appears twice, the second time under FTSE_250, where it has no folder. It is still
    // recognised as kept on LSE, so the subgroup in a line can't produce a second set for the same
    // share.
    const stock_list_result result = create_stock_list_files(
        archive(), {{"NEW", "LSE", "FTSE_250", "New Co"},
                    {"ABC", "LSE", "FTSE_100", "Renamed"},
                    {"OLD", "LSE", "FTSE_250", "Old Renamed"},
                    {"ABC", "LSE", "FTSE_250", "Elsewhere"},
                    {"TWO", "NYS", "DOW_JONES", "Two Inc"}});
    EXPECT_EQ(result.made, (std::vector<std::string>{"NEW", "TWO"}));
    // Has one entry for each line and not for each share, in the order of the list, hence ABC at
    // both ends.
    EXPECT_EQ(result.kept, (std::vector<std::string>{"ABC", "OLD", "ABC"}));
    EXPECT_EQ(files_of(folder()), abc_before);
    EXPECT_EQ(files_of(old_folder), old_before);
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_250/ABC")));
    // Each group shows its count and then its names. NEW and TWO appear both as made and as
    // unlisted, so the counts need not add up to the number of lines.
    EXPECT_EQ(stock_list_summary(result),
              "Made : 2 (NEW, TWO); already kept, left as they were : 3 (ABC, OLD, ABC); not in "
              "the share list under their market and subgroup, so not shown or read until "
              "stockslist.csv holds their rows (and the program starts again) : 2 (NEW, TWO)");
    // Made and kept are stated even when they are 0, then without brackets. The parts on failures
    // and unlisted shares appear when they have something to name, so the last one is absent here.
    EXPECT_EQ(stock_list_summary({{}, {}, {"X LSE"}, {}}),
              "Made : 0; already kept, left as they were : 0; could not be made : 1 (X LSE)");
}

} // namespace
