/*
 * Pins down the timing rules of a source, from the text of its stored hours to its place in the
 * reading order. Stored hours and dialog clock items both become fractions of a day, which bound
 * the source's daily window. The window, the next update time, the rate and the weekend rule give
 * a due factor, and the list is sorted by that factor. The update itself has a stricter gate of
 * its own, so a source can be due and still refuse to fetch. The fixture's clock is set by hand,
 * which makes the instants exact.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "capture/file_price_source.h"
#include "capture/source_blocks.h"
#include "capture/web_news_source.h"
#include "capture_fixture.h"

namespace capture_test {
namespace {

using platform::EncodeTime;

TEST(StoredTimes, ReadAsHundredsOfHoursAndWrittenBackUnchanged)
{
    struct row {
        const char* stored;
        double fraction;
        const char* written;
    };
    // A hundred stored units make an hour, so the fraction of a day is the number over 2400: "830"
    // is 8.30 hours, or 8 hours and 18 minutes. Writing drops leading zeros, so "0700" comes back
    // as "700" and "0001" as "1". Empty text and text that is not a number, such as "8am", read as
    // 0.
    const row rows[] = {
        {"700", 7.0 / 24, "700"},
        {"0700", 7.0 / 24, "700"},
        {"800", 1.0 / 3, "800"},
        {"830", 830.0 / 2400, "830"},  // 08:18, not 08:30
        {"1630", 1630.0 / 2400, "1630"},
        {"2359", 2359.0 / 2400, "2359"},  // 23:35:24
        {"24", 0.01, "24"},
        {"2376", 0.99, "2376"},
        {"0001", 1.0 / 2400, "1"},
        {"296.296", 296.296 / 2400, "296.296"},
        {"", 0.0, "0"},
        {"8am", 0.0, "0"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_DOUBLE_EQ(stored_time_to_fraction(r.stored), r.fraction);
        EXPECT_EQ(fraction_to_stored_time(r.fraction), r.written);
    }
    // 23:35:24 is what "2359" means.
    EXPECT_NEAR(stored_time_to_fraction("2359"), EncodeTime(23, 35, 24, 0), 1e-9);
    // A time of day that is no whole stored number keeps its millisecond, the schedule's
    // resolution: six significant digits, and more where six would lose it.
    const double odd = 0.123456789;  // 02:57:46.667
    // One stored unit is 36 seconds. The exact value is 296.2962936; six digits, 296.296, would be
    // about 10.6 ms off, while the seventh digit brings it within 0.23 ms.
    EXPECT_EQ(fraction_to_stored_time(odd), "296.2963");
    EXPECT_NEAR(stored_time_to_fraction(fraction_to_stored_time(odd)), odd, 0.5 / 86400000);
    const double late = 0.438097426470588;  // 10:30:51.618
    // The exact value is about 1051.4338235, or 37851617.6 ms, which rounds to 37851618. With
    // 1051.4338 the rounded time would be 37851617 ms, so one more digit is needed to land on the
    // same millisecond.
    EXPECT_EQ(fraction_to_stored_time(late), "1051.43383");
    EXPECT_NEAR(stored_time_to_fraction(fraction_to_stored_time(late)), late, 1.0 / 86400000);
    // Half a second is 500 / 36000 = 0.01389 units; 1200.014 would already be 4 ms late.
    EXPECT_EQ(fraction_to_stored_time(EncodeTime(12, 0, 0, 500)), "1200.0139");
    // A number that is no time of day keeps six significant digits.
    EXPECT_EQ(fraction_to_stored_time(1.123456789), "2696.3");
}

// The creation dialogs offer their start and stop hours as clock items, which mean the clock
// time they show; the block stores that time in its own form, which files written before
// read as they always did.
TEST(StoredTimes, DialogClockItemsMeanTheClockTimeTheyShow)
{
    struct row {
        const char* item;
        const char* stored;  // in the block
        const char* clock;   // what the stored value reads as
    };
    // Here the last two digits are minutes: "0930" is 9.5 hours and is stored as 950, "2359" is 23
    // + 59/60 hours and is stored as 2398.33333. Whole hours look the same in both forms.
    const row rows[] = {
        {"0001", "1.66667", "00:01:00"},
        {"0700", "700", "07:00:00"},
        {"0930", "950", "09:30:00"},
        {"1630", "1650", "16:30:00"},
        {"1700", "1700", "17:00:00"},
        {"2359", "2398.33333", "23:59:00"},
    };
    // Appends a suffix when milliseconds are left over, so a time that is off by a fraction of a
    // second fails the comparison instead of being hidden by the format. Rounding comes first:
    // 2398.33333 is 86339999.88 ms, which becomes 86340000, exactly 23:59:00.
    const auto clock_of = [](double fraction) {
        // To the millisecond, as the schedule compares: a time a hair before 23:59 is no
        // 23:59.
        const double ms = std::round(fraction * 86400000.0);
        return platform::FormatDateTime("hh:nn:ss", ms / 86400000.0) +
               (std::fmod(ms, 1000.0) == 0.0 ? "" : " and a part");
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        const double fraction = clock_item_to_fraction(r.item);
        EXPECT_EQ(clock_of(fraction), r.clock);
        const std::string stored = fraction_to_stored_time(fraction);
        EXPECT_EQ(stored, r.stored);
        // Goes through the stored text and back, since the rounding to a few decimals must not
        // shift the clock time shown in the dialog.
        EXPECT_EQ(clock_of(stored_time_to_fraction(stored)), r.clock);
        // Read and written again any number of times, the block keeps its text.
        EXPECT_EQ(fraction_to_stored_time(stored_time_to_fraction(stored)), stored);
    }
    // An item must be exactly four digits with an hour below 24 and a minute below 60. Everything
    // else gives -1, which no real fraction of a day can be, so callers can tell it from
    // midnight's 0.
    for (const char* bad : {"", "930", "2400", "0960", "12:00", "ab12", "00001"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(clock_item_to_fraction(bad), -1.0);
    }
    // What files written before hold reads as it always did.
    EXPECT_EQ(clock_of(stored_time_to_fraction("2359")), "23:35:24");
    EXPECT_EQ(clock_of(stored_time_to_fraction("830")), "08:18:00");
    EXPECT_EQ(clock_of(stored_time_to_fraction("1")), "00:00:36");
    EXPECT_EQ(fraction_to_stored_time(stored_time_to_fraction("2359")), "2359");
}

// The factor is the lateness divided by the rate, both in seconds: 90 s late at a rate of 300 s
// gives 0.3. It is 0 when the source is not late, outside the window, and on weekends unless the
// source works then. Both ends of the window count as inside. Rates of 0 or below are treated as
// 60 s, so 120 s late at -30 gives 2.
TEST(DueFactor, RuleTable)
{
    const double window_start = 8.0 / 24;
    const double window_stop = 17.0 / 24;
    struct row {
        const char* name;
        platform::TDateTime now;
        double late_seconds;  // now - next_update
        int rate;
        bool weekends;
        double expected;
    };
    const row rows[] = {
        {"before next update", wednesday_at(12), -1, 60, false, 0.0},
        {"exactly at next update", wednesday_at(12), 0, 60, false, 0.0},
        {"90 s late, 60 s rate", wednesday_at(12), 90, 60, false, 1.5},
        {"90 s late, 300 s rate", wednesday_at(12), 90, 300, false, 0.3},
        {"hours late before the window", wednesday_at(7, 59), 7200, 60, false, 0.0},
        {"at the window's start", wednesday_at(8), 60, 60, false, 1.0},
        {"at the window's end", wednesday_at(17), 60, 60, false, 1.0},
        {"after the window", wednesday_at(17, 1), 7200, 60, false, 0.0},
        {"Saturday, price source", saturday_at(12), 600, 300, false, 0.0},
        {"Saturday, news source", saturday_at(12), 600, 300, true, 2.0},
        {"Sunday, price source", saturday_at(12) + 1, 600, 300, false, 0.0},
        {"Friday, price source", saturday_at(12) - 1, 600, 300, false, 2.0},
        {"Monday, price source", saturday_at(12) + 2, 600, 300, false, 2.0},
        {"rate 0 counts the minimum", wednesday_at(12), 90, 0, false, 1.5},
        {"negative rate counts the minimum", wednesday_at(12), 120, -30, false, 2.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The table holds the lateness, so the next update is worked out backwards from now.
        // Adding 1 to a time moves it by a day, which turns the Saturday rows into Sunday or, with
        // 2, Monday.
        const double factor = due_factor_at(r.now, r.now - r.late_seconds * one_second,
                                            window_start, window_stop, r.rate, r.weekends);
        // Guards the rate 0 row, where a plain division would give infinity.
        EXPECT_TRUE(std::isfinite(factor));
        EXPECT_NEAR(factor, r.expected, 1e-6);
    }
}

class SourceSchedule : public capture_fixture {};

TEST_F(SourceSchedule, WeekendRuleByKindAndEnabledNotConsulted)
{
    // A new source is due from the moment it is created, so the clock is set before the two are
    // built and moved on afterwards. One hour at 300 s gives 3600 / 300 = 12.
    set_now(saturday_at(11));
    file_price_source price;
    web_news_source news;
    set_now(saturday_at(12));
    EXPECT_EQ(price.get_due_factor(), 0.0);
    EXPECT_NEAR(news.get_due_factor(), 12.0, 1e-6);  // an hour late at 300 s
    news.disable();
    // Being disabled does not lower the factor; it is update() that turns a disabled source away,
    // as the next test shows.
    EXPECT_GT(news.get_due_factor(), 0.0);
}

// update() wants a time strictly inside the window and strictly after the next update, while the
// due factor accepts the end points. A refused update must not fetch, change the text or move
// either time.
TEST_F(SourceSchedule, UpdateGateIsStrictAndLeavesEverythingOutsideIt)
{
    set_now(wednesday_at(6));
    test_source source("A");
    source.set_fields({.update_rate = 300, .start = 8.0 / 24, .stop = 17.0 / 24});
    const platform::TDateTime created = now();

    struct row {
        const char* name;
        platform::TDateTime when;
        bool enabled;
    };
    const row refused[] = {
        {"exactly at the start", wednesday_at(8), true},
        {"exactly at the stop", wednesday_at(17), true},
        {"before the window", wednesday_at(7), true},
        {"Saturday", saturday_at(12), true},
        {"disabled", wednesday_at(13), false},
        {"exactly at next update", created, true},
    };
    for (const row& r : refused) {
        SCOPED_TRACE(r.name);
        set_now(r.when);
        // Set for each row, so that the disabled row does not carry over into the one after it.
        // One source can serve all rows because a refusal leaves it unchanged.
        r.enabled ? source.enable() : source.disable();
        source.update();
        EXPECT_EQ(source.get_text(), "");
        EXPECT_EQ(source.fetches, 0);
        EXPECT_EQ(source.get_next_update(), created);
        EXPECT_EQ(source.get_last_update(), created);
    }
    // A factor above 0 at the start instant, but the update waits for the moment after.
    set_now(wednesday_at(8));
    source.enable();
    // Two hours late at a rate of 300 s, so the factor is 24 although update() has just refused
    // this very instant.
    EXPECT_GT(source.get_due_factor(), 0.0);

    set_now(wednesday_at(13));
    source.update();
    EXPECT_EQ(source.get_text(), "A text");
    EXPECT_EQ(source.get_last_update(), wednesday_at(13));
    EXPECT_NEAR(source.get_next_update(), wednesday_at(13) + 300 * one_second, 1e-9);
}

TEST_F(SourceSchedule, FailingAndZeroRateSourcesStillWaitAPeriod)
{
    test_source failing("F", []() -> std::string { throw std::runtime_error("broken"); });
    advance_seconds(1);
    // The exception reaches the caller, but the next update has been moved on all the same.
    // Otherwise a broken source would stay overdue and be tried again on every pass.
    EXPECT_THROW(failing.update(), std::runtime_error);
    EXPECT_EQ(failing.get_text(), "");
    EXPECT_NEAR(failing.get_next_update(), now() + 300 * one_second, 1e-9);

    test_source zero("Z");
    zero.set_update_rate(0);
    advance_seconds(1);
    zero.update();
    EXPECT_EQ(zero.get_update_rate(), 0);  // kept as stored
    EXPECT_NEAR(zero.get_next_update(), now() + minimum_update_rate * one_second, 1e-9);
    advance_seconds(30);
    EXPECT_EQ(zero.get_due_factor(), 0.0);
    advance_seconds(60);
    // 90 seconds after the update, with the minimum of 60 s standing in for the rate, the source
    // is 30 s late: 30 / 60 = 0.5.
    EXPECT_NEAR(zero.get_due_factor(), 0.5, 1e-6);
}

// A source whose factor the test sets directly.
class factor_source : public test_source {
public:
    factor_source(std::string id, double factor) : test_source(std::move(id)), factor_(factor) {}
    // Overriding the calculation makes it possible to feed the sort NaN and infinity, which the
    // real rule is meant never to return.
    double get_due_factor() const override { return factor_; }

private:
    double factor_;
};

std::vector<std::string> order_of(const source_list& sources)
{
    std::vector<std::string> ids;
    for (const auto& s : sources)
        ids.push_back(s->get_identifier());
    return ids;
}

// The largest factor comes first and equal ones swap their order, so A, B, C with the same factor
// come out as C, B, A. Factors that are not finite go behind the finite ones: infinity ends up
// after 0.1, not at the front.
TEST_F(SourceSchedule, SortPutsMostOverdueFirstAndReversesEquals)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        std::vector<std::pair<std::string, double>> sources;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {{{"A", 1}, {"B", 1}, {"C", 1}}, {"C", "B", "A"}},
        {{{"A", 0}, {"B", 2}, {"C", 0.5}}, {"B", "C", "A"}},
        {{{"A", nan}, {"B", 0.1}, {"C", 0}}, {"B", "C", "A"}},
        {{{"A", inf}, {"B", 0.1}}, {"B", "A"}},
        {{}, {}},
    };
    for (const row& r : rows) {
        source_list sources;
        for (const auto& [id, factor] : r.sources)
            sources.push_back(std::make_unique<factor_source>(id, factor));
        sort_sources_by_due_factor(sources);
        EXPECT_EQ(order_of(sources), r.expected);
    }
    factor_source low("L", 0.2), high("H", 3), broken("N", nan);
    // The comparison itself is ascending, true when the first is less overdue, although the sorted
    // list runs the other way. NaN needs a fixed place in it, because a plain < is false both ways
    // round and would leave the sort without a consistent order.
    EXPECT_TRUE(compare_sources_by_due_factor(&low, &high));
    EXPECT_FALSE(compare_sources_by_due_factor(&high, &low));
    EXPECT_TRUE(compare_sources_by_due_factor(&broken, &low));
}

} // namespace
} // namespace capture_test
