// The window layout file and the arrangement arithmetic: the 38 lines and their byte-exact
// round trip, damaged files, where a window goes for an entry, per-user file names, and Auto
// Arrange on the screens the program meets.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/window_arrangement.h"
#include "app/window_layout.h"
#include "support/installation_fixture.h"

namespace {

// Builds the sample layout that the file tests write, read back and compare with a fixed text.
// Layout files are parsed into optional fields, and placement_from_entry turns one such entry, the
// window's current placement and the list of screens into a final position. The later tests leave
// files aside and check the arithmetic of auto_arrange and startup_arrangement, which take a
// screen size and the windows' own sizes. Placements here list top, left, height, width and
// visible, while arranged windows list visible, left, top, width and height, so values cannot be
// carried over in the same order.
window_layout sample_layout()
{
    window_layout layout;
    layout.locale = "US";
    layout[layout_window::main] = {0, 659, 307, 620, true};
    layout[layout_window::data_capture] = {411, 0, 327, 400, true};
    // A negative top and a left beyond a small screen are written as they stand; fitting to a
    // screen happens when an entry is placed, not when it is saved.
    layout[layout_window::task_processor] = {-20, 1300, 200, 300, false};
    layout[layout_window::market_summary] = {369, 330, 369, 620, true};
    layout[layout_window::portfolio] = {308, 103, 400, 819, false};
    return layout;
}

// The text is compared byte for byte, so a change in indent, tag order or line end in the writer
// breaks it. Each of the five windows takes 7 lines, which with the two layout tags and the locale
// makes 5 * 7 + 3 = 38.
const std::string sample_text =
    "<layout>\n"
    " <locale>US</locale>\n"
    " <main>\n  <top>0</top>\n  <left>659</left>\n  <height>307</height>\n  <width>620</width>\n"
    "  <visible>1</visible>\n </main>\n"
    " <datacapture>\n  <top>411</top>\n  <left>0</left>\n  <height>327</height>\n"
    "  <width>400</width>\n  <visible>1</visible>\n </datacapture>\n"
    " <taskprocessor>\n  <top>-20</top>\n  <left>1300</left>\n  <height>200</height>\n"
    "  <width>300</width>\n  <visible>0</visible>\n </taskprocessor>\n"
    " <marketsummary>\n  <top>369</top>\n  <left>330</left>\n  <height>369</height>\n"
    "  <width>620</width>\n  <visible>1</visible>\n </marketsummary>\n"
    " <portfolio>\n  <top>308</top>\n  <left>103</left>\n  <height>400</height>\n"
    "  <width>819</width>\n  <visible>0</visible>\n </portfolio>\n"
    "</layout>\n";

TEST(WindowLayout, ThirtyEightLinesThatReadBackTheSame)
{
    const std::string text = format_layout(sample_layout());
    EXPECT_EQ(text, sample_text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 38);

    const read_layout back = parse_layout(text);
    EXPECT_EQ(back.locale, "US");
    window_layout again;
    again.locale = back.locale;
    for (std::size_t i = 0; i < layout_window_count; ++i) {
        const layout_entry& entry = back.windows[i];
        // Every field is optional in what the parser returns, so all are checked before they are
        // dereferenced below.
        ASSERT_TRUE(entry.found && entry.top && entry.left && entry.height && entry.width &&
                    entry.visible);
        // The file holds visibility as a number; only 1 is turned into true here.
        again.windows[i] = {*entry.top, *entry.left, *entry.height, *entry.width,
                            *entry.visible == 1};
    }
    EXPECT_EQ(format_layout(again), sample_text);
}

TEST(WindowLayout, ReaderTakesAnyOrderAndLineEndAndTheFirstOfTwins)
{
    // Elements are found by name: the unknown systemmanager element must not disturb its
    // neighbours, blanks around values are dropped, and of the two main elements the first gives
    // left 12 while the 99 of the second is ignored.
    const read_layout layout = parse_layout(
        "<layout>\r\n<portfolio><width>5</width><top>1</top></portfolio>\r\n"
        "<systemmanager><top>9</top></systemmanager>\r\n"
        "\t<main>\r\n<left> 12 </left>\r\n</main><main><left>99</left></main>\r\n"
        "<locale> UK </locale></layout>");
    EXPECT_EQ(layout.locale, "UK");
    EXPECT_EQ(layout[layout_window::main].left, 12);
    // A field that is not in the file stays unset rather than becoming 0, which lets the placement
    // code tell a missing top from a window at the top edge.
    EXPECT_FALSE(layout[layout_window::main].top.has_value());
    EXPECT_EQ(layout[layout_window::portfolio].width, 5);
    EXPECT_EQ(layout[layout_window::portfolio].top, 1);
    EXPECT_FALSE(layout[layout_window::data_capture].found);
}

// Where a window at (100, 50) sized 400 x 300 goes for damaged entries, on one 1024 x 768
// screen: nothing can put it at 0,0 with no size, or out of reach.
TEST(WindowLayout, DamagedEntriesNeverLoseAWindow)
{
    // The fallback for each unusable field: top 50, left 100, height 300, width 400.
    const window_placement current{50, 100, 300, 400, true};
    const std::vector<screen_area> screen{{0, 0, 1024, 768}};
    struct row {
        const char* name;
        std::string element;  // the whole file
        // No value means that the file says nothing about the window; an element that is present
        // but empty gives the current placement instead.
        std::optional<window_placement> expected;
    };
    // Fields are repaired one by one, so a zero size takes 300 x 400 from the current placement
    // but keeps its own 10 and 20. Sizes are cut to the screen. A window out of reach is moved
    // just far enough to be whole: left 5000 becomes 1024 - 400 = 624. At 1000, 750 only 24 x 18
    // pixels would show, so it goes to 624, 768 - 300 = 468. At -300, -100 an area of 100 x 200
    // still shows, so it stays.
    const row rows[] = {
        {"no element", "<layout></layout>", std::nullopt},
        {"empty file", "", std::nullopt},
        {"empty element", "<main></main>", current},
        {"not numbers", "<main><top>x</top><left>1.5</left><height></height><width>-</width></main>",
         current},
        {"zero size", "<main><top>10</top><left>20</left><height>0</height><width>0</width></main>",
         window_placement{10, 20, 300, 400, true}},
        {"negative size", "<main><height>-5</height><width>-7</width></main>", current},
        {"larger than the screen", "<main><height>5000</height><width>9000</width></main>",
         window_placement{50, 100, 768, 1024, true}},
        {"partly off the left, kept", "<main><left>-300</left><top>-100</top></main>",
         window_placement{-100, -300, 300, 400, true}},
        {"wholly off to the right", "<main><left>5000</left><top>40</top></main>",
         window_placement{40, 624, 300, 400, true}},
        {"wholly above", "<main><top>-2000</top></main>", window_placement{0, 100, 300, 400, true}},
        {"only a sliver left on screen", "<main><left>1000</left><top>750</top></main>",
         window_placement{468, 624, 300, 400, true}},
        {"beyond the 32-bit range", "<main><left>99999999999</left></main>", current},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const read_layout file = parse_layout(r.element);
        EXPECT_EQ(placement_from_entry(file[layout_window::main], current, screen), r.expected);
    }
}

TEST(WindowLayout, ASecondScreenKeepsAWindowWhereItWas)
{
    // The second screen covers 1024 to 2304 across and 0 to 1024 down. A 400 x 300 window at 1500,
    // 700 ends at 1900, 1000 and lies wholly inside it, though it is off the first screen
    // altogether.
    const std::vector<screen_area> screens{{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
    const read_layout file = parse_layout("<main><left>1500</left><top>700</top></main>");
    const auto place =
        placement_from_entry(file[layout_window::main], {0, 0, 300, 400, true}, screens);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->left, 1500);
    EXPECT_EQ(place->top, 700);
}

// Adds nothing to the fixture; it only groups the tests that need an installation folder or the
// program's context.
class WindowLayoutFiles : public test_support::installation_fixture {};

TEST_F(WindowLayoutFiles, WrittenWholeOrNotAtAll)
{
    const std::string path = install.path("default.layout");
    ASSERT_TRUE(save_layout_file(path, sample_layout()));
    EXPECT_EQ(install.read_file("default.layout"), sample_text);
    EXPECT_EQ(load_layout_file(path)[layout_window::task_processor].top, -20);

    // A folder that cannot take the file: nothing written, the old file kept.
    const std::string blocked = install.path("blocked/default.layout");
    // This test makes no folder named blocked, so the save has nowhere to put the file and must
    // report that.
    EXPECT_FALSE(save_layout_file(blocked, sample_layout()));
    EXPECT_FALSE(std::filesystem::exists(blocked));
    install.write_file("old.layout", "old");
    // Taking write permission from the folder stops entries being added or replaced in it, while
    // old.layout itself stays writable. The expected failure therefore also rules out a writer
    // that simply overwrites the old file in place.
    std::filesystem::permissions(install.path(""), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const bool written = save_layout_file(install.path("old.layout"), sample_layout());
    // Permission is given back before any check, because files in the folder can be neither
    // replaced nor removed without it.
    std::filesystem::permissions(install.path(""), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    if (::geteuid() != 0) {  // root writes anywhere
        EXPECT_FALSE(written);
        EXPECT_EQ(install.read_file("old.layout"), "old");
    }
    // A missing file reads like an empty layout, with no window found.
    EXPECT_FALSE(load_layout_file(install.path("missing.layout"))[layout_window::main].found);
}

TEST_F(WindowLayoutFiles, RegionComesBackFromTheLocale)
{
    struct row {
        const char* locale;
        const char* region_after;
    };
    // The order of the rows matters, because the region carries over from one to the next. After
    // EU is set, the texts uk, Europe and the empty one are not recognised and leave EU standing;
    // uk is not taken as UK. The last row sets UK, which the loop further down relies on.
    const row rows[] = {{"US", "US"}, {"EU", "EU"}, {"uk", "EU"}, {"Europe", "EU"},
                        {"", "EU"},   {"UK", "UK"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.locale);
        set_region_from_locale(context(),
                               parse_layout(std::string("<locale>") + r.locale + "</locale>").locale);
        EXPECT_EQ(context().region_code(), r.region_after);
    }
    // Only the three codes whole: anything else leaves the region as it is.
    for (const char* code : {" US", "EU ", "uk", "Europe", "", "Asia"}) {
        // The code goes in directly, without the parser that drops blanks around a locale, so "
        // US" and "EU " are refused here.
        set_region_from_locale(context(), code);
        EXPECT_EQ(context().region_code(), "UK") << code;
    }
}

// A name with a path separator, a control character or nothing but two dots gets an empty path
// instead of a file outside the folder or with an odd name. A blank inside the name is allowed,
// and a folder given with a trailing slash does not get a second one.
TEST(WindowLayout, UserLayoutsTakeOnlyPlainNames)
{
    EXPECT_EQ(user_layout_path("/inst", "alice"), "/inst/alice.layout");
    EXPECT_EQ(user_layout_path("/inst/", "Bob Smith"), "/inst/Bob Smith.layout");
    for (const char* name : {"", "..", "../etc/x", "a/b", "a\\b", "tab\tname"})
        EXPECT_EQ(user_layout_path("/inst", name), "") << name;
}

// --- Auto Arrange ---------------------------------------------------------------------------------

window_arrangement four_windows()
{
    // All five windows start visible at small offsets, so a position that auto_arrange failed to
    // set would show up in the comparisons. The sizes are width, then height.
    window_arrangement w;
    w.main = {true, 5, 5, 620, 480};
    w.data_capture = {true, 10, 10, 400, 300};
    w.portfolio = {true, 20, 20, 500, 350};
    w.market_summary = {true, 30, 30, 620, 369};
    w.task_processor = {true, 40, 40, 350, 250};
    return w;
}

// In whole numbers, the main window gets 2 * 768 / 5 = 307 of the height, and the portfolio starts
// one pixel below at 308 with 4 * 1024 / 5 = 819 of the width. The other three keep their sizes
// and end 30 pixels above the bottom: Data Capture at the left edge, Market Summary in the middle,
// Task Processor one pixel from the right edge.
TEST(WindowArrangement, OnA1024By768Screen)
{
    const window_arrangement a = auto_arrange(1024, 768, four_windows(), 300);
    EXPECT_EQ(a.main, (arranged_window{true, 407, 0, 620, 307}));
    EXPECT_EQ(a.portfolio, (arranged_window{true, 103, 308, 819, 350}));
    EXPECT_EQ(a.data_capture, (arranged_window{true, 0, 768 - 300 - 30, 400, 300}));
    EXPECT_EQ(a.market_summary, (arranged_window{true, 512 - 310, 768 - 369 - 30, 620, 369}));
    EXPECT_EQ(a.task_processor, (arranged_window{true, 1024 - 350 - 1, 768 - 250 - 30, 350, 250}));
    EXPECT_EQ(top_right_corner(1024, a.main), (arranged_window{true, 1024 - 621, 0, 620, 307}));
}

TEST(WindowArrangement, ALowScreenKeepsTheMainWindowsMinimumHeight)
{
    window_arrangement w = four_windows();
    w.task_processor.visible = false;
    const window_arrangement a = auto_arrange(1280, 600, w, 300);
    // Two fifths of 600 would be 240, so the minimum passed as the last argument wins.
    EXPECT_EQ(a.main.height, 300);  // not 240
    // The main window is centred in the right three fifths of the screen. Each division drops its
    // remainder: 513 + 383 - 310 + 1 = 587.
    EXPECT_EQ(a.main.left, 2 * 1280 / 5 + 1 + (3 * 1280 / 5 - 1) / 2 - 310 + 1);
    // The portfolio follows the height the main window really got, 300 + 1, not the 240 of the
    // plain share.
    EXPECT_EQ(a.portfolio.top, 301);
    EXPECT_EQ(a.portfolio.width, 1024);
    // Hidden windows are neither moved nor resized.
    EXPECT_EQ(a.task_processor, w.task_processor);
}

// --- The start-up view -----------------------------------------------------------------------

// Whether two windows' frames overlap on the screen.
bool overlap(const arranged_window& a, const arranged_window& b, frame_allowance frame)
{
    // The sizes leave out the window frame, so its allowance is added to find where the window
    // really ends on the screen.
    const auto right = [frame](const arranged_window& w) { return w.left + w.width + frame.width; };
    const auto bottom = [frame](const arranged_window& w) {
        return w.top + w.height + frame.height;
    };
    // Strict comparisons let frames touch: one that ends at 624 is clear of one that starts at
    // 624.
    return a.left < right(b) && b.left < right(a) && a.top < bottom(b) && b.top < bottom(a);
}

TEST(StartupArrangement, TheFiveWindowsStandSideBySide)
{
    // The windows' own sizes: main, Data Capture, portfolio, Market Summary, Task Processor.
    window_arrangement w;
    // The windows go in hidden, and the loop below expects them visible: unlike auto_arrange, the
    // start-up view decides visibility itself.
    w.main = {false, 5, 5, 620, 480};
    w.data_capture = {false, 10, 10, 700, 478};  // widened to show all its columns
    w.portfolio = {false, 20, 20, 1017, 317};
    w.market_summary = {false, 30, 30, 620, 369};
    w.task_processor = {false, 40, 40, 546, 216};
    // In order: the main window's least height, Data Capture's least height and least width, and
    // the portfolio's least height.
    const startup_minimums least{300, 440, 370, 200};
    struct row {
        int width, height;
        frame_allowance frame;
    };
    // The row without any frame covers a screen where no allowance is known, which changes the
    // main window's distance from the right edge.
    for (const row& r : {row{1280, 1024, {4, 30}}, row{1920, 1080, {4, 30}},
                         row{1280, 1024, {0, 0}}, row{1920, 1200, {2, 24}}}) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        const window_arrangement a = startup_arrangement(r.width, r.height, w, least, r.frame);
        const arranged_window all[] = {a.main, a.data_capture, a.portfolio, a.market_summary,
                                       a.task_processor};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(all[i].visible);
            EXPECT_GE(all[i].left, 0);
            EXPECT_GE(all[i].top, 0);
            EXPECT_LE(all[i].left + all[i].width + r.frame.width, r.width);
            EXPECT_LE(all[i].top + all[i].height + r.frame.height, r.height);
            // Each pair is compared once; starting at i + 1 also keeps a window from being
            // compared with itself.
            for (std::size_t j = i + 1; j < 5; ++j)
                EXPECT_FALSE(overlap(all[i], all[j], r.frame)) << i << " and " << j;
        }
        // The main window at the top right corner; widths kept but the Data Capture
        // window's, which gives way to the right column.
        EXPECT_EQ(a.main.top, 0);
        // At least one pixel is left at the right even without a frame: on 1280 the main window
        // starts at 656 with a 4-pixel frame and at 659 with none.
        EXPECT_EQ(a.main.left + 620 + std::max(1, r.frame.width), r.width);
        EXPECT_EQ(a.main.width, 620);
        // On a 1280-pixel screen the main window begins at 656 or 659, so the 700 pixels Data
        // Capture asks for do not fit beside it; it may narrow, but not below 370.
        EXPECT_GE(a.data_capture.width, 370);
        EXPECT_EQ(a.portfolio.width, 1017);
        EXPECT_EQ(a.market_summary.height, 369);
        EXPECT_GE(a.main.height, 300);
        EXPECT_GE(a.portfolio.height, 200);
    }
    // On a tall screen nothing shrinks below its own size but the main window's 2H/5.
    const window_arrangement tall = startup_arrangement(1920, 1600, w, least, {4, 30});
    EXPECT_EQ(tall.portfolio.height, 317);
    EXPECT_EQ(tall.data_capture.height, 478);
    EXPECT_EQ(tall.data_capture.width, 700);
    // The main window takes its share of the screen, 640, even though its own height is only 480.
    EXPECT_EQ(tall.main.height, 2 * 1600 / 5);
}

// A screen too small for the five windows at their least sizes side by side keeps the main
// window and as many of the others as stand clear of each other, in order; the others are
// left out (opened minimised), at their place in the view of all five.
TEST(StartupArrangement, AScreenTooSmallForAllLeavesWindowsOutRatherThanOverlap)
{
    window_arrangement w;
    w.main = {false, 5, 5, 767, 480};
    w.data_capture = {false, 10, 10, 381, 478};
    w.portfolio = {false, 20, 20, 1017, 317};
    w.market_summary = {false, 30, 30, 620, 369};
    w.task_processor = {false, 40, 40, 546, 216};
    // Data Capture's least width equals its own 381, so in this test it cannot give way by
    // narrowing.
    const startup_minimums least{300, 440, 381, 200};
    const frame_allowance frame{4, 30};
    struct row {
        int width, height;
        bool capture, summary, tasks, portfolio;  // in the view
    };
    // The frame adds 4 across and 30 down. Beside the main window's 771 a 1024 screen leaves 253,
    // too little for Data Capture's 385, while 1200 leaves 429. Below the main window's least 330,
    // Market Summary needs 399, together 729 of 768. The portfolio needs another 230, which fits
    // in 1280 but not in 768. At 1200 x 768, Data Capture and Task Processor stack to 470 + 246 =
    // 716.
    for (const row& r : {row{800, 600, false, false, false, false},
                         row{1024, 768, false, true, false, false},
                         // Tall enough for the portfolio below the right column.
                         row{1024, 1280, false, true, false, true},
                         // Wide enough for the Data Capture window beside the main window,
                         // and the Task Processor below it beside the Market Summary.
                         row{1200, 768, true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        const window_arrangement a = startup_arrangement(r.width, r.height, w, least, frame);
        EXPECT_TRUE(a.main.visible);
        EXPECT_EQ(a.data_capture.visible, r.capture);
        EXPECT_EQ(a.market_summary.visible, r.summary);
        EXPECT_EQ(a.task_processor.visible, r.tasks);
        EXPECT_EQ(a.portfolio.visible, r.portfolio);
        // Only windows in the view are checked for overlap, since those left out still carry a
        // place that may lie under a shown one.
        std::vector<arranged_window> shown;
        for (const arranged_window& one :
             {a.main, a.data_capture, a.portfolio, a.market_summary, a.task_processor})
            if (one.visible)
                shown.push_back(one);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_GE(shown[i].left, 0);
            EXPECT_GE(shown[i].top, 0);
            EXPECT_LE(shown[i].left + shown[i].width + frame.width, r.width);
            EXPECT_LE(shown[i].top + shown[i].height + frame.height, r.height);
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(overlap(shown[i], shown[j], frame)) << i << " and " << j;
        }
        // The main window keeps its corner.
        EXPECT_EQ(a.main.left + 767 + 4, r.width);
        EXPECT_EQ(a.main.top, 0);
        EXPECT_GE(a.main.height, 300);
        // A window left out where it comes when brought up: its place in the columns.
        if (!r.capture) {
            // At 800 wide the main window starts at 29, so a Data Capture window placed at 0, 0
            // would overlap it; that is accepted for a window left out of the view.
            EXPECT_EQ(a.data_capture.left, 0);
            EXPECT_EQ(a.data_capture.top, 0);
            EXPECT_GE(a.data_capture.height, 440);
        }
    }
}

} // namespace
