#include "archive_upkeep/csv_import.h"
#include "archive_upkeep/csv_line_feed.h"

#include <filesystem>
#include <functional>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QStringEncoder>

#include "archive/share_file_writes.h"
#include "archive_fixture.h"
#include "archive_upkeep/archive_upkeep.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

namespace {

using archive_test::archive_fixture;
using archive_test::unwritable_folder;
using platform::EncodeDate;
using test_support::read_bytes;
using test_support::write_bytes;

TEST(ParseEodDate, ReadsDayMonthYearOrRefuses)
{
    // Two-digit years slide with the clock: during 2025, 00 to 26 are 2000 to 2026.
    platform::set_clock([] { return EncodeDate(2025, 6, 1); });
    struct row {
        const char* text;
        double expected;
    };
    const row rows[] = {
        {"27-Nov-06", EncodeDate(2006, 11, 27)},
        {"27-nov-06", EncodeDate(2006, 11, 27)},
        {"1-Jan-50", EncodeDate(1950, 1, 1)},
        {"1-Jan-26", EncodeDate(2026, 1, 1)},
        {"1-Jan-27", EncodeDate(1927, 1, 1)},
        {"31-Dec-99", EncodeDate(1999, 12, 31)},
        {"5-MAR-00", EncodeDate(2000, 3, 5)},
        // Four-digit years stand as they are, numeric months are months.
        {"27-Nov-2006", EncodeDate(2006, 11, 27)},
        {"27-11-06", EncodeDate(2006, 11, 27)},
        {"03-02-2007", EncodeDate(2007, 2, 3)},
        {"29-Feb-08", EncodeDate(2008, 2, 29)},
        // The archive's days start on 31 Dec 1899; a slip such as "0206" is no day of it.
        {"31-Dec-1899", 1},
        {"30-Dec-1899", -1},
        {"28-Nov-0206", -1},
        // Dates as spreadsheets and other servers write them.
        {"27/11/06", EncodeDate(2006, 11, 27)},
        {"03/02/2007", EncodeDate(2007, 2, 3)},
        {"27.11.2006", EncodeDate(2006, 11, 27)},
        {"2006-11-27", EncodeDate(2006, 11, 27)},
        {"2006/11/27", EncodeDate(2006, 11, 27)},
        {"27/Nov/2006", EncodeDate(2006, 11, 27)},
        // No such date, or no date at all.
        {"29-Feb-07", -1},
        {"31-Apr-06", -1},
        {"0-Jan-06", -1},
        {"27-13-06", -1},
        {"2006-13-27", -1},
        {"27-11/06", -1},
        {"27-Xyz-06", -1},
        {"27-November-06", -1},
        {"27-Nov", -1},
        {"27-Nov-06-1", -1},
        {"xx-Nov-06", -1},
        {"27-Nov-yy", -1},
        {"", -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(parse_eod_date(r.text), r.expected) << r.text;
    // Month first only when asked, and never for a named month or a year-first date.
    EXPECT_EQ(parse_eod_date("03/02/2007", date_order::month_first), EncodeDate(2007, 3, 2));
    EXPECT_EQ(parse_eod_date("27/11/2006", date_order::month_first), -1);
    EXPECT_EQ(parse_eod_date("03-Feb-2007", date_order::month_first), EncodeDate(2007, 2, 3));
    EXPECT_EQ(parse_eod_date("2007-02-03", date_order::month_first), EncodeDate(2007, 2, 3));
    platform::set_clock({});
}

TEST(CsvHistoryRows, ReadsTheHistoriesUsersHave)
{
    struct row {
        const char* what;
        const char* csv;
    };
    // 27 and 28 November 2006 in every form: each gives the same two rows.
    const row rows[] = {
        {"server", "Date,Open,High,Low,Close,Volume,Adj Close\n"
                   "28-Nov-06,2,2,2,2,20,2\n27-Nov-06,1,1,1,1,10,1\n"},
        {"day first, no adjusted close", "Date,Open,High,Low,Close,Volume\r\n"
                                         "27/11/2006,1,1,1,1,10\r\n28/11/2006,2,2,2,2,20\r\n"},
        {"year first", "Date,Open,High,Low,Close,Volume,Adj Close\n"
                       "2006-11-27,1,1,1,1,10,1\n2006-11-28,2,2,2,2,20,2\n"},
        {"month first, found from a day above 12", "Date,Open,High,Low,Close,Volume\n"
                                                   "11/27/2006,1,1,1,1,10\n11/28/2006,2,2,2,2,20\n"},
        {"blanks for commas", "Date Open High Low Close Volume\n"
                              "27.11.2006 1 1 1 1 10\n28.11.2006 2 2 2 2 20\n"},
    };
    for (const auto& r : rows) {
        string_matrix out;
        csv_reading reading;
        ASSERT_TRUE(csv_history_rows(r.csv, out, &reading)) << r.what;
        EXPECT_EQ(reading.lines_left_out, 0) << r.what << ": " << reading.first_problem;
        ASSERT_EQ(out.size(), 2u) << r.what;
        EXPECT_EQ(out[0][0], "39048") << r.what;
        EXPECT_EQ(out[1][0], "39049") << r.what;
        EXPECT_EQ(out[0].size(), 7u) << r.what;  // a missing adjusted close is the close
    }
    // Without an adjusted close the close stands for it: nothing is scaled.
    string_matrix out;
    ASSERT_TRUE(csv_history_rows("Date,Open,High,Low,Close,Volume\n27/11/2006,10,12,9,11,500\n", out));
    EXPECT_EQ(out[0], (std::vector<std::string>{"39048", "10", "12", "9", "11", "500", "11"}));
}

TEST(CsvHistoryRows, SaysWhichLineAndColumnCouldNotBeRead)
{
    struct row {
        const char* csv;
        const char* first_problem;
        int left_out;
    };
    const row rows[] = {
        {"Date,Open,High,Low,Close,Volume,Adj Close\n\n27-Nov-06,1,1,1,1,1,1\n32/11/2006,1,1,1,1,1,1\n",
         "line 4, column 1 (Date): \"32/11/2006\" is no date", 1},
        {"Date,Open,High,Low,Close,Volume,Adj Close\n27-Nov-06,1,,1,1,1,1\n",
         "line 2, column 3 (High) is empty", 1},
        {"Date,Open,High,Low,Close,Volume,Adj Close\n27-Nov-06,1,1,1,n/a,1,1\n28-Nov-06,x,1,1,1,1,1\n",
         "line 2, column 5 (Close): \"n/a\" is no number", 2},
        // Six cells where the titles name an adjusted close.
        {"Date,Open,High,Low,Close,Volume,Adj Close\n27-Nov-06,1,1,1,1,1\n",
         "line 2 holds 6 cells where 7 are expected", 1},
        {"<html>Not found</html>\nSorry\n", "line 2 holds 1 cell where 7 are expected", 1},
    };
    for (const auto& r : rows) {
        string_matrix out;
        csv_reading reading;
        csv_history_rows(r.csv, out, &reading);
        EXPECT_EQ(reading.first_problem, r.first_problem) << r.csv;
        EXPECT_EQ(reading.lines_left_out, r.left_out) << r.csv;
    }
}

class CsvImport : public archive_fixture {
protected:
    std::string csv_path() const { return install.path("temp/history.csv"); }
    void write_csv(const std::string& text) const { write_bytes(csv_path(), text); }
};

// Newest day first, as servers send it.
const char* const history =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "29-Nov-06,12,13,11,10,5000,5\n"
    "28-Nov-06,12.50,13.00,12,12,100,12\n"
    "27-Nov-06,7,8,6,0,10,4,note\n";

// A small history is read with a buffer of its own size, not a piece of a megabyte made and
// zeroed for every file; a line longer than a piece still comes whole.
TEST_F(CsvImport, AFileIsReadWithABufferSizedToIt)
{
    const auto lines_of = [](csv_line_feed& feed) {
        std::vector<std::string> lines;
        std::string_view line;
        while (feed.next(line))
            lines.emplace_back(line);
        return lines;
    };
    write_csv(history);
    csv_line_feed small(csv_path());
    EXPECT_EQ(lines_of(small).size(), 4u);
    EXPECT_FALSE(small.failed());
    EXPECT_LE(small.buffer_size(), std::string(history).size() + 1);

    const std::string long_line(3 * csv_line_feed::piece + 5, '7');
    write_csv("Date\n" + long_line + "\nend");
    csv_line_feed big(csv_path());
    EXPECT_EQ(lines_of(big), (std::vector<std::string>{"Date", long_line, "end"}));
    EXPECT_EQ(big.done(), big.size());
}

// A history read from its path (as one over a megabyte is) is program text as the same file
// opened into the pane is: a file in UTF-16 or UTF-32, marked or not, gives its days, and UTF-8
// letters in a further cell are their Windows-1252 ones.
TEST_F(CsvImport, AHistoryReadFromItsPathIsTheTextThePaneShows)
{
    std::string utf8 = "Date,Open,High,Low,Close,Volume,Adj Close,Note\n";
    for (int day = 1; day <= 28; ++day)
        utf8 += std::to_string(day) + "-Nov-06,1,2,0.5,1.5,100,1.5,Soci\u00E9t\u00E9 \u0141\u00F3d\u017A\n";
    csv_history expected;
    ASSERT_EQ(read_csv_history_text(platform::utf8_to_cp1252(utf8), expected), history_read::days);
    ASSERT_EQ(expected.days.size(), 28u);
    EXPECT_NE(expected.cells.find("Soci\xE9t\xE9 L\xF3" "dz"), std::string::npos);
    const auto encoded = [&](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    using enc = QStringConverter::Encoding;
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8", utf8},
        {"UTF-16LE marked", encoded(enc::Utf16LE, true)},
        {"UTF-16BE unmarked", encoded(enc::Utf16BE, false)},
        {"UTF-32LE unmarked", encoded(enc::Utf32LE, false)},
        {"UTF-32BE marked", encoded(enc::Utf32BE, true)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        write_csv(bytes);
        csv_history read;
        ASSERT_EQ(read_csv_history_file(csv_path(), read), history_read::days);
        EXPECT_EQ(read.cells, expected.cells);
        ASSERT_EQ(read.days.size(), expected.days.size());
        for (std::size_t d = 0; d < read.days.size(); ++d)
            EXPECT_EQ(read.days[d].date, expected.days[d].date);
    }
}

TEST_F(CsvImport, ScalesToTheAdjustedCloseOldestDayFirst)
{
    write_csv(history);
    const std::string out = install.path("temp/rows.eod");
    ASSERT_TRUE(convert_csv_to_eod(csv_path(), out));
    // A close of 0 cannot be scaled; a row with equal closes is only rewritten in number form.
    EXPECT_EQ(read_bytes(out),
              "39048 7 8 6 0 10 4 note \n"
              "39049 12.5 13 12 12 100 12 \n"
              "39050 6 6.5 5.5 5 5000 5 \n");
}

TEST_F(CsvImport, WritesOldestDayFirstWhateverTheHistorysOrder)
{
    const std::string out = install.path("temp/rows.eod");
    struct row {
        const char* order;
        const char* csv;
    };
    // Spreadsheets save the oldest day first; a history stitched together is in no order.
    // Days of one date keep the order they had.
    const row rows[] = {
        {"oldest first", "Date,Open,High,Low,Close,Volume,Adj Close\n"
                         "27-Nov-06,1,1,1,1,10,1\n28-Nov-06,2,2,2,2,20,2\n29-Nov-06,3,3,3,3,30,3\n"},
        {"mixed", "Date,Open,High,Low,Close,Volume,Adj Close\n"
                  "28-Nov-06,2,2,2,2,20,2\n29-Nov-06,3,3,3,3,30,3\n27-Nov-06,1,1,1,1,10,1\n"},
    };
    for (const auto& r : rows) {
        write_csv(r.csv);
        ASSERT_TRUE(convert_csv_to_eod(csv_path(), out)) << r.order;
        EXPECT_EQ(read_bytes(out),
                  "39048 1 1 1 1 10 1 \n39049 2 2 2 2 20 2 \n39050 3 3 3 3 30 3 \n")
            << r.order;
    }
    write_csv("Date,Open,High,Low,Close,Volume,Adj Close\n"
              "28-Nov-06,2,2,2,2,21,2\n27-Nov-06,1,1,1,1,10,1\n28-Nov-06,2,2,2,2,22,2\n");
    ASSERT_TRUE(convert_csv_to_eod(csv_path(), out));
    EXPECT_EQ(read_bytes(out), "39048 1 1 1 1 10 1 \n39049 2 2 2 2 21 2 \n39049 2 2 2 2 22 2 \n");
}

TEST_F(CsvImport, LeavesOutLinesThatAreNoDay)
{
    write_csv("Date,Open,High,Low,Close,Volume,Adj Close\r\n"
              "\r\n"
              "29-Nov-2006,1,1,1,1,1,1\r\n"
              "28-Nov-06,1,,1,1,1,1\r\n"              // an empty field: six cells
              "2006-13-27,2,2,2,2,2,2\r\n"            // no 13th month
              "27-11-06,3,3,3,3,3,3\r\n"
              "26-11-06,4,4,4,n/a,4,4\r\n"          // a close that is no number
              "25-11-06,5,5,5,5,5,\xFF\r\n"         // nor is this adjusted close
              "<!-- served by chart1 uncompressed Mon Nov 27 2006 -->\r\n");
    const std::string out = install.path("temp/rows.eod");
    ASSERT_TRUE(convert_csv_to_eod(csv_path(), out));
    EXPECT_EQ(read_bytes(out), "39048 3 3 3 3 3 3 \n39050 1 1 1 1 1 1 \n");

    // The last line of a history is a day like any other.
    write_csv("Date,Open,High,Low,Close,Volume,Adj Close\n27-Nov-06,2,2,2,2,2,2");
    ASSERT_TRUE(convert_csv_to_eod(csv_path(), out));
    EXPECT_EQ(read_bytes(out), "39048 2 2 2 2 2 2 \n");
}

TEST_F(CsvImport, AHistoryWithoutADayWritesNothing)
{
    const std::string out = install.path("temp/rows.eod");
    for (const char* text : {"", "Date,Open,High,Low,Close,Volume,Adj Close\n",
                             "Date,Open,High,Low,Close,Volume,Adj Close\nbad-date,1,1,1,1,1,1\n"}) {
        write_csv(text);
        EXPECT_FALSE(convert_csv_to_eod(csv_path(), out)) << text;
        EXPECT_FALSE(platform::file_exists(out));
    }
    EXPECT_FALSE(convert_csv_to_eod(install.path("temp/missing.csv"), out));
    EXPECT_FALSE(platform::file_exists(out));
}

TEST_F(CsvImport, OverwriteReplacesTheSharesFile)
{
    write_csv(history);
    const std::string eod = share_folder() + "ABC.eod";
    write_bytes(eod, "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n"
                     "</end_of_day>\n30000 1 1 1 1 1 \n");
    ASSERT_TRUE(overwrite_eod_from_csv(archive(), csv_path(), "ABC", "LSE"));
    EXPECT_EQ(read_bytes(eod),
              "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n"
              "39048 7 8 6 0 10 4 note \n"
              "39049 12.5 13 12 12 100 12 \n"
              "39050 6 6.5 5.5 5 5000 5 \n");
    // A share the list does not hold names no folder.
    EXPECT_FALSE(overwrite_eod_from_csv(archive(), csv_path(), "NONE", "LSE"));
}

// A stop heard at any of the import's looks, from the share's turn to the last look before the
// rename (an overwrite's once the old file is kept aside too), leaves the share's folder byte
// for byte, no copy or kept file left; unstopped, each writes. The looks are counted on a run
// that is not stopped, then each is stopped at in turn.
TEST_F(CsvImport, AStopAtEveryLookOfOverwriteAndMergeLeavesEveryFile)
{
    write_csv(history);
    const std::string folder = share_folder();
    write_bytes(folder + "ABC.eod", "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n"
                                    "</end_of_day>\n30000 1 1 1 1 1 \n");
    const auto files = [&folder] {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            bytes[entry.path().filename().string()] = read_bytes(entry.path().string());
        return bytes;
    };
    const auto before = files();
    for (const bool merge : {true, false}) {
        const auto import = [&](const std::function<bool()>& stop) {
            std::string kept;
            return merge ? merge_csv_into_eod_file(archive(), csv_path(), "ABC", "LSE", stop)
                         : overwrite_eod_from_csv(archive(), csv_path(), "ABC", "LSE", &kept,
                                                  stop);
        };
        int looks = 0;
        {
            // Counted without a stop, on a copy of the folder's files put back after.
            ASSERT_TRUE(import([&] { return ++looks, false; })) << merge;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                std::filesystem::remove(entry.path());
            for (const auto& [name, bytes] : before)
                write_bytes(folder + name, bytes);
        }
        // The copy, the commit, and for an overwrite the look once the old file is kept.
        EXPECT_GE(looks, merge ? 2 : 3);
        for (int stop_at = 1; stop_at <= looks; ++stop_at) {
            int asked = 0;
            EXPECT_FALSE(import([&] { return ++asked >= stop_at; })) << merge << " " << stop_at;
            EXPECT_TRUE(files() == before) << merge << " " << stop_at;
        }
    }
}

TEST_F(CsvImport, MergeKeepsOneRowPerDateAndTheImportedRowWins)
{
    write_csv("Date,Open,High,Low,Close,Volume,Adj Close\n"
              "30-Nov-06,4,4,4,4,40,4\n"
              "28-Nov-06,2,2,2,2,20,2\n");
    const std::string eod = share_folder() + "ABC.eod";
    write_bytes(eod, "<end_of_day>\n<symbol> ABC </symbol>\n\n<market> LSE </market>\n"
                     "</end_of_day>\n"
                     "39050 9 9 9 9 90 \n"
                     "39049 8 8 8 8 80 8 \n"
                     "39048 7 7 7 7 70 \n"
                     "39049.0 8 8 8 8 81 \n"
                     "39048 7 7 7 7 71 \n");
    ASSERT_TRUE(merge_csv_into_eod_file(archive(), csv_path(), "ABC", "LSE"));
    EXPECT_EQ(read_bytes(eod),
              "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n"
              "39048 7 7 7 7 70 \n"
              "39049 2 2 2 2 20 2 \n"
              "39050 9 9 9 9 90 \n"
              "39051 4 4 4 4 40 4 \n");
}

TEST_F(CsvImport, MergeNeedsAnEndOfDayFile)
{
    write_csv(history);
    const std::string folder = share_folder();
    EXPECT_FALSE(merge_csv_into_eod_file(archive(), csv_path(), "ABC", "LSE"));
    EXPECT_FALSE(platform::file_exists(folder + "ABC.eod"));

    write_bytes(folder + "ABC.eod", "\n \n");
    EXPECT_FALSE(merge_csv_into_eod_file(archive(), csv_path(), "ABC", "LSE"));
    EXPECT_EQ(read_bytes(folder + "ABC.eod"), "\n \n");
    // Nothing is left behind in the folders.
    EXPECT_THAT(platform::list_files(folder, "*"), ::testing::ElementsAre("ABC.eod"));
}

// The header block is told by what its lines hold: a file that lost some of its header lines
// (a hand edit, a cut copy) or has none (rows saved on their own) keeps every stored row.
TEST_F(CsvImport, MergeKeepsEveryStoredRowWhateverIsLeftOfTheHeader)
{
    write_csv("Date,Open,High,Low,Close,Volume,Adj Close\n"
              "30-Nov-06,4,4,4,4,40,4\n"
              "28-Nov-06,2,2,2,2,20,2\n");
    const std::string rows = "39044 1 1 1 1 10 \n39045 1 1 1 1 11 \n39046 1 1 1 1 12 \n"
                             "39047 1 1 1 1 13 \n39048 7 7 7 7 70 \n";
    const std::string header =
        "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n";
    struct stored {
        const char* what;
        std::string text;
    };
    const stored files[] = {
        {"whole header", "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n"
                         "</end_of_day>\n" + rows},
        {"last two header lines", " <market> LSE </market>\n</end_of_day>\n\n" + rows},
        {"no header", rows},
        {"header of words", "<eod>\n ABC\n LSE\n</eod>\n" + rows},
        {"header cut short, no row", "<end_of_day>\n<symbol> ABC </symbol>\n"},
    };
    const std::string eod = share_folder() + "ABC.eod";
    for (const stored& f : files) {
        write_bytes(eod, f.text);
        ASSERT_TRUE(merge_csv_into_eod_file(archive(), csv_path(), "ABC", "LSE")) << f.what;
        const bool with_rows = f.text.find("39044") != std::string::npos;
        EXPECT_EQ(read_bytes(eod), header + (with_rows ? rows : std::string()) +
                                       "39049 2 2 2 2 20 2 \n39051 4 4 4 4 40 4 \n")
            << f.what;
    }
}

// A first day row whose date cell is no plain number (a byte-order mark before it, cells
// separated by commas, a date written out) under a header of fewer than four lines is a row,
// not a header line: the day stays, in the archive's layout, and the message counts only the
// day the history added.
TEST_F(CsvImport, MergeKeepsAFirstRowWhoseDateIsNoPlainNumber)
{
    write_csv("Date,Open,High,Low,Close,Volume,Adj Close\n05-Nov-2025,3,3,3,3,30,3\n");
    csv_history history;
    ASSERT_EQ(read_csv_history_file(csv_path(), history), history_read::days);
    const std::string header =
        "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n";
    const std::string first_rows[] = {"\xEF\xBB\xBF" "45965 200 201 199 200 1000 \n",
                                      "45965,200,201,199,200,1000\r\n",
                                      "2025-11-04 200 201 199 200 1000 \n",
                                      "04-Nov-2025 200 201 199 200 1000 \n"};
    const std::string headers[] = {"", "</end_of_day>\n", "<symbol> ABC </symbol>\n</end_of_day>\n",
                                   "<end_of_day>\n<symbol> ABC </symbol>\n</end_of_day>\n"};
    const std::string eod = share_folder() + "ABC.eod";
    for (const std::string& stored_header : headers)
        for (const std::string& first : first_rows) {
            SCOPED_TRACE("header \"" + stored_header + "\", first row \"" + first + "\"");
            write_bytes(eod, stored_header + first + "45967 1 1 1 1 10 \n");
            eod_merge_report report;
            // Through the share's writes, in its turn, as the import merges.
            history_write merged = history_write::failed;
            rewrite_folder_files(share_folder(), nullptr, [&](share_file_writes& writes) {
                merged = merge_history_into_eod(writes, history, eod, "ABC", "LSE", report);
                return 0;
            });
            ASSERT_EQ(merged, history_write::written);
            EXPECT_EQ(report.new_days, 1u);
            EXPECT_EQ(report.replaced.count + report.unchanged.count + report.stored_repeats, 0u);
            EXPECT_EQ(read_bytes(eod), header + "45965 200 201 199 200 1000 \n"
                                                "45966 3 3 3 3 30 3 \n45967 1 1 1 1 10 \n");
        }
}

TEST_F(CsvImport, AFailedWriteLeavesTheOldFileAndReportsFailure)
{
    write_csv(history);
    const std::string folder = share_folder();
    const std::string old_file = "<end_of_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n"
                                 "</end_of_day>\n30000 1 1 1 1 1 \n";
    write_bytes(folder + "ABC.eod", old_file);
    {
        const unwritable_folder read_only(folder);
        EXPECT_FALSE(overwrite_eod_from_csv(archive(), csv_path(), "ABC", "LSE"));
        EXPECT_FALSE(merge_csv_into_eod_file(archive(), csv_path(), "ABC", "LSE"));
    }
    EXPECT_EQ(read_bytes(folder + "ABC.eod"), old_file);
    EXPECT_THAT(platform::list_files(folder, "*"), ::testing::ElementsAre("ABC.eod"));
}

} // namespace
