// A share's series rebuilt aside: merges and rebuilds one at a time whatever threads call
// them, ticks recorded meanwhile carried over once, a failed or stopped rebuild leaving the
// series as they were, and what readers hold of the series as they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <thread>
#include <type_traits>
#include <vector>

#include "archive/eod_file.h"
#include "archive/share_turn.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/equity_fixture.h"
#include "equity/share_files.h"
#include "support/lock_holder.h"

namespace {

using equity_test::clock_of;

class SeriesRebuild : public equity_test::archive_fixture {
protected:
    // A long history in place, ending before today.
    void fill(equity& share, int points)
    {
        ASSERT_TRUE(share.edit_series([&](series_editor& edited) {
            time_series& prices = edited.changing(equity::series_kind::price);
            for (int i = 0; i < points; ++i)
                prices.emplace_back(today - 300 + i * 0.001, 100.0 + i % 7);
        }));
    }
    static time_series prices_of(equity& share)
    {
        std::lock_guard guard(share);
        return share.get_price_series();
    }
    static void tick(equity& share, platform::TDateTime time, double price)
    {
        std::lock_guard guard(share);
        share.add_price_point({time, price, 10.0});
    }
    // In time order, and by price within a time.
    static time_series each_once(time_series points)
    {
        std::sort(points.begin(), points.end(), [](const vector2D& a, const vector2D& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        return points;
    }
};

TEST_F(SeriesRebuild, MergesFromSeveralThreadsWithTicksAddEachPointOnce)
{
    for (int round = 0; round < 5; ++round) {
        auto share = make_share();
        fill(*share, 50000);
        time_series expected = prices_of(*share);
        std::vector<vector2D> file;
        for (int i = 0; i < 2000; ++i)
            file.emplace_back(today - 200 + i * 0.01 + 0.0005, 90.0 + i % 5);
        expected.insert(expected.end(), file.begin(), file.end());
        std::vector<vector2D> ticks;
        for (int i = 0; i < 50; ++i)
            ticks.emplace_back(today + clock_of(9, 0, i), 120.0 + i % 3);
        expected.insert(expected.end(), ticks.begin(), ticks.end());

        std::atomic<int> ready = 0;
        const auto together = [&ready] {
            ++ready;
            while (ready.load() < 4)
                std::this_thread::yield();
        };
        const auto merge = [&] {
            together();
            std::vector<vector2D> points = file;
            share->rebuild_series(equity::series_start::current, [&points](series_editor& aside) {
                merge_price_points(aside, points);
                return true;
            });
        };
        std::thread first(merge);
        std::thread second(merge);
        std::thread third(merge);
        together();
        for (const vector2D& t : ticks)
            tick(*share, t.x, t.y);
        first.join();
        second.join();
        third.join();
        const time_series got = each_once(prices_of(*share));
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        EXPECT_TRUE(got == each_once(expected)) << "round " << round;
    }
}

TEST_F(SeriesRebuild, TicksRecordedWhileARebuildWorksFollowItOnce)
{
    auto share = make_share();
    fill(*share, 100);
    const platform::TDateTime nine = today + clock_of(9, 0);
    share->rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
        // Capture goes on while the series is built: the share still shows what it held.
        tick(*share, nine, 101);
        tick(*share, nine + clock_of(0, 1), 102);
        EXPECT_EQ(share->get_price_count(), 102);
        // The rebuild read the first tick from its day file already.
        aside.changing(equity::series_kind::price) = {{today - 400, 50}, {nine, 101}};
        return true;
    });
    EXPECT_EQ(prices_of(*share),
              (time_series{{today - 400, 50}, {nine, 101}, {nine + clock_of(0, 1), 102}}));
}

TEST_F(SeriesRebuild, AStoppedOrFailedRebuildLeavesTheSeriesAsTheyWere)
{
    auto share = make_share();
    fill(*share, 100);
    const time_series before = prices_of(*share);
    const platform::TDateTime nine = today + clock_of(9, 0);
    const auto half_built = [&](series_editor& aside) {
        aside.changing(equity::series_kind::price) = {{today - 400, 50}};
        // A tick during the rebuild is recorded as ever.
        tick(*share, nine, 101);
    };
    EXPECT_FALSE(share->rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
        half_built(aside);
        return false;
    }));
    time_series expected = before;
    expected.emplace_back(nine, 101);
    EXPECT_EQ(prices_of(*share), expected);

    EXPECT_THROW(share->rebuild_series(equity::series_start::current,
                                       [&](series_editor& aside) -> bool {
                                           half_built(aside);
                                           throw std::runtime_error("disk gone");
                                       }),
                 std::runtime_error);
    // The same tick again: held already, so held once.
    EXPECT_EQ(prices_of(*share), expected);
    // The turn is free again.
    std::unique_lock turn(share->rebuild_turn(), std::try_to_lock);
    EXPECT_TRUE(turn.owns_lock());
}

