/*
 * Follows a chart from the screen to paper: a group box is captured as a bitmap, bitmaps are
 * composed into one page picture by fractions, the result is fitted to the page and then written
 * as a PDF. The composing, sizing and capturing tests compare pixels and numbers directly. The
 * printing tests share the one object behind shared_printer(), so each sets the output file before
 * printing and changes it again at the end, or its path would stay behind for later prints. The
 * two failure tests also install a recording dialog object and put the former one back before
 * asserting.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/dialogs.h"
#include "ui/common/bitmap_print.h"
#include "ui/common/printer.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"

namespace {

using namespace platform;

// A single colour per source lets one pixel tell which picture, or the bare page, lies at a place.
bitmap filled(int w, int h, TColor c)
{
    bitmap b(w, h);
    b.fill(c);
    return b;
}

TEST(BitmapPrint, ComposeRefusesBadArguments)
{
    const bitmap a = filled(4, 4, clRed);
    const rectangle whole(0, 1, 0, 1);
    // Three pictures for two places: the lists must pair up one to one, or the result is null.
    EXPECT_EQ(compose_bitmaps({&a, &a, &a}, {whole, whole}, 100, 100), nullptr);
    // Here the lengths agree, yet with nothing to compose the answer is still null and not a blank
    // page.
    EXPECT_EQ(compose_bitmaps({}, {}, 100, 100), nullptr);
    EXPECT_EQ(compose_bitmaps({&a}, {whole}, 0, 100), nullptr);
    EXPECT_EQ(compose_bitmaps({&a}, {whole}, 100, 0), nullptr);
    EXPECT_EQ(compose_bitmaps({&a}, {whole}, -3, 100), nullptr);
}

TEST(BitmapPrint, ComposeLaysPicturesOutByFractions)
{
    // The sources are far smaller than their places, so the right colours at the far edges prove
    // that the pictures are stretched: 10 x 10 has to fill 512 x 768.
    const bitmap left = filled(10, 10, clRed);
    const bitmap third = filled(3, 3, clBlue);
    // top, bottom, left, right as fractions of the page picture
    const auto page = compose_bitmaps({&left, &third},
                                      {rectangle(0, 1, 0, 0.5), rectangle(0.25, 0.5, 1.0 / 3, 0.75)},
                                      1024, 768);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width(), 1024);
    EXPECT_EQ(page->height(), 768);
    // The blue picture takes rows 0.25 * 768 = 192 up to but not including 0.5 * 768 = 384. Rows
    // 191 and 384 are thus its neighbours above and below, and 0 and 767 are the page's edges.
    for (int y : {0, 191, 384, 767}) {
        EXPECT_EQ(page->pixel(0, y), clRed);
        EXPECT_EQ(page->pixel(340, y), clRed);
        EXPECT_EQ(page->pixel(512, y), clWhite) << y;
    }
    EXPECT_EQ(page->pixel(511, 100), clRed);
    // 1/3 of 1024 is cut to column 341; the later picture paints over the earlier one.
    EXPECT_EQ(page->pixel(341, 192), clBlue);
    EXPECT_EQ(page->pixel(340, 192), clRed);
    // The right and bottom bounds are exclusive: 0.75 * 1024 = 768, so column 767 is the last blue
    // one and column 768 is bare page.
    EXPECT_EQ(page->pixel(767, 383), clBlue);
    EXPECT_EQ(page->pixel(768, 383), clWhite);
    EXPECT_EQ(page->pixel(400, 384), clRed);
    // The inputs are untouched.
    EXPECT_EQ(third.width(), 3);
    EXPECT_EQ(left.pixel(9, 9), clRed);
}

TEST(BitmapPrint, PrintedSizeKeepsProportionsAndFitsThePage)
{
    struct row {
        int bw, bh, pw, ph;
        std::pair<int, int> expected;
    };
    // The picture grows until the first side meets the page, and the other side follows. 1024 x
    // 768 on 6600 x 4800 would be 4950 high at full width, so the height decides and the width
    // becomes 4800 * 1024 / 768 = 6400.
    const row rows[] = {
        {1024, 768, 4800, 6600, {4800, 3600}},   // portrait: across the page
        {1024, 768, 6600, 4800, {6400, 4800}},   // landscape: down the page
        {1000, 3, 4800, 6600, {4800, 14}},       // whole dots, cut
        {300, 200, 5000, 5000, {5000, 3333}},    // wider than the page: across it, not past it
        // A chart wider than a landscape page's proportions: as wide as the page.
        {762, 434, 6600, 5100, {6600, 3759}},
        {623, 405, 13200, 9600, {13200, 8581}},
        // Taller than a portrait page's proportions: as high as the page.
        {400, 6000, 6600, 5100, {340, 5100}},
        {300, 900, 4800, 6600, {2200, 6600}},
        {10, 10, 100, 50, {50, 50}},
        {5000, 1, 100, 50, {100, 1}},            // never scaled to nothing
        {0, 768, 4800, 6600, {0, 0}},
        {1024, 0, 4800, 6600, {0, 0}},
        {10, 10, 0, 50, {0, 0}},
        {60000, 50000, 9000, 12000, {9000, 7500}},  // no overflow in the products
    };
    for (const row& r : rows) {
        const auto printed = printed_size(r.bw, r.bh, r.pw, r.ph);
        EXPECT_EQ(printed, r.expected) << r.bw << "x" << r.bh << " on " << r.pw << "x" << r.ph;
        // These limits do not depend on the table, so an expected size that is itself larger than
        // the page fails too.
        EXPECT_LE(printed.first, r.pw);
        EXPECT_LE(printed.second, r.ph);
    }
}

TEST(BitmapPrint, CaptureRendersTheBoxNotTheScreen)
{
    QWidget window;
    window.resize(300, 200);
    auto* box = new QGroupBox(&window);
    box->setGeometry(20, 30, 120, 80);
    // Without this flag the palette's Window colour would not be painted by the widget itself, and
    // the pixel checks below would have no known background.
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    box->setPalette(pal);
    auto* label = new QLabel(box);
    // Placed in the box's coordinates, the label covers columns 60 to 99 and rows 40 to 59. A
    // capture taken from the window's origin instead would be off by (20, 30).
    label->setGeometry(60, 40, 40, 20);
    label->setAutoFillBackground(true);
    QPalette lp = label->palette();
    lp.setColor(QPalette::Window, QColor(255, 0, 255));
    label->setPalette(lp);
    window.show();

    // Another window covering the same place on the screen.
    QWidget cover;
    cover.setGeometry(window.geometry());
    // Yellow occurs nowhere in the box, so a yellow pixel in the picture can only come from this
    // window.
    cover.setStyleSheet("background: yellow");
    cover.show();
    cover.raise();

    const auto picture = capture_group_box(&window, box);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 120);
    EXPECT_EQ(picture->height(), 80);
    // The picture is the box as it draws itself, children included, and nothing of the
    // window that covers it.
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB888);
    // The loops below use fixed bounds. On a display scaled by 2, grab() would give 240 x 160
    // pixels, and the comparison would no longer match point for point.
    ASSERT_EQ(drawn.size(), QSize(120, 80));
    // Differences are counted and checked once, since an expectation per pixel could print 9600
    // failures.
    int differing = 0;
    int yellow = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = drawn.pixel(x, y);
            differing += picture->pixel(x, y) != rgb(qRed(p), qGreen(p), qBlue(p));
            yellow += picture->pixel(x, y) == clYellow;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(yellow, 0);
    EXPECT_EQ(picture->pixel(70, 50), rgb(255, 0, 255));
    // (10, 60) is left of the label, on the box's own background: no red, and green near 128.
    EXPECT_GT(green_of(picture->pixel(10, 60)), 100);
    EXPECT_EQ(red_of(picture->pixel(10, 60)), 0);
    EXPECT_EQ(capture_group_box(nullptr, box), nullptr);
    EXPECT_EQ(capture_group_box(&window, nullptr), nullptr);
}

TEST(BitmapPrint, PrintsToAPdfFile)
{
    test_support::temp_install dir;
    printer& shared = shared_printer();
    shared.set_output_file(dir.path("print/portfolio.pdf"));
    // Neither a null pointer nor a bitmap without pixels may start a document, so no file appears.
    print_bitmap(nullptr, "nothing", 1);
    const bitmap empty;
    print_bitmap(&empty, "nothing", 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path("print/portfolio.pdf")));

    const bitmap picture = filled(40, 30, clRed);
    print_bitmap(&picture, "Portfolio", 1);
    EXPECT_EQ(shared.orientation(), print_orientation::landscape);
    EXPECT_EQ(shared.title(), "Portfolio");
    EXPECT_FALSE(shared.printing());
    // The header and the image's dictionary are plain text in a PDF, so a byte search finds them
    // even when the pixel data is compressed.
    const std::string pdf = test_support::read_bytes(dir.path("print/portfolio.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The picture went onto the page as a 40 x 30 image.
    EXPECT_NE(pdf.find("/Width 40"), std::string::npos);
    EXPECT_NE(pdf.find("/Height 30"), std::string::npos);

    // The last argument picks the orientation: 1 gave landscape above, 0 gives portrait.
    print_bitmap(&picture, "Portfolio", 0);
    EXPECT_EQ(shared.orientation(), print_orientation::portrait);
    shared.set_output_file("");
}

TEST(BitmapPrint, SaysWhyWhenThePdfCannotBeWritten)
{
    test_support::temp_install dir;
    // A path below a regular file cannot be created under any user account, whereas a folder
    // without write permission would not stop root.
    dir.write_file("blocker", "a file where a folder should be");
    auto recorder = std::make_unique<recording_dialogs>();
    // Ownership moves into install_dialogs, so this plain pointer is the way to reach the recorder
    // while it is installed.
    recording_dialogs* told = recorder.get();
    auto previous = install_dialogs(std::move(recorder));
    printer& shared = shared_printer();
    const std::string target = dir.path("blocker/chart.pdf");
    shared.set_output_file(target);
    const bitmap picture = filled(40, 30, clRed);
    print_bitmap(&picture, "ABC - Classical Technical Analysis", 1);
    shared.set_output_file("");
    // Copied out first, because `told` must not be used once the recorder has been replaced.
    const std::vector<recording_dialogs::record> messages = told->messages;
    // Comes before the assertions: a failing ASSERT returns at once and would leave the recorder
    // installed for later tests.
    install_dialogs(std::move(previous));
    EXPECT_FALSE(shared.printing());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, message_kind::error);
    EXPECT_NE(messages[0].text.find("ABC - Classical Technical Analysis"), std::string::npos);
    EXPECT_NE(messages[0].text.find(target), std::string::npos) << messages[0].text;
}

TEST(BitmapPrint, APdfCutShortIsReportedAndRemoved)
{
    test_support::temp_install dir;
    const std::string folder = dir.path("prints");
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/chart.pdf";
    auto recorder = std::make_unique<recording_dialogs>();
    recording_dialogs* told = recorder.get();
    auto previous = install_dialogs(std::move(recorder));
    printer& shared = shared_printer();
    shared.set_output_file(target);
    const bitmap picture = filled(400, 300, clRed);
    {
        // As on a full disk: the file may be made, but nothing can be written into it.
        const test_support::unwritable_folder full(folder);
        // Printed while `full` is alive; the closing brace ends its effect before the second
        // print.
        print_bitmap(&picture, "Simple Chart", 1);
    }
    shared.set_output_file("");
    const std::vector<recording_dialogs::record> messages = told->messages;
    install_dialogs(std::move(previous));
    EXPECT_FALSE(shared.printing());
    // Half a document must not remain, as it could be taken for a finished print.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, message_kind::error);
    EXPECT_NE(messages[0].text.find("Simple Chart"), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find(target), std::string::npos) << messages[0].text;

    // With room again the same print gives a whole document and no message.
    auto again = std::make_unique<recording_dialogs>();
    recording_dialogs* quiet = again.get();
    previous = install_dialogs(std::move(again));
    shared.set_output_file(target);
    print_bitmap(&picture, "Simple Chart", 1);
    shared.set_output_file("");
    // Only the count is needed, but it too has to be read before the recorder is replaced.
    const std::size_t later = quiet->messages.size();
    install_dialogs(std::move(previous));
    EXPECT_EQ(later, 0u);
    // This marker closes a PDF, so finding it shows that the writing reached the end.
    EXPECT_NE(test_support::read_bytes(target).find("%%EOF"), std::string::npos);
}

} // namespace
