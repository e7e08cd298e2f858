/*
 * Exercises the bitmap class: pixel layout, resizing and copying, saving and loading, and painting
 * through a canvas. The format test inspects the saved bytes directly before loading them back, so
 * a mistake shared by writer and reader would still show. Several tests force a save to fail, by a
 * file size limit in a child process or by unwritable_folder, and expect the failure to be
 * reported, an earlier picture at that path to stay unchanged and no partial file to remain.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"

namespace {

using namespace platform;

// Reads from the highest byte down, shifting by eight bits each time, so the bytes 24, 0 give 24.
// The cast keeps bytes of 0x80 and above from being sign-extended into the result. The caller must
// make sure that at + size lies within the string, and size may be at most 4.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

TEST(Bitmap, RowsHoldRedGreenBlueBytes)
{
    bitmap picture(3, 2);
    EXPECT_EQ(picture.width(), 3);
    EXPECT_EQ(picture.height(), 2);
    // A new picture starts out white.
    EXPECT_EQ(picture.pixel(2, 1), clWhite);
    picture.set_pixel(1, 1, rgb(10, 20, 30));
    const std::uint8_t* row = picture.scan_line(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[1 * bitmap::bytes_per_pixel + bitmap::red_offset], 10);
    EXPECT_EQ(row[1 * bitmap::bytes_per_pixel + bitmap::green_offset], 20);
    EXPECT_EQ(row[1 * bitmap::bytes_per_pixel + bitmap::blue_offset], 30);

    // The pointer leads into the picture itself, so bytes written through it are what pixel()
    // reads. Pixel 2 starts at byte 6 of the row.
    std::uint8_t* first = picture.scan_line(0);
    first[2 * 3 + bitmap::blue_offset] = 200;
    first[2 * 3 + bitmap::green_offset] = 100;
    first[2 * 3 + bitmap::red_offset] = 50;
    EXPECT_EQ(picture.pixel(2, 0), rgb(50, 100, 200));

    // Coordinates outside the picture are tolerated: a row gives nullptr, a pixel reads as black
    // and a write does nothing.
    EXPECT_EQ(picture.scan_line(2), nullptr);
    EXPECT_EQ(picture.scan_line(-1), nullptr);
    EXPECT_EQ(picture.pixel(3, 0), clBlack);
    picture.set_pixel(-1, 0, clRed);  // ignored
}

TEST(Bitmap, ResizeKeepsTheOverlapAndCopiesAreIndependent)
{
    bitmap picture(4, 4);
    picture.fill(clNavy);
    bitmap copy = picture;
    // Going from 4x4 to 6x2 keeps columns 0 to 3 of rows 0 and 1. Column 5 is new and therefore
    // white, while the copy taken before keeps its four rows.
    picture.set_size(6, 2);
    EXPECT_EQ(picture.pixel(3, 1), clNavy);
    EXPECT_EQ(picture.pixel(5, 1), clWhite);
    EXPECT_EQ(copy.height(), 4);
    copy.set_pixel(0, 0, clRed);
    EXPECT_EQ(picture.pixel(0, 0), clNavy);

    bitmap empty;
    EXPECT_TRUE(empty.empty());
    // A picture stays empty until both sides are above zero, but the height set first is
    // remembered: adding the width gives 2x3, so row 2 exists.
    empty.set_height(3);
    EXPECT_TRUE(empty.empty());
    empty.set_width(2);
    EXPECT_FALSE(empty.empty());
    EXPECT_EQ(empty.pixel(1, 2), clWhite);
    // A negative side empties the picture and raises no error.
    picture.set_size(-5, 3);
    EXPECT_TRUE(picture.empty());
}

TEST(Bitmap, WritesA24BitWindowsBitmapFile)
{
    test_support::temp_install dir;
    bitmap picture(5, 3);  // rows of 15 bytes, padded to 16 in the file
    // Each pixel gets its own colour, with values up to 200 that fit a byte, so swapped rows,
    // columns or channels would be noticed.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.set_pixel(x, y, rgb(x * 50, y * 100, 7));
    const std::string path = dir.path("chart.bmp");
    picture.save_to_file(path);

    const std::string bytes = test_support::read_bytes(path);
    // The file header of 14 bytes and the info header of 40 must be there before their fields are
    // read.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(little_endian(bytes, 18, 4), 5u);   // width
    EXPECT_EQ(little_endian(bytes, 22, 4), 3u);   // height, bottom-up
    EXPECT_EQ(little_endian(bytes, 28, 2), 24u);  // bits per pixel
    EXPECT_EQ(little_endian(bytes, 30, 4), 0u);   // no compression
    // The header says where the pixels start. Bytes 3 to 5 from there are the second pixel of the
    // file's first row, which is (1, 2) in the picture: blue 7, green 2 * 100, red 1 * 50.
    const std::uint32_t pixels_at = little_endian(bytes, 10, 4);
    ASSERT_EQ(bytes.size(), pixels_at + 3 * 16);
    // The file's first row is the picture's last; pixels are stored blue, green, red.
    EXPECT_EQ(static_cast<unsigned char>(bytes[pixels_at + 3]), 7);
    EXPECT_EQ(static_cast<unsigned char>(bytes[pixels_at + 4]), 200);
    EXPECT_EQ(static_cast<unsigned char>(bytes[pixels_at + 5]), 50);

    bitmap back;
    back.load_from_file(path);
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.pixel(x, y), picture.pixel(x, y)) << x << ", " << y;
}

TEST(Bitmap, FailuresRaiseAndLeaveThePicture)
{
    test_support::temp_install dir;
    bitmap picture(2, 2);
    picture.fill(clRed);
    EXPECT_THROW(picture.load_from_file(dir.path("missing.bmp")), bitmap_error);
    dir.write_file("junk.bmp", "not a picture");
    // The try form returns false where the plain form throws; after either failure the size and
    // pixels are as before.
    EXPECT_FALSE(picture.try_load_from_file(dir.path("junk.bmp")));
    EXPECT_EQ(picture.width(), 2);
    EXPECT_EQ(picture.pixel(1, 1), clRed);
    EXPECT_THROW(picture.save_to_file(dir.path("no/such/folder/x.bmp")), bitmap_error);
    EXPECT_THROW(bitmap().save_to_file(dir.path("empty.bmp")), bitmap_error);
}

// A disk that fills while a picture is written (here a file size limit in a child process):
// the save fails and the picture that was there stays whole.
TEST(Bitmap, ASaveCutShortLeavesThePreviousPicture)
{
    test_support::temp_install dir;
    const std::string path = dir.path("analysis.bmp");
    bitmap before(4, 4);
    before.fill(clRed);
    before.save_to_file(path);
    const std::string kept = dir.read_file("analysis.bmp");

    // The size limit applies to a whole process, so it is set in a child and the test process can
    // go on writing files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal would end the child at the limit. Ignored, it lets the write fail
        // with an error that the save code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bitmap larger(200, 200);  // 120000 bytes of pixels
        larger.fill(clBlue);
        // Leaves without running destructors or exit handlers, so the child's copy of dir does
        // nothing to the folder the parent still checks. Exit code 0 means that the save reported
        // its failure.
        std::_Exit(larger.try_save_to_file(path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut save was taken for a success";
    EXPECT_TRUE(dir.read_file("analysis.bmp") == kept) << "the previous picture was cut";
    bitmap back;
    ASSERT_TRUE(back.try_load_from_file(path));
    EXPECT_EQ(back.pixel(3, 3), clRed);
}

TEST(Bitmap, AFailedSaveLeavesNoCutFileAndKeepsTheOldOne)
{
    test_support::temp_install dir;
    const std::string folder = dir.path("pictures");
    std::filesystem::create_directories(folder);
    bitmap old_picture(4, 4);
    old_picture.fill(clBlue);
    old_picture.save_to_file(folder + "/chart.bmp");
    const std::string before = test_support::read_bytes(folder + "/chart.bmp");
    bitmap picture(300, 200);
    picture.fill(clRed);
    {
        // As on a full disk: files may be made, but nothing can be written into them.
        const test_support::unwritable_folder full(folder);
        EXPECT_THROW(picture.save_to_file(folder + "/chart.bmp"), bitmap_error);
        EXPECT_FALSE(picture.try_save_to_file(folder + "/new.bmp"));
    }
    EXPECT_EQ(test_support::read_bytes(folder + "/chart.bmp"), before);
    EXPECT_FALSE(std::filesystem::exists(folder + "/new.bmp"));
    // Counting the entries also catches a leftover under another name, which the check for new.bmp
    // would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

// The failure names the file and the system's reason, for the message the user reads.
TEST(Bitmap, AFailedSaveNamesTheFileAndTheReason)
{
    test_support::temp_install dir;
    bitmap picture(300, 200);
    // Gives the message and the reason of the failure, or two empty strings if the save succeeds,
    // which then match no expected text.
    const auto failure = [&](const std::string& path) -> std::pair<std::string, std::string> {
        try {
            picture.save_to_file(path);
        } catch (const bitmap_error& e) {
            return {e.what(), e.reason()};
        }
        return {};
    };
    const std::string missing = dir.path("no/such/folder/x.bmp");
    EXPECT_EQ(failure(missing), std::make_pair("Cannot write the picture file " + missing +
                                                   ": No such file or directory",
                                               std::string("No such file or directory")));
    const std::string folder = dir.path("pictures");
    std::filesystem::create_directories(folder);
    {
        const test_support::unwritable_folder full(folder);
        // Permission bits do not stop root, so the reason expected depends on the user running the
        // test.
        const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
        EXPECT_EQ(failure(folder + "/old.bmp").second, reason);
    }
    const std::string empty = dir.path("empty.bmp");
    try {
        bitmap().save_to_file(empty);
        ADD_FAILURE();
    } catch (const bitmap_error& e) {
        EXPECT_EQ(e.reason(), "the picture is empty");
    }
}

TEST(Bitmap, ReadsOtherPictureFormatsAs24Bits)
{
    test_support::temp_install dir;
    // The source has four bytes per pixel. Loading must convert it to three, the layout that the
    // scan_line offsets rely on.
    QImage png(3, 1, QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgb(1, 2, 3));
    png.setPixel(1, 0, qRgb(250, 128, 0));
    png.setPixel(2, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(png.save(QString::fromStdString(dir.path("icon.png"))));
    bitmap picture;
    picture.load_from_file(dir.path("icon.png"));
    EXPECT_EQ(picture.image().format(), QImage::Format_RGB888);
    EXPECT_EQ(picture.pixel(0, 0), rgb(1, 2, 3));
    EXPECT_EQ(picture.pixel(1, 0), rgb(250, 128, 0));
}

TEST(Bitmap, CanvasPaintsOnThePicture)
{
    bitmap picture(10, 10);
    {
        // The canvas lives in its own block so that it is gone before the pixels are read.
        canvas c(picture);
        c.set_brush_colour(clPurple);
        c.fill_rect(0, 0, 5, 10);
        EXPECT_EQ(c.width(), 10);
        EXPECT_EQ(c.height(), 10);
    }
    // The fill covers columns 0 to 4, so column 5 is the first left white.
    EXPECT_EQ(picture.pixel(4, 9), clPurple);
    EXPECT_EQ(picture.pixel(5, 9), clWhite);
}

} // namespace