// What a reader holds (equity::views) is the series as they stood when it took them, whatever
// the share does after, shared with every other reader; a view taken after a change holds it.
TEST_F(SeriesRebuild, ReadersShareOneSeriesThatNoChangeReachesUnderThem)
{
    auto share = make_share();
    fill(*share, 1000);
    const auto take = [&] {
        std::lock_guard guard(*share);
        return share->views();
    };
    const auto as_read = [](const series_view& view) {
        return time_series(view.points().begin(), view.points().end());
    };
    // Each view taken, with what it read when taken: checked again after every change.
    std::vector<std::pair<series_view, time_series>> held;
    const auto views_hold_the_series = [&](const char* after) {
        const equity::series_views now = take();
        EXPECT_EQ(as_read(now.price), prices_of(*share)) << after;
        for (const auto& [view, read] : held)
            EXPECT_EQ(as_read(view), read) << after << ": a view taken before changed";
        held.emplace_back(now.price, as_read(now.price));
    };
    views_hold_the_series("the first reading");
    {
        // Two readers of one version share one block: no copy per reader.
        const equity::series_views first = take();
        const equity::series_views second = take();
        EXPECT_EQ(first.price.points().data(), second.price.points().data());
        EXPECT_TRUE(first.price.same_as(second.price));
    }
    const platform::TDateTime nine = today + clock_of(9, 0);
    std::uint64_t version = take().version;
    tick(*share, nine, 101);
    EXPECT_NE(take().version, version) << "a tick moves the version on";
    views_hold_the_series("a tick");
    {
        // A tick after the last point goes past the views' end, in the block they share.
        const equity::series_views before = take();
        tick(*share, nine + clock_of(0, 1), 102);
        const equity::series_views after = take();
        EXPECT_EQ(after.price.size(), before.price.size() + 1);
        EXPECT_EQ(after.price.points().data(), before.price.points().data());
    }
    views_hold_the_series("a tick in the block the views share");
    tick(*share, nine - clock_of(0, 30), 99);  // a late tick goes in before the others
    views_hold_the_series("a late tick");
    version = take().version;
    share->rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
        aside.changing(equity::series_kind::price) = {{today - 400, 50}};
        return true;
    });
    EXPECT_NE(take().version, version) << "a rebuild moves the version on";
    views_hold_the_series("a rebuild");
    for (int i = 0; i < 5000; ++i)
        tick(*share, nine + clock_of(0, 2) + i / 86400.0 / 2, 100.0 + i % 3);
    views_hold_the_series("more ticks than a block has room for");
    EXPECT_TRUE(share->edit_series([](series_editor& edited) { edited.clear_prices(); }));
    views_hold_the_series("a clear");
}

// Readers on threads of their own read what they took without the share's lock while capture
// records ticks after the last point, late ticks go in before it and rebuilds are put in place:
// each reading stays sorted and as long as when it was taken, its points as they were.
TEST_F(SeriesRebuild, ReadersOnOtherThreadsReadTheirViewsWhileTheShareChanges)
{
    auto share = make_share();
    fill(*share, 20000);
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    std::atomic<int> readings{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            while (!done) {
                series_views taken;
                {
                    std::lock_guard guard(*share);
                    taken = share->views();
                }
                const std::span<const vector2D> points = taken.price.points();
                const time_series first(points.begin(), points.end());
                if (!std::is_sorted(points.begin(), points.end()))
                    ++faults;
                // Read again, after the share went on: the same points.
                if (!std::equal(points.begin(), points.end(), first.begin(), first.end()))
                    ++faults;
                ++readings;
            }
        });
    const platform::TDateTime nine = today + clock_of(9, 0);
    std::thread capture([&] {
        for (int i = 0; i < 3000; ++i) {
            const double late = i % 10 == 9 ? clock_of(0, 30) : 0.0;
            tick(*share, nine + i / 86400.0 - late, 100.0 + i % 5);
        }
    });
    for (int round = 0; round < 3; ++round)
        share->rebuild_series(equity::series_start::current, [](series_editor& aside) {
            aside.changing(equity::series_kind::price).emplace_back(1.0, 1.0);
            return true;
        });
    capture.join();
    // Every reader has read the share as it ended, at least once.
    const int read_before_end = readings;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readings < read_before_end + 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(faults, 0);
}

