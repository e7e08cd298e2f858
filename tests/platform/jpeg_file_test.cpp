/*
 * Saves small bitmaps as JPEG files and reads them back with a separate decoder, then checks what
 * happens when saving is refused and how the output path is formed. The file tests share one
 * folder per process, made on demand and removed at the end of each test. Failures must come as
 * bitmap_error, with the path and the system's reason in the text and no file left over.
 */
#include "platform/jpeg_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/bitmap.h"
#include "support/jpeg_check.h"
#include "support/unwritable_folder.h"

namespace {

// A missing file gives an empty string, which the decoder check then reports as not decoded.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name depends only on the process id, so repeated calls return the same folder, and a call
// after its removal makes it anew.
std::string temp_dir()
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("velmora_jpeg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(JpegFile, WritesABaselineColourFileThatDecodesToThePicture)
{
    platform::bitmap picture(120, 80);
    picture.fill(0x00102030);  // 0x00BBGGRR: red 0x30, green 0x20, blue 0x10
    // The square covers x 50 to 69 and y 30 to 49, so the picture's centre at (60, 40) lies well
    // inside it, away from edges that compression blurs.
    for (int y = 30; y < 50; ++y)
        for (int x = 50; x < 70; ++x)
            picture.set_pixel(x, y, 0x000000C8);  // a red square in the middle
    const std::string path = temp_dir() + "/picture.jpg";
    platform::save_jpeg(picture, path, 90);

    const auto facts = test_support::read_jpeg_facts(read_bytes(path));
    ASSERT_TRUE(facts.decoded);
    EXPECT_TRUE(facts.baseline);
    EXPECT_FALSE(facts.progressive);
    EXPECT_EQ(facts.width, 120);
    EXPECT_EQ(facts.height, 80);
    EXPECT_EQ(facts.components, 3);
    // Red was set as C8, which is 200. JPEG is lossy, so each channel may be off by up to 12.
    // Swapped red and blue would fail here.
    EXPECT_NEAR(facts.centre[0], 200, 12);
    EXPECT_NEAR(facts.centre[1], 0, 12);
    EXPECT_NEAR(facts.centre[2], 0, 12);
    std::filesystem::remove_all(temp_dir());
}

TEST(JpegFile, AnEmptyPictureOrAnUnwritablePathRaises)
{
    EXPECT_THROW(platform::save_jpeg(platform::bitmap(), temp_dir() + "/empty.jpg"),
                 platform::bitmap_error);
    // The refusal must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(temp_dir() + "/empty.jpg"));
    // The picture is valid this time; the missing folders are the cause, and saving does not
    // create them.
    EXPECT_THROW(platform::save_jpeg(platform::bitmap(4, 4), temp_dir() + "/no/such/folder.jpg"),
                 platform::bitmap_error);
    std::filesystem::remove_all(temp_dir());
}

// A file that cannot be written is named with the system's reason, and none is left behind:
// a path under a file, and a read-only folder (as root, who may write there all the same,
// the file size limit stops the library's writes instead).
TEST(JpegFile, AFileThatCannotBeWrittenIsNamedWithTheReason)
{
    const std::string folder = temp_dir();
    std::ofstream(folder + "/plain") << "a file where a folder should be";
    const std::string refusing = folder + "/refusing";
    std::filesystem::create_directories(refusing);
    const std::string under_file = folder + "/plain/picture.jpg";
    const std::string read_only = refusing + "/picture.jpg";
    const auto message_of = [](const std::string& path) {
        try {
            platform::save_jpeg(platform::bitmap(64, 64), path);
        } catch (const platform::bitmap_error& e) {
            return std::string(e.what());
        }
        // Returned when the save succeeds, so the comparison fails with a readable text instead of
        // an exception.
        return std::string("no error");
    };
    EXPECT_EQ(message_of(under_file), "save_jpeg : cannot write " + under_file + ": Not a directory");
    std::string refused;
    {
        // The guard lasts for this one save. It must be gone before the folder is removed at the
        // end, which needs write access again.
        const test_support::unwritable_folder unwritable(refusing);
        refused = message_of(read_only);
    }
    EXPECT_EQ(refused, "save_jpeg : cannot write " + read_only + ": " +
                           (::geteuid() == 0 ? "File too large" : "Permission denied"));
    EXPECT_FALSE(std::filesystem::exists(read_only));
    std::filesystem::remove_all(folder);
}

TEST(JpegFile, TheExtensionOfTheFileNameIsReplaced)
{
    // Only a dot in the last path part counts, so "/home/a.b/velmora.d/temp/tmp_img" gains an
    // extension and its folders stay whole. Of several dots the last one decides: chart.1.bmp
    // becomes chart.1.jpg. A backslash also separates parts, and a name that is all extension,
    // like .hidden, becomes .jpg.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/inst/temp/tmp_img.bmp", "/inst/temp/tmp_img.jpg"},
        {"/inst/temp/tmp_img.jpg", "/inst/temp/tmp_img.jpg"},
        {"/home/a.b/velmora.d/temp/tmp_img", "/home/a.b/velmora.d/temp/tmp_img.jpg"},
        {"/home/a.b/temp/chart.1.bmp", "/home/a.b/temp/chart.1.jpg"},
        {"tmp_img", "tmp_img.jpg"},
        {"C:\\velmora.x\\temp\\img", "C:\\velmora.x\\temp\\img.jpg"},
        {"/inst/temp/.hidden", "/inst/temp/.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::jpeg_path_for(c.path), c.expected) << c.path;
}

} // namespace
