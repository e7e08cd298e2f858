#pragma once
// What the trade suites share: a fixed clock for the trades they build, so that identifiers,
// creation times and financing periods are known.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/datetime.h"

namespace trades_test {

// 15 March 2023, 06:00.
inline constexpr platform::TDateTime fixed_now = 45000.25;

class fixed_clock : public ::testing::Test {
protected:
    void SetUp() override { platform::set_clock([] { return fixed_now; }); }
    void TearDown() override { platform::set_clock({}); }
};

// The note that ends every order text.
inline const char* const login_note =
    " (place this order through your broker's own login; never send your password)";

// An order text: what comes before the note, the note and a line end.
inline std::string with_login_note(std::string_view head)
{
    std::string text;
    text.reserve(head.size() + 128);
    text.append(head).append(login_note).append(1, '\n');
    return text;
}

// A record with the line of that field taken out (the line holding its opening tag).
inline std::string without_line(const std::string& record, std::string_view tag)
{
    const std::string opening = " <" + std::string(tag) + ">";
    const auto from = record.find(opening);
    EXPECT_NE(from, std::string::npos) << tag;
    if (from == std::string::npos)
        return record;
    return record.substr(0, from) + record.substr(record.find('\n', from) + 1);
}

// A record with the value of that field replaced.
inline std::string with_value(const std::string& record, std::string_view tag, std::string_view value)
{
    const std::string opening = "<" + std::string(tag) + ">";
    const std::string closing = "</" + std::string(tag) + ">";
    const auto from = record.find(opening);
    EXPECT_NE(from, std::string::npos) << tag;
    if (from == std::string::npos)
        return record;
    const auto start = from + opening.size();
    return record.substr(0, start) + " " + std::string(value) + " " +
           record.substr(record.find(closing, start));
}

} // namespace trades_test