// A reader that lets its view go without the share's lock (as Export does, after writing its
// file, or a chart parking its views after a paint) and calls nothing of the program after:
// what it read stays its own until it let go, whatever capture then does with the block in
// place (a late tick sorted into it). Nothing but the view's letting go orders the reading
// before the change (the reader takes no lock, reads no clock, and says it is done through a
// relaxed flag), so the thread sanitizer build reports in every run when that is not ordered.
TEST_F(SeriesRebuild, AReaderLettingItsViewGoWithoutTheLockIsOrderedBeforeTheNextChange)
{
    auto share = make_share();
    fill(*share, 2000);
    const platform::TDateTime nine = today + clock_of(9, 0);
    for (int i = 0; i < 100; ++i)
        tick(*share, nine + 2 * i / 86400.0, 100.0 + i % 5);
    for (const bool parked : {false, true}) {
        for (int round = 0; round < 10; ++round) {
            series_views taken;
            {
                std::lock_guard guard(*share);
                taken = share->views();
            }
            const vector2D* read_at = taken.price.points().data();
            std::atomic<bool> let_go{false};
            double sum = 0;
            std::thread reader([&] {
                for (const vector2D& point : taken.price.points())
                    sum += point.y;
                if (parked)
                    taken.park();
                else
                    taken = {};
                let_go.store(true, std::memory_order_relaxed);
            });
            while (!let_go.load(std::memory_order_relaxed))
                std::this_thread::yield();
            // A free second among the last ticks: the points after it move up in the block.
            tick(*share, nine + (2 * (95 - round - (parked ? 10 : 0)) + 1) / 86400.0, 90.0);
            reader.join();
            EXPECT_GT(sum, 0);
            std::lock_guard guard(*share);
            EXPECT_EQ(share->views().price.points().data(), read_at)
                << "a tick late among the points goes in the block no view reads";
            if (parked) {
                EXPECT_FALSE(taken.resume()) << "its points moved";
            }
        }
    }
    std::lock_guard guard(*share);
    EXPECT_EQ(share->get_price_series().size(), 2000U + 100U + 20U);
}

// A view kept between readings (a chart's, between its paints) is parked: it does not make the
// share copy a block for a late tick, and reads again only while its points stand where it read
// them; an edit, which may hold the share for long, leaves parked points where they are.
TEST_F(SeriesRebuild, AParkedViewReadsAgainOnlyWhileItsPointsStand)
{
    auto share = make_share();
    fill(*share, 1000);
    // The price series' view: the volume series, empty until the first tick, grows in place.
    const auto take = [&] {
        std::lock_guard guard(*share);
        return share->views().price;
    };
    const auto as_read = [](const series_view& view) {
        return time_series(view.points().begin(), view.points().end());
    };
    const platform::TDateTime nine = today + clock_of(9, 0);
    tick(*share, nine, 101);
    series_view kept = take();
    const time_series read = as_read(kept);
    kept.park();
    EXPECT_TRUE(kept.parked());
    // After the last point, past the end of the view: it reads on.
    tick(*share, nine + clock_of(0, 2), 102);
    ASSERT_TRUE(kept.resume());
    EXPECT_EQ(as_read(kept), read);
    kept.park();
    // An edit in place copies a block a parked view holds.
    ASSERT_TRUE(share->edit_series([](series_editor& edited) {
        edited.changing(equity::series_kind::price).front().y = 50;
    }));
    ASSERT_TRUE(kept.resume());
    EXPECT_EQ(as_read(kept), read);
    // A late tick: in place beside a parked view, which then cannot read; beside a reading
    // view it waits aside, the reader keeping its points and a view taken meanwhile reading
    // them with the tick merged in, a copy of its own.
    series_view reading = take();
    const time_series read_now = as_read(reading);
    tick(*share, nine + clock_of(0, 3), 103);
    tick(*share, nine + clock_of(0, 2, 30), 104);
    EXPECT_NE(take().points().data(), reading.points().data());
    EXPECT_EQ(as_read(reading), read_now);
    reading = {};
    kept = take();
    kept.park();
    const vector2D* before = kept.points().data();
    tick(*share, nine + clock_of(0, 2, 40), 105);
    EXPECT_EQ(take().points().data(), before);
    EXPECT_FALSE(kept.resume());
    EXPECT_TRUE(kept.parked());
    const time_series now_read = as_read(take());
    EXPECT_TRUE(std::is_sorted(now_read.begin(), now_read.end()));
    EXPECT_EQ(now_read.back(), vector2D(nine + clock_of(0, 3), 103));
}

