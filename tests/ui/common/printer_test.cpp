/*
 * Runs the printer through whole documents that end in PDF files, and through the ways a document
 * can fail. A job goes from begin_doc, through drawing on the canvas, to end_doc, which returns
 * the path written or an empty string when there is none. The output is either a file the caller
 * names or, on a machine without a default printer, one named after the title in the PDF folder.
 * Each test works with a printer of its own, and those that write files do so in a temporary
 * folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <filesystem>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "ui/common/printer.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"

#include <unistd.h>

namespace {

using namespace platform;

TEST(Printer, PrintsToTheChosenPdfFile)
{
    test_support::temp_install dir;
    printer p;
    p.set_title("Stock Chart");
    p.set_orientation(print_orientation::landscape);
    p.set_output_file(dir.path("out/chart.pdf"));
    EXPECT_GT(p.page_width(), p.page_height());
    ASSERT_TRUE(p.begin_doc());
    EXPECT_TRUE(p.printing());
    // Asked again inside the document, since the landscape size must hold both before begin_doc
    // and after it.
    EXPECT_GT(p.page_width(), p.page_height());
    bitmap picture(4, 3);
    picture.fill(clRed);
    p.canvas().stretch_draw(0, 0, p.page_width() / 2, p.page_height() / 2, picture);
    p.new_page();
    p.canvas().text_out(100, 100, "page two");
    EXPECT_EQ(p.end_doc(), dir.path("out/chart.pdf"));
    EXPECT_FALSE(p.printing());
    const std::string pdf = test_support::read_bytes(dir.path("out/chart.pdf"));
    ASSERT_GT(pdf.size(), 500u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The canvas exists only between begin_doc and end_doc; asking for it outside a document
    // throws.
    EXPECT_THROW(p.canvas(), std::logic_error);
}

TEST(Printer, PortraitPageIsHigherThanWide)
{
    printer p;
    EXPECT_LT(p.page_width(), p.page_height());
}

TEST(Printer, WithoutAPrinterEachJobGetsItsOwnPdf)
{
    // With a default printer the job would not fall back to a PDF, so there would be no file to
    // check.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    test_support::temp_install dir;
    printer p;
    p.set_pdf_folder(dir.path("prints"));
    p.set_title("TC : ../../Trade/Creator?");
    ASSERT_TRUE(p.begin_doc());
    const std::string first = p.end_doc();
    ASSERT_TRUE(p.begin_doc());
    const std::string second = p.end_doc();
    // The colon, slashes and question mark each become an underscore while dots and spaces stay,
    // so "../../Trade" turns into ".._.._Trade" and the title remains a single file name inside
    // prints. The second job has the same title and gets " (2)" rather than replacing the first
    // file.
    EXPECT_EQ(first, dir.path("prints/TC _ .._.._Trade_Creator_.pdf"));
    EXPECT_EQ(second, dir.path("prints/TC _ .._.._Trade_Creator_ (2).pdf"));
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST(Printer, WithoutAPrinterTheUserIsToldWhereThePdfWent)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    test_support::temp_install dir;
    auto recorder = std::make_unique<recording_dialogs>();
    // Ownership moves to install_dialogs on the next line, so this plain pointer is the way back
    // to the recorded messages.
    recording_dialogs* told = recorder.get();
    auto previous = install_dialogs(std::move(recorder));
    printer p;
    p.set_pdf_folder(dir.path("prints"));
    p.set_title("Stock Chart");
    ASSERT_TRUE(p.begin_doc());
    end_print(p);
    // A file the caller named is no surprise: nothing to tell.
    p.set_output_file(dir.path("named.pdf"));
    ASSERT_TRUE(p.begin_doc());
    end_print(p);
    // Copied before the earlier dialogs are put back: that call hands back the recorder, which is
    // destroyed at once as nothing keeps it, and told would then dangle.
    const std::vector<recording_dialogs::record> messages = told->messages;
    install_dialogs(std::move(previous));
    const std::string pdf = dir.path("prints/Stock Chart.pdf");
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(std::filesystem::exists(dir.path("named.pdf")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, message_kind::information);
    EXPECT_NE(messages[0].text.find(pdf), std::string::npos) << messages[0].text;
    EXPECT_EQ(messages[0].text, pdf_print_notice(pdf));
}

// The failure names the PDF file and, where the system gives one, its reason.
TEST(Printer, UnwritableOutputFails)
{
    test_support::temp_install dir;
    // A plain file stands where the path needs a folder, which fails with "Not a directory" even
    // for root, whom permissions would not stop.
    dir.write_file("blocker", "a file where a folder should be");
    printer p;
    p.set_output_file(dir.path("blocker/x.pdf"));
    EXPECT_FALSE(p.begin_doc());
    EXPECT_FALSE(p.printing());
    EXPECT_EQ(p.failure(), "the PDF file " + dir.path("blocker/x.pdf") +
                               " could not be written: Not a directory");
    // Ending a document that never began is allowed and gives no path.
    EXPECT_EQ(p.end_doc(), "");
}

// A read-only folder refuses the file at once; as root, whom it does not stop, the size limit
// that stands in for a full disk cuts the document, which is then removed and named.
TEST(Printer, AReadOnlyFolderOrACutDocumentIsNamed)
{
    test_support::temp_install dir;
    dir.write_file("prints/keep", "");
    const std::string pdf = dir.path("prints/chart.pdf");
    printer p;
    p.set_output_file(pdf);
    // Tells a refused begin_doc, which leaves this text as it is, from an end_doc that failed and
    // returned an empty string.
    std::string ended = "not ended";
    {
        // Kept to this block, so the checks below run after the folder's restriction has ended.
        const test_support::unwritable_folder read_only(dir.path("prints"));
        if (p.begin_doc()) {
            p.canvas().text_out(100, 100, "a page");
            ended = p.end_doc();
        }
    }
    EXPECT_FALSE(p.printing());
    if (::geteuid() != 0) {
        EXPECT_EQ(ended, "not ended");
        EXPECT_EQ(p.failure(), "the PDF file " + pdf + " could not be written: Permission denied");
    } else {
        EXPECT_EQ(ended, "");
        EXPECT_THAT(p.failure(),
                    ::testing::StartsWith("the PDF file " + pdf + " could not be written whole"));
    }
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

} // namespace
