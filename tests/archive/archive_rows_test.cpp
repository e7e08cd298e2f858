// The archive table reader: its fast number path must give exactly what the program's
// general conversion gives, and its row rules must match the text tables'.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "archive/archive_rows.h"
#include "text/conversions.h"
#include "text/text_tables.h"
#include "platform/number_text.h"

namespace {

// The reader's number for a cell standing in a line with other bytes after it; NaN stands
// for a cell refused as no number.
double read_cell(const std::string& cell, const std::string& after)
{
    double value = 12345.678;
    int rows = 0;
    for_each_number_row<1>(
        cell + after, 0, true,
        [&](const std::array<double, 1>& row, std::size_t) {
            value = row[0];
            ++rows;
        },
        [&](std::size_t, archive_row_fault fault) {
            EXPECT_EQ(fault, archive_row_fault::not_a_number);
            value = std::nan("");
            ++rows;
        });
    EXPECT_EQ(rows, 1) << cell;
    return value;
}

double general_conversion(const std::string& cell)
{
    double value = 0;
    return try_string_to_double(cell, value) ? value : std::nan("");
}

TEST(ArchiveRows, CellsConvertLikeTheGeneralConversion)
{
    const char* const cells[] = {
        "0", "-0", "+5", ".5", "5.", "-.25", "412.25", "45364.4166667", "-1", "1e5", "2.5E-3",
        "9007199254740992", "9007199254740993", "12345678901234567890", "0.1234567890123456789",
        "00000000000000000000001", "1.2.3", "1-2", "abc", "-", ".", "1,5", "0x10", "inf", "nan",
        "99999999", "123456789", "1234567.12345678", "3.14159265358979"};
    for (const char* cell : cells) {
        for (const std::string after : {"", " 1", "\n", "\t", "\r\n", " x\xff\xfe"}) {
            SCOPED_TRACE(std::string(cell) + "|" + after);
            const double expected = general_conversion(cell);
            const double got = read_cell(cell, after);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got));
                continue;
            }
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(ArchiveRows, WrittenNumbersReadBackExactly)
{
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> time(30000, 60000);
    std::uniform_real_distribution<double> exponent(-8, 15);
    for (int i = 0; i < 20000; ++i) {
        const double values[] = {time(generator), std::pow(10.0, exponent(generator)),
                                 -std::pow(10.0, exponent(generator))};
        for (const double v : values) {
            for (const std::string& text : {platform::format_g12(v), platform::format_round_trip(v)}) {
                ASSERT_EQ(read_cell(text, " "), general_conversion(text)) << text;
            }
        }
    }
}

// Rows as the text tables split them; the header rows are skipped unread, every other row is
// either taken or refused with its line and why.
TEST(ArchiveRows, RowsAreTakenOrRefusedByLine)
{
    const std::string text =
        "\n h1\n\r\nh2 a b\nh3\n\t\nh4\n1 2 3\n4 5\n\n6 7 8 9\n10 x 12\r\n13 14 15";
    for (const bool more_cells : {false, true}) {
        SCOPED_TRACE(more_cells);
        std::vector<std::pair<std::size_t, std::vector<double>>> rows;
        std::vector<std::pair<std::size_t, archive_row_fault>> refused;
        for_each_number_row<3>(
            text, 4, more_cells,
            [&](const std::array<double, 3>& row, std::size_t line) {
                rows.push_back({line, {row[0], row[1], row[2]}});
            },
            [&](std::size_t line, archive_row_fault fault) { refused.emplace_back(line, fault); });

        std::vector<std::pair<std::size_t, std::vector<double>>> expected_rows = {
            {8, {1, 2, 3}}, {13, {13, 14, 15}}};
        std::vector<std::pair<std::size_t, archive_row_fault>> expected_refused = {
            {9, archive_row_fault::too_few_cells},
            {11, archive_row_fault::too_many_cells},
            {12, archive_row_fault::not_a_number}};
        if (more_cells) {
            expected_rows.insert(expected_rows.begin() + 1, {11, {6, 7, 8}});
            expected_refused.erase(expected_refused.begin() + 1);
        }
        EXPECT_EQ(rows, expected_rows);
        EXPECT_EQ(refused, expected_refused);
    }
}

} // namespace