// The rule of a tick beside a reader that is reading (a chart painting or measuring, an export
// or a rebuild copying): the tick holds the share for a moment, whatever it is (late, in order
// while today's end-of-day row ends the volume series, one that finds its block full), and
// the reader reads its points unchanged. No point is written among those it reads and no block
// is copied for it (a copy would take the block's place): the points that would move them wait
// aside. Every later reader sees each tick once (a view taken meanwhile, the share's figures,
// a repeat of the tick), and the next holder of the share puts them in place once the reader
// has let go, in the very blocks the reader read.
TEST_F(SeriesRebuild, ATickWhileAViewReadsWaitsAsideAndTheReaderReadsItsPointsUnchanged)
{
    auto share = make_share();
    fill(*share, 20000);
    const platform::TDateTime nine = today + clock_of(9, 0);
    for (int i = 0; i < 10; ++i)
        tick(*share, nine + clock_of(0, i), 100.0 + i);
    // Today's end-of-day row: its volume at 19:12, so every tick of the day is late there.
    const vector2D row_volume(today + clock_of(19, 12), 5000);
    ASSERT_TRUE(share->edit_series([&](series_editor& edited) {
        edited.changing(equity::series_kind::volume).push_back(row_volume);
    }));
    const auto take = [&] {
        std::lock_guard guard(*share);
        return share->views();
    };
    const auto as_read = [](const series_view& view) {
        return time_series(view.points().begin(), view.points().end());
    };
    const time_series prices_before = prices_of(*share);

    series_views reader = take();
    const time_series read_prices = as_read(reader.price);
    const time_series read_volumes = as_read(reader.volume);
    const vector2D* volume_block = reader.volume.points().data();
    // In order (past the end of the prices read; late among the volumes), then late.
    const vector2D in_order(nine + clock_of(0, 20), 120.0);
    const vector2D late(nine + clock_of(0, 4, 30), 90.0);
    tick(*share, in_order.x, in_order.y);
    tick(*share, late.x, late.y);
    const vector2D* price_block = reader.price.points().data();
    {
        SCOPED_TRACE("while the reader reads");
        EXPECT_EQ(as_read(reader.price), read_prices);
        EXPECT_EQ(as_read(reader.volume), read_volumes);
        std::lock_guard guard(*share);
        // The share's figures count the ticks aside.
        EXPECT_EQ(share->get_price_count(), static_cast<int>(read_prices.size()) + 2);
        EXPECT_EQ(share->get_last_price_point(), in_order);
        EXPECT_EQ(share->get_last_volume(), row_volume.y);
        // The late tick offered again is known as held, and held once.
        share->add_price_point({late.x, late.y, 10.0});
        EXPECT_EQ(share->get_price_count(), static_cast<int>(read_prices.size()) + 2);
    }
    time_series expected = prices_before;
    expected.insert(std::upper_bound(expected.begin(), expected.end(), late), late);
    expected.push_back(in_order);
    const auto volumes_hold_the_ticks = [&](const time_series& volumes) {
        EXPECT_EQ(volumes.size(), read_volumes.size() + 2);
        EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
        EXPECT_EQ(volumes.back(), row_volume);
    };
    {
        SCOPED_TRACE("a view taken while the reader reads");
        series_views later = take();
        EXPECT_EQ(as_read(later.price), expected);
        volumes_hold_the_ticks(as_read(later.volume));
        EXPECT_EQ(as_read(reader.price), read_prices);
        EXPECT_EQ(as_read(reader.volume), read_volumes);
    }
    reader = {};
    {
        SCOPED_TRACE("once the reader has let go");
        // The next holder puts the ticks in place, in the blocks the reader read.
        std::lock_guard guard(*share);
        EXPECT_EQ(share->get_price_series(), expected);
        volumes_hold_the_ticks(share->get_volume_series());
        EXPECT_EQ(share->get_price_series().data(), price_block) << "the prices were copied";
        EXPECT_EQ(share->get_volume_series().data(), volume_block) << "the volumes were copied";
        EXPECT_EQ(share->get_last_price_point(), in_order);
    }
}

