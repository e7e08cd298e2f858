#include "web/csv_rewriters.h"

#include <gtest/gtest.h>

#include <string>

#include "web/post_processing.h"

namespace {

using rewriter = void (*)(std::string&);

struct rewrite_case {
    const char* name;
    rewriter rewrite;
    std::string text;
    std::string expected;
};

void PrintTo(const rewrite_case& c, std::ostream* out) { *out << c.name; }

class table_rewriters : public ::testing::TestWithParam<rewrite_case> {};

TEST_P(table_rewriters, write_the_line_form)
{
    const rewrite_case& c = GetParam();
    std::string text = c.text;
    c.rewrite(text);
    EXPECT_EQ(text, c.expected);
}

// A quote row as the quote service writes it: symbol, last price, date, time, change, open,
// high, low, volume.
const std::string uk_row = "\"ABC\",27.50,\"6/7/2002\",\"16:00\",+0.10,27.40,27.95,27.12,1200";
const std::string us_row = "\"ABC\",27.50,\"6/7/2002\",\"4:00pm\",+0.10,27.40,27.95,27.12,1200";
const std::string de_row = "ABC;27,50;6/7/2002;16:00;+0,10;27,40;27,95;27,12;1200";

INSTANTIATE_TEST_SUITE_P(
    golden_lines, table_rewriters,
    ::testing::Values(
        rewrite_case{"yahoo_uk", preprocess_yahoo_uk, uk_row + "\n", "37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"yahoo_us", preprocess_yahoo_us, us_row + "\n", "37414.875 ABC 27.50 1200\n"},
        rewrite_case{"yahoo_de", preprocess_yahoo_de, de_row + "\n", "37414.625 ABC 27.50 1200\n"},
        rewrite_case{"csv_uk", preprocess_csv_uk, uk_row + "\n", "6/7/2002 16:00 ABC 27.50 1200\n"},
        rewrite_case{"csv_us", preprocess_csv_us, uk_row + "\n", "6/7/2002 16:00 ABC 27.50 1200\n"},
        rewrite_case{"csv_de", preprocess_csv_de, de_row + "\n", "6/7/2002 16:00 ABC 27.50 1200\n"},
        // Shifted across midnight into the previous day: 00:30 CET is 23:30 GMT.
        rewrite_case{"yahoo_de_previous_day", preprocess_yahoo_de,
                     "ABC;27,50;6/7/2002;00:30;+0,10;27,40;27,95;27,12;1200",
                     "37413.9791667 ABC 27.50 1200\n"},
        // 9:00pm ET moved on five hours lands on the next day.
        rewrite_case{"yahoo_us_next_day", preprocess_yahoo_us,
                     "\"ABC\",27.50,\"6/7/2002\",\"9:00pm\",+0.10,27.40,27.95,27.12,1200",
                     "37415.0833333 ABC 27.50 1200\n"},
        // CR LF line ends: the CR never reaches the output, every line ends in LF alone.
        rewrite_case{"yahoo_uk_crlf", preprocess_yahoo_uk, uk_row + "\r\n" + uk_row + "\r\n",
                     "37414.6666667 ABC 27.50 1200\n37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"csv_uk_crlf", preprocess_csv_uk, uk_row + "\r\n" + us_row + "\r\n",
                     "6/7/2002 16:00 ABC 27.50 1200\n6/7/2002 4:00pm ABC 27.50 1200\n"},
        // CR alone ends a line too.
        rewrite_case{"csv_de_cr_only", preprocess_csv_de, de_row + "\r" + de_row + "\r" + de_row,
                     "6/7/2002 16:00 ABC 27.50 1200\n6/7/2002 16:00 ABC 27.50 1200\n"
                     "6/7/2002 16:00 ABC 27.50 1200\n"},
        rewrite_case{"csv_cr_only", preprocess_csv,
                     "07/06/2002 1 2 3 4 5 6\r10/06/2002 7 8 9 10 11 12\r",
                     "37414 1 2 3 4 5\n37417 7 8 9 10 11\n"},
        // Eight cells are too few; cells after the ninth are left out.
        rewrite_case{"yahoo_uk_8_and_12_cells", preprocess_yahoo_uk,
                     "ABC,27.50,6/7/2002,16:00,27.40,27.95,27.12,1200\n"
                     "ABC,27.50,6/7/2002,16:00,+0.10,27.40,27.95,27.12,1200,x,y,z\n",
                     "37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"csv_de_8_and_12_cells", preprocess_csv_de,
                     "ABC;27,50;6/7/2002;16:00;27,40;27,95;27,12;1200\n" + de_row + ";x;y;z\n",
                     "6/7/2002 16:00 ABC 27.50 1200\n"},
        // A time that holds no clock time drops its row and only its row.
        rewrite_case{"yahoo_uk_na_time", preprocess_yahoo_uk,
                     "\"XYZ\",1.00,\"6/7/2002\",\"N/A\",0,0,0,0,0\n" + uk_row + "\n",
                     "37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"yahoo_us_na_time", preprocess_yahoo_us,
                     us_row + "\n\"XYZ\",1.00,\"6/7/2002\",\"N/A\",0,0,0,0,0\n",
                     "37414.875 ABC 27.50 1200\n"},
        // Nor does an hour no clock shows: it is not written at midnight of its date.
        rewrite_case{"yahoo_uk_impossible_time", preprocess_yahoo_uk,
                     "\"XYZ\",1.00,\"6/7/2002\",\"25:10\",0,0,0,0,0\n" + uk_row + "\n",
                     "37414.6666667 ABC 27.50 1200\n"},
        // A date that cannot be read is never written as 1 January 2000.
        rewrite_case{"yahoo_uk_na_date", preprocess_yahoo_uk,
                     "\"XYZ\",1.00,\"N/A\",\"16:00\",0,0,0,0,0\n" + uk_row,
                     "37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"yahoo_de_iso_date", preprocess_yahoo_de,
                     "ABC;27,50;2002-06-07;16:00;+0,10;27,40;27,95;27,12;1200\n", ""},
        // Headers are rows like any other.
        rewrite_case{"yahoo_uk_header", preprocess_yahoo_uk,
                     "Symbol,Last,Date,Time,Change,Open,High,Low,Volume\n" + uk_row,
                     "37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"csv_uk_header", preprocess_csv_uk,
                     "Symbol,Last,Date,Time,Change,Open,High,Low,Volume\n" + uk_row,
                     "Date Time Symbol Last Volume\n6/7/2002 16:00 ABC 27.50 1200\n"},
        // Quoted fields keep their commas and blanks; thousands separators leave numbers.
        rewrite_case{"yahoo_uk_grouped_volume", preprocess_yahoo_uk,
                     "\"ABC\",\"1,027.50\",\"6/7/2002\",\"16:00\",+0.10,27.40,27.95,27.12,\"1,234,567\"",
                     "37414.6666667 ABC 1027.50 1234567\n"},
        rewrite_case{"csv_us_quoted_blanks", preprocess_csv_us,
                     "\"ABC\",27.50,\"6/7/2002\",\"16:00\",\"Acme Holdings, Inc\",27.40,27.95,27.12,1200",
                     "6/7/2002 16:00 ABC 27.50 1200\n"},
        rewrite_case{"yahoo_us_quoted_blanks", preprocess_yahoo_us,
                     "\"ABC\",27.50,\"6/7/2002\",\"4:00 pm\",\"A B C\",27.40,27.95,27.12,1200",
                     "37414.875 ABC 27.50 1200\n"},
        // A written field that would split the line, or come out empty, drops the row.
        rewrite_case{"yahoo_uk_blank_in_symbol", preprocess_yahoo_uk,
                     "\"AB C\",27.50,\"6/7/2002\",\"16:00\",+0.10,27.40,27.95,27.12,1200\n" + uk_row,
                     "37414.6666667 ABC 27.50 1200\n"},
        rewrite_case{"csv_uk_empty_volume", preprocess_csv_uk,
                     "ABC,27.50,6/7/2002,16:00,+0.10,27.40,27.95,27.12,\n", ""},
        // An empty field elsewhere keeps its place instead of moving the volume.
        rewrite_case{"yahoo_uk_empty_change", preprocess_yahoo_uk,
                     "ABC,27.50,6/7/2002,16:00,,27.40,27.95,27.12,1200\n",
                     "37414.6666667 ABC 27.50 1200\n"},
        // Blank-separated rows read as before.
        rewrite_case{"csv_uk_blank_separated", preprocess_csv_uk,
                     "ABC 27.50  6/7/2002\t16:00 +0.10 27.40 27.95 27.12 1200",
                     "6/7/2002 16:00 ABC 27.50 1200\n"},
        // The German tables keep their double quotes.
        rewrite_case{"csv_de_quotes_stay", preprocess_csv_de,
                     "\"ABC\";27,50;6/7/2002;16:00;+0,10;27,40;27,95;27,12;1200",
                     "6/7/2002 16:00 \"ABC\" 27.50 1200\n"},
        // Dated tables: decimal commas, seven cells needed, six written.
        rewrite_case{"csv_dated", preprocess_csv,
                     "Date Open High Low Close Volume Adj\n"
                     "07/06/2002 27,40 27,95 27,12 27,50 1200 27,50\n"
                     "10/06/2002 27,50 28,00 27,30 27,90 1500\n"
                     "11/06/2002 27,90 28,10 27,60 28,00 1700 28,00 extra\n",
                     "37414 27.40 27.95 27.12 27.50 1200\n37418 27.90 28.10 27.60 28.00 1700\n"},
        rewrite_case{"csv_dated_bad_dates", preprocess_csv,
                     "31/02/2002 1 2 3 4 5 6\nyesterday 1 2 3 4 5 6\n2002-06-07 1 2 3 4 5 6\n", ""},
        rewrite_case{"csv_commas_only", preprocess_csv,
                     "07/06/2002,27.40,27.95,27.12,27.50,1200,27.50\n", ""},
        // Nothing usable leaves nothing.
        rewrite_case{"yahoo_uk_empty", preprocess_yahoo_uk, "", ""},
        rewrite_case{"csv_uk_no_rows", preprocess_csv_uk, "a,b,c\n\n\r\n", ""},
        rewrite_case{"csv_empty", preprocess_csv, "\n\n", ""}),
    [](const ::testing::TestParamInfo<rewrite_case>& info) { return std::string(info.param.name); });

TEST(table_rewriters, a_megabyte_line_loses_no_later_rows)
{
    const std::string long_line(1 << 20, 'x');
    std::string text = long_line + "\n" + uk_row + "\n" + uk_row + "\n";
    apply_post_processing("PREPROCESS_YAHOO_UK", text);
    EXPECT_EQ(text, "37414.6666667 ABC 27.50 1200\n37414.6666667 ABC 27.50 1200\n");

    // The long line is itself a row: its tenth cell is a megabyte of text.
    text = de_row + ";" + long_line + "\r\n" + de_row + "\r\n";
    apply_post_processing("PREPROCESS_CSV_DE", text);
    EXPECT_EQ(text, "6/7/2002 16:00 ABC 27.50 1200\n6/7/2002 16:00 ABC 27.50 1200\n");

    text = "07/06/2002 1 2 3 4 5 " + long_line + "\n10/06/2002 7 8 9 10 11 12\n";
    apply_post_processing("PREPROCESS_CSV", text);
    EXPECT_EQ(text, "37414 1 2 3 4 5\n37417 7 8 9 10 11\n");
}

TEST(table_rewriters, many_rows_come_through_in_order)
{
    std::string text;
    std::string expected;
    for (int day = 1; day <= 28; ++day) {
        const std::string d = std::to_string(day);
        text += "\"S" + d + "\"," + d + ".5,\"2/" + d + "/2005\",\"9:30am\",0,0,0,0,\"" + d + ",000\"\r\n";
        // 1 Feb 2005 is day 38384; 9:30 ET is 14:30 GMT.
        expected += std::to_string(38383 + day) + ".6041667 S" + d + " " + d + ".5 " + d + "000\n";
    }
    preprocess_yahoo_us(text);
    EXPECT_EQ(text, expected);
}

} // namespace
