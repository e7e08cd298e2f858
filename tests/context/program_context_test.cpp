/*
 * Checks how the program context takes its folders and region from the settings, joins file names
 * to the installation folder, and accepts a change of region. The first test goes through a
 * settings file on disk; the others construct the context directly from two folders and a region.
 */
#include <gtest/gtest.h>

#include "context/program_context.h"
#include "runtime/job_owner.h"
#include "support/installation_fixture.h"

namespace {

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests without this fixture use
// suite names of their own.
class ProgramContext : public test_support::installation_fixture {};

TEST_F(ProgramContext, TakesTheSettingsFoldersAndRegion)
{
    // The spaces around the region must not reach region_code().
    install.write_file("velmora.setup", " <region> EU </region>\n");
    rebuild_settings();
    const auto context = program_context::from_settings(*settings, nullptr);
    EXPECT_EQ(context->install_dir(), settings->get_install_dir());
    EXPECT_EQ(context->temp_folder(), settings->get_temp_folder());
    EXPECT_EQ(context->region(), market_region::eu);
    EXPECT_EQ(context->region_code(), "EU");
    EXPECT_EQ(context->market(), nullptr);
    EXPECT_TRUE(context->jobs().list().empty());
}

TEST(ProgramContextFiles, OneSeparatorBetweenTheFolderAndTheFile)
{
    const struct {
        const char* folder;
        const char* file;
        const char* path;
    } cases[] = {
        {"/home/u/velmora", "price_hint.info", "/home/u/velmora/price_hint.info"},
        {"/home/u/velmora/", "doc/faqs.html", "/home/u/velmora/doc/faqs.html"},
        {"/home/u/velmora/", "/doc/how_to_trade.html", "/home/u/velmora/doc/how_to_trade.html"},
        {"/home/u/velmora//", "doc/faqs.html", "/home/u/velmora/doc/faqs.html"},
        {"", "velmora.setup", "/velmora.setup"},
    };
    for (const auto& c : cases) {
        const program_context context(c.folder, "/tmp/", market_region::uk);
        EXPECT_EQ(context.installation_file(c.file), c.path) << c.folder;
    }
}

TEST(ProgramContextRegion, AnUnknownRegionLeavesTheChoiceAsItWas)
{
    program_context context("/x", "/x/temp/", market_region::uk);
    // Moving off the initial uk first shows that unknown keeps the latest choice instead of
    // restoring the constructor's.
    context.set_region(market_region::us);
    EXPECT_EQ(context.region(), market_region::us);
    context.set_region(market_region::unknown);
    EXPECT_EQ(context.region(), market_region::us);
}

} // namespace