// An edit while a view reads (a save of the time-series file, an export through the share's
// turn) reads the whole series, the ticks aside among them, on a block of its own; the reader
// keeps its points.
TEST_F(SeriesRebuild, AnEditWhileAViewReadsSeesTheTicksAside)
{
    auto share = make_share();
    fill(*share, 1000);
    const platform::TDateTime nine = today + clock_of(9, 0);
    tick(*share, nine, 100);
    tick(*share, nine + clock_of(0, 2), 102);
    series_view reader;
    {
        std::lock_guard guard(*share);
        reader = share->views().price;
    }
    const time_series read(reader.points().begin(), reader.points().end());
    const vector2D late(nine + clock_of(0, 1), 101);
    tick(*share, late.x, late.y);
    time_series edited_prices;
    ASSERT_TRUE(share->edit_series([&](series_editor& edited) {
        edited_prices = edited.series(equity::series_kind::price);
    }));
    time_series expected = read;
    expected.insert(expected.end() - 1, late);
    EXPECT_EQ(edited_prices, expected);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), reader.points().begin(),
                           reader.points().end()));
    reader = {};
    EXPECT_EQ(prices_of(*share), expected);
}

// A block without room for one more point: the tick in order that finds it full while a view
// reads waits aside, neither growing the block under the reader nor copying it; the next holder
// grows that block once the reader has let go (a view of it parked meanwhile then finds it
// moved, where a copy would have left it as it was).
TEST_F(SeriesRebuild, ATickThatFindsTheBlockFullWhileAViewReadsWaitsAside)
{
    auto share = make_share();
    time_series full;
    full.reserve(5000);
    for (int i = 0; i < 5000; ++i)
        full.emplace_back(today - 300 + i * 0.001, 100.0 + i % 7);
    ASSERT_EQ(full.capacity(), full.size());
    ASSERT_TRUE(share->edit_series([&](series_editor& edited) {
        edited.replace_series(equity::series_kind::price, std::move(full));
    }));
    const time_series before = prices_of(*share);
    series_view reader;
    {
        std::lock_guard guard(*share);
        ASSERT_EQ(share->get_price_series().capacity(), share->get_price_series().size());
        reader = share->views().price;
    }
    series_view parked = reader;
    parked.park();
    const vector2D in_order(today + clock_of(9, 0), 120.0);
    tick(*share, in_order.x, in_order.y);
    {
        std::lock_guard guard(*share);
        EXPECT_EQ(share->get_price_count(), static_cast<int>(before.size()) + 1);
        EXPECT_EQ(share->get_last_price_point(), in_order);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), reader.points().begin(),
                           reader.points().end()));
    reader = {};
    time_series expected = before;
    expected.push_back(in_order);
    EXPECT_EQ(prices_of(*share), expected);
    EXPECT_FALSE(parked.resume()) << "the block was copied for the tick";
}

