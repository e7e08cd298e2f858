// The end-of-day file: its header forms, the first-file writer and what the equity reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "archive/eod_file.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "runtime/program_settings.h"
#include "market/market_info.h"
#include "platform/folders.h"
#include "support/installation_fixture.h"

namespace {

using ::testing::ElementsAre;

// Writes end-of-day files from downloaded rows and reads them back, both through the row reader
// and through an equity. The writer finds the share's folder by way of the share list, puts a
// fixed header first and copies the input's rows after it. The reader tells header lines from day
// rows by their look and fills one series for each column. The fixture loads a list that holds
// only ABC, so XYZ serves as the unknown share.
class EodFile : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the share list is loaded into the installation it
        // prepares.
        installation_fixture::SetUp();
        load_share_list("hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    }

    std::string eod_text() const { return install.read_file("data_archive/LSE/FTSE_100/ABC/ABC.eod"); }
};

// The first-file writer puts no blanks before the inner lines, unlike write_eod_header, so the two
// forms cannot share one expected text.
const std::string first_header =
    "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</end_of_day>\n";

TEST_F(EodFile, ImportHeaderHasLeadingBlanksOnItsInnerLines)
{
    EXPECT_EQ(write_eod_header("ABC", "LSE"),
              "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n");
}

TEST_F(EodFile, FirstFileTakesRowsAfterTheInputsHeaderBlock)
{
    struct row {
        const char* label;
        const char* input;
        const char* rows;
    };
    // Cells are split at blanks and tabs and written with one blank after each, which is why every
    // row ends in a blank; empty lines vanish and cells are not checked, so "1,5 x" passes. The
    // input's header is dropped only when the closing tag follows the opening one and has a line
    // end after it. The rest of the closing tag's line goes too, which loses the 44999 row. In
    // other cases the tags are copied like rows.
    const row rows[] = {
        {"header block", "<header>\nprecis text\n</header>\n45000 1 2 0.5 1.5 100\n",
         "45000 1 2 0.5 1.5 100 \n"},
        {"text after the closing tag", "<header>\nx\n</header> 44999 9 9 9 9 9\n45000 1 2 3 4 5\n",
         "45000 1 2 3 4 5 \n"},
        {"no header", "45000 1 2 3 4 5\n\n  45001\t1,5 x\r\n", "45000 1 2 3 4 5 \n45001 1,5 x \n"},
        {"no closing tag", "<header>\n45000 1 2 3 4 5\n", "<header> \n45000 1 2 3 4 5 \n"},
        {"closing tag before the opening one", "</header>\n<header>\n1 2\n",
         "</header> \n<header> \n1 2 \n"},
        {"no line end after the closing tag", "<header> a </header>", "<header> a </header> \n"},
        {"empty", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        install.write_file("data_archive/temp/ABC.ohlc", r.input);
        // Every pass writes to the same share, so this also shows that an existing file is
        // replaced and not added to.
        ASSERT_TRUE(write_first_eod_file(archive(), "ABC", "LSE",
                                         install.path("data_archive/temp/ABC.ohlc")));
        EXPECT_EQ(eod_text(), first_header + r.rows);
    }
}

TEST_F(EodFile, UnreadableInputGivesTheHeaderAlone)
{
    // Input that cannot be read still counts as success, so a true result does not mean that there
    // are any rows.
    EXPECT_TRUE(write_first_eod_file(archive(), "ABC", "LSE", install.path("nothing_here.ohlc")));
    EXPECT_EQ(eod_text(), first_header);
}

// A folder standing at the file's name: the copy cannot take its place, and the writer says
// so rather than report a file it did not write.
TEST_F(EodFile, AFileThatCouldNotTakeItsPlaceIsNoFileWritten)
{
    install.write_file("rows.txt", "45000 1 2 3 4 5\n");
    const std::string eod = install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod");
    // The inner folder keeps the one at the file's name from being empty, and its survival is
    // checked at the end.
    std::filesystem::create_directories(eod + "/inner");
    // Cleared first, so that the code checked below must have been set during the call.
    errno = 0;
    EXPECT_FALSE(write_first_eod_file(archive(), "ABC", "LSE", install.path("rows.txt")));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(eod + "/inner"));
}

TEST_F(EodFile, ShareOutsideTheListGetsNoFile)
{
    install.write_file("rows.txt", "45000 1 2 3 4 5\n");
    EXPECT_FALSE(write_first_eod_file(archive(), "XYZ", "LSE", install.path("rows.txt")));
    EXPECT_EQ(eod_file_path(archive(), "XYZ", "LSE"), "");
    // The refusal comes before any folder is made for the market.
    EXPECT_FALSE(platform::folder_exists(install.path("data_archive/LSE")));
}

TEST_F(EodFile, TheEquityLoadsWhatTheWriterWrote)
{
    // The days are in falling order and one row has a seventh cell; the equity must sort by day
    // and take the fifth number, 10, as the close whatever follows.
    install.write_file("rows.txt", "45001 10 12 9 11 700\n45000 9 10 8 10 600 9.5\n");
    ASSERT_TRUE(write_first_eod_file(archive(), "ABC", "LSE", install.path("rows.txt")));
    EXPECT_EQ(eod_file_path(archive(), "ABC", "LSE"),
              install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod"));
    equity share(archive(), "ABC", "LSE", "FTSE_100", "UK", "Abc Plc", "ABC.L", "ABC.L", "", "",
                 "");
    series_edit edit(share);
    EXPECT_EQ(load_end_of_day(*edit), 2);
    EXPECT_THAT(share.get_close_series(), ElementsAre(vector2D(45000, 10), vector2D(45001, 11)));
}

// The header is the lines that look like one, however few are left: a file that lost header
// lines, has none, or starts with a byte-order mark gives every day row, its first one too.
TEST_F(EodFile, EveryRowIsReadWhateverIsLeftOfTheHeader)
{
    const std::string rows = "45000 9 10 8 10 600\n45001 10 12 9 11 700\n";
    const std::string files[] = {first_header + rows,
                                 "</end_of_day>\n" + rows,
                                 "<end_of_day>\n<symbol> ABC </symbol>\n\n</end_of_day>\n" + rows,
                                 rows,
                                 "\xEF\xBB\xBF" + rows,
                                 "\xEF\xBB\xBF" + first_header + rows};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        install.write_file("ABC.eod", file);
        std::vector<vector2D> price, open, high, low, close, volume;
        // The six series are matched by position, so their order in the braces matters; the result
        // counts day rows, not header lines.
        EXPECT_EQ(read_eod_rows(install.path("ABC.eod"), {price, open, high, low, close, volume}),
                  2);
        EXPECT_THAT(close, ElementsAre(vector2D(45000, 10), vector2D(45001, 11)));
    }
    struct row {
        const char* line;
        bool header;
    };
    // A tag makes a header line even with a digit inside, as in 3IN, and so do words without
    // numbers. A line that starts with a date in any of these forms is a row, with or without a
    // byte-order mark. The n/a line is a row with a bad date, not a heading, because numbers
    // follow.
    const row lines[] = {{"<end_of_day>", true},
                         {"</end_of_day>", true},
                         {" <symbol> 3IN </symbol>", true},
                         {" ABC", true},
                         {"Date Open High Low Close Volume", true},
                         {"\xEF\xBB\xBF<eod>", true},
                         {"45965 200 201 199 200 1000", false},
                         {"\xEF\xBB\xBF" "45965 200", false},
                         {"45965,200,201", false},
                         {"2025-11-04 200", false},
                         {"04-Nov-2025 200", false},
                         {"n/a 200 201 199 200 1000", false}};
    for (const row& r : lines)
        EXPECT_EQ(is_eod_header_line(r.line), r.header) << r.line;
}

// -1 is the archive's mark for a volume nobody gave (a rebuilt row of ticks without one): it
// is no amount traded, so the day gets no volume point, while its prices stay. A volume of 0
// is a real figure.
TEST_F(EodFile, AnUnknownVolumeGivesNoVolumePoint)
{
    // Any negative volume counts as unknown, not just -1, as the -2.5 shows.
    install.write_file("ABC.eod", first_header + "45000 9 10 8 10 600\n45001 10 12 9 11 -1\n"
                                                 "45002 11 13 10 12 -2.5\n45003 12 12 12 12 0\n");
    std::vector<vector2D> price, open, high, low, close, volume;
    // All four days are counted, although only two of them give a volume point.
    EXPECT_EQ(read_eod_rows(install.path("ABC.eod"), {price, open, high, low, close, volume}), 4);
    // Points of one day are set apart by the fraction added to its date: volume at 0.8, price at
    // eod_price_offset, close on the whole number.
    EXPECT_THAT(volume, ElementsAre(vector2D(45000.8, 600), vector2D(45003.8, 0)));
    EXPECT_THAT(price, ElementsAre(vector2D(45000 + eod_price_offset, 9),
                                   vector2D(45001 + eod_price_offset, 10),
                                   vector2D(45002 + eod_price_offset, 11),
                                   vector2D(45003 + eod_price_offset, 12)));
    EXPECT_THAT(close, ElementsAre(vector2D(45000, 10), vector2D(45001, 11), vector2D(45002, 12),
                                   vector2D(45003, 12)));
}

} // namespace
