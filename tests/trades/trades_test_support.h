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

} // namespace trades_test