// A view taken while ticks wait aside reads them merged into a copy of its own, made on the
// reader's thread, which lets the block go once copied; the next holder then puts the ticks in
// place in that block. Nothing but the view's letting go within its reading orders the copy
// before the write (the reader takes no lock, reads no clock and says it is done through a
// relaxed flag), so the thread sanitizer build reports in every run when that is not ordered.
TEST_F(SeriesRebuild, AViewMergingTheTicksAsideLetsTheBlockGoBeforeTheyGoInPlace)
{
    auto share = make_share();
    fill(*share, 2000);
    const platform::TDateTime nine = today + clock_of(9, 0);
    for (int i = 0; i < 100; ++i)
        tick(*share, nine + 2 * i / 86400.0, 100.0 + i % 5);
    const auto take = [&] {
        std::lock_guard guard(*share);
        return share->views();
    };
    for (int round = 0; round < 10; ++round) {
        series_views first = take();
        const vector2D* read_at = first.price.points().data();
        // A free second among the last ticks: it waits aside while the first view reads.
        const vector2D late(nine + (2 * (95 - round) + 1) / 86400.0, 90.0);
        tick(*share, late.x, late.y);
        series_views second = take();
        first = {};
        std::atomic<bool> let_go{false};
        double sum = 0;
        std::size_t read = 0;
        std::thread reader([&] {
            for (const vector2D& point : second.price.points())
                sum += point.y;
            read = second.price.size();
            let_go.store(true, std::memory_order_relaxed);
        });
        while (!let_go.load(std::memory_order_relaxed))
            std::this_thread::yield();
        {
            // The holder puts the tick in place, in the block the second view copied.
            std::lock_guard guard(*share);
            const time_series& prices = share->get_price_series();
            EXPECT_EQ(prices.data(), read_at);
            EXPECT_TRUE(std::binary_search(prices.begin(), prices.end(), late));
        }
        reader.join();
        EXPECT_GT(sum, 0);
        EXPECT_EQ(read, 2000U + 100U + round + 1);
    }
}

// A reader that read while a tick waited aside lets its view go (or parks it) without the
// share's lock, and the next holder of the share puts the tick in place in the block it read:
// ordered by the letting go alone (the reader calls nothing of the program after its reading
// and says it is done through a relaxed flag), so the thread sanitizer build reports in every
// run when that is not ordered.
TEST_F(SeriesRebuild, TheNextHolderPutsTheTicksAsideInPlaceAfterTheReaderLetsGo)
{
    auto share = make_share();
    fill(*share, 2000);
    const platform::TDateTime nine = today + clock_of(9, 0);
    for (int i = 0; i < 100; ++i)
        tick(*share, nine + 2 * i / 86400.0, 100.0 + i % 5);
    for (const bool parked : {false, true}) {
        for (int round = 0; round < 10; ++round) {
            series_views taken;
            {
                std::lock_guard guard(*share);
                taken = share->views();
            }
            const vector2D* read_at = taken.price.points().data();
            const vector2D late(nine + (2 * (95 - round - (parked ? 10 : 0)) + 1) / 86400.0, 90.0);
            tick(*share, late.x, late.y);
            std::atomic<bool> let_go{false};
            double sum = 0;
            std::thread reader([&] {
                for (const vector2D& point : taken.price.points())
                    sum += point.y;
                if (parked)
                    taken.park();
                else
                    taken = {};
                let_go.store(true, std::memory_order_relaxed);
            });
            while (!let_go.load(std::memory_order_relaxed))
                std::this_thread::yield();
            {
                std::lock_guard guard(*share);
                const time_series& prices = share->get_price_series();
                EXPECT_EQ(prices.data(), read_at);
                EXPECT_TRUE(std::binary_search(prices.begin(), prices.end(), late));
            }
            reader.join();
            EXPECT_GT(sum, 0);
            if (parked) {
                EXPECT_FALSE(taken.resume()) << "its points moved";
            }
        }
    }
    std::lock_guard guard(*share);
    EXPECT_EQ(share->get_price_series().size(), 2000U + 100U + 20U);
}

// The right to change a share's series is a type that only the share's edits and rebuilds make:
// the share itself offers no change, and an editor is neither made from a share nor copied out
// of the edit that holds it.
template <class share_type>
concept changes_series = requires(share_type& share, time_series points) {
    share.changing(equity::series_kind::price);
    share.replace_series(equity::series_kind::price, std::move(points));
    share.clear_prices();
    share.restore_latest_prices();
};
template <class share_type>
concept changes_any_series =
    requires(share_type& share) { share.changing(equity::series_kind::price); } ||
    requires(share_type& share, time_series points) {
        share.replace_series(equity::series_kind::price, std::move(points));
    } || requires(share_type& share) { share.clear_prices(); } ||
    requires(share_type& share) { share.restore_latest_prices(); };
static_assert(changes_series<series_editor>);
static_assert(!changes_any_series<equity>);
static_assert(!std::is_constructible_v<series_editor, equity&>);
static_assert(!std::is_copy_constructible_v<series_editor>);

// No editor is reached without the right: an edit in place is made only holding the share's
// turn and lock (waited for), never by a try that may leave it without them. The try is
// edit_series', whose edit runs only once the turn is held.
template <class... made_from>
concept makes_an_edit = requires(made_from&&... args) {
    series_edit(std::forward<made_from>(args)...);
};
static_assert(makes_an_edit<equity&>);
static_assert(!makes_an_edit<equity&, std::try_to_lock_t>);
static_assert(!makes_an_edit<equity&, std::defer_lock_t>);
static_assert(!makes_an_edit<equity&, std::adopt_lock_t>);
static_assert(!std::is_copy_constructible_v<series_edit>);
static_assert(!std::is_move_constructible_v<series_edit>);
// A load is given what it needs of the share (who it is, its series) and never the share: on a
// rebuild that is a share set aside, half made, whose other parts no one may read or change.
template <class editor_type>
concept hands_out_the_share = requires(editor_type& editor) { editor.share(); };
static_assert(!hands_out_the_share<series_editor>);
static_assert(requires(const series_editor& editor) {
    { editor.identity() } -> std::same_as<const share_identity&>;
    { editor.series(series_kind::price) } -> std::same_as<const time_series&>;
});

// One rule for the share's turn: an edit in place finds it held by its own thread (a command
// rewriting the share's files) and edits; held by another thread, it leaves the series alone
// and says so; within a rebuild's build, whose series will take the share's place, an edit of
// the share itself, or a second rebuild of it, is refused as a fault of the caller, naming the
// share, and the rebuild's series stand.
TEST_F(SeriesRebuild, AnEditOfTheShareWithinItsRebuildIsRefusedAndOneInItsTurnIsMade)
{
    auto share = make_share();
    fill(*share, 10);
    const time_series before = prices_of(*share);
    const auto clear = [](series_editor& edited) { edited.clear_prices(); };
    const auto names_the_share = [](const std::logic_error& fault) {
        return std::string(fault.what()).find("ABC LSE") != std::string::npos;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } within_rebuild[] = {
        {"edit_series", [&] { share->edit_series(clear); }},
        {"series_edit", [&] { series_edit held(*share); }},
        {"a second rebuild",
         [&] {
             share->rebuild_series(equity::series_start::empty,
                                   [](series_editor&) { return true; });
         }},
    };
    for (const auto& c : within_rebuild) {
        SCOPED_TRACE(c.what);
        bool refused = false;
        bool edited_elsewhere = true;
        EXPECT_TRUE(share->rebuild_series(equity::series_start::current,
                                          [&](series_editor& aside) {
                                              try {
                                                  c.change();
                                              } catch (const std::logic_error& fault) {
                                                  refused = names_the_share(fault);
                                              }
                                              std::thread([&] {
                                                  edited_elsewhere = share->edit_series(clear);
                                              }).join();
                                              aside.changing(equity::series_kind::price)
                                                  .emplace_back(today - 1, 7.0);
                                              return true;
                                          }));
        EXPECT_TRUE(refused);
        EXPECT_FALSE(edited_elsewhere) << "another thread waits for no rebuild";
        time_series expected = before;
        expected.emplace_back(today - 1, 7.0);
        EXPECT_EQ(prices_of(*share), expected) << "the rebuild's series stand";
        ASSERT_TRUE(share->edit_series([&](series_editor& edited) {
            edited.replace_series(equity::series_kind::price, time_series(before));
        }));
    }
    // In a command that holds the share's turn: the edit is made.
    bool edited = false;
    EXPECT_TRUE(run_in_share_turn(share->rebuild_turn(), {},
                                  [&] { edited = share->edit_series(clear); }));
    EXPECT_TRUE(edited);
    EXPECT_TRUE(prices_of(*share).empty());
}

// An edit made where no share may be waited for (the window thread's movers) only tries the
// lock, as the turn: while another thread holds the share (a long command) the edit is not made
// and the answer comes at once, the turn let go again; the thread that holds the lock already
// edits. Due ticks are saved only by the share itself, never by a share set aside.
TEST_F(SeriesRebuild, AnEditThatOnlyTriesTheLockLeavesAShareHeldElsewhere)
{
    auto share = make_share();
    fill(*share, 10);
    const time_series before = prices_of(*share);
    const auto clear = [](series_editor& edited) { edited.clear_prices(); };
    {
        test_support::lock_holder long_command(*share);
        EXPECT_FALSE(share->edit_series(clear, equity::lock_wait::only_try));
        EXPECT_FALSE(long_command.timed_out());
        bool turn_free = false;
        std::thread([&] {
            turn_free = share->rebuild_turn().try_lock();
            if (turn_free)
                share->rebuild_turn().unlock();
        }).join();
        EXPECT_TRUE(turn_free) << "the turn tried for is let go with the lock not had";
    }
    EXPECT_EQ(prices_of(*share), before);
    {
        const std::lock_guard held(*share);
        EXPECT_TRUE(share->edit_series(clear, equity::lock_wait::only_try));
    }
    EXPECT_TRUE(prices_of(*share).empty());

    bool refused = false;
    share->rebuild_series(equity::series_start::current, [&](series_editor& aside) {
        try {
            aside.save_due_ticks();
        } catch (const std::logic_error&) {
            refused = true;
        }
        return false;
    });
    EXPECT_TRUE(refused);
}

// ABC's day is priced by the demo alone from 07:58 and its end-of-day row is made of the demo's
// ticks (opening at the first, 2379.64); the share loads it. Then the day's first real price,
// 2000 at 08:00:01, comes by each road a tick takes into the series: the row gives way to the
// row of the real price, its point and its bar, wherever the tick goes. A tick of the demo's
// not yet written, which a reload puts back, is no market's: the row stays.
TEST_F(SeriesRebuild, ADemosRowGivesWayToTheFirstRealPriceByEveryRoadATickTakes)
{
    now = today + clock_of(8, 5);
    const double row_time = today + eod_price_offset;
    const platform::TDateTime real_time = today + clock_of(8, 0, 1);
    const auto reload = [&](series_editor& aside) {
        load_period(aside, today - 1, today + 1);
        aside.restore_latest_prices();
    };
    struct road {
        const char* name;
        std::function<void(equity& share)> run;
        double row_open;  // the open of today's row afterwards, at its point and in its bar
    };
    const road roads[] = {
        {"a real price recorded in place",
         [&](equity& share) {
             ASSERT_TRUE(share.edit_series(reload));
             tick(share, real_time, 2000);
         },
         2000},
        {"a real price recorded while a load rebuilds the series, after its day file was read",
         [&](equity& share) {
             share.rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
                 reload(aside);
                 tick(share, real_time, 2000);
                 return true;
             });
         },
         2000},
        {"a demo's tick not yet written, put back by a reload",
         [&](equity& share) {
             {
                 std::lock_guard hold(share);
                 ASSERT_EQ(share.offer_price_point({today + clock_of(8, 1), 2395, -1},
                                                   price_origin::simulated),
                           tick_outcome::fresh);
             }
             share.rebuild_series(equity::series_start::empty, [&](series_editor& aside) {
                 reload(aside);
                 return true;
             });
         },
         2379.64},
    };
    for (const road& r : roads) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(share_folder());
        install.write_file(in_share_folder("ABC.eod"),
                           write_eod_header("ABC", "LSE") + platform::format_g12(today) +
                               " 2379.64 2390.01 2379.64 2390.01 -1 \n");
        auto share = make_share();
        for (const auto& [time, price] : {std::pair{clock_of(7, 58), 2379.64},
                                          {clock_of(7, 59), 2384.20}, {clock_of(8, 0), 2390.01}}) {
            std::lock_guard hold(*share);
            ASSERT_EQ(share->offer_price(today + time, price, -1, price_origin::simulated),
                      tick_outcome::fresh);
        }
        r.run(*share);
        std::lock_guard hold(*share);
        const time_series& prices = share->get_price_series();
        const auto row = std::find_if(prices.begin(), prices.end(),
                                      [](const vector2D& p) { return is_eod_price_time(p.x); });
        ASSERT_NE(row, prices.end());
        EXPECT_NEAR(row->x, row_time, 1e-9);
        EXPECT_EQ(row->y, r.row_open);
        ASSERT_EQ(share->get_open_series().size(), 1u);
        EXPECT_EQ(share->get_open_series().front(), vector2D(today, r.row_open));
    }
}

} // namespace
