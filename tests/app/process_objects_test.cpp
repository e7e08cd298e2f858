// The process-wide objects: built in order over the installation the settings discover,
// reachable through their global pointers while they live, and gone with them.
#include <gtest/gtest.h>

#include "app/process_objects.h"
#include "archive/archive_folder.h"
#include "context/program_context.h"
#include "market/benchmark.h"
#include "market/market_info.h"
#include "platform/folders.h"
#include "runtime/hardware.h"
#include "runtime/program_settings.h"
#include "support/temp_install.h"

namespace {

TEST(ProcessObjects, GlobalsLiveExactlyAsLongAsTheObjects)
{
    test_support::temp_install install;
    install.write_start_file();
    install.write_file("stockslist.csv", "hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    {
        process_objects objects;
        ASSERT_TRUE(objects.ready());
        EXPECT_EQ(objects.install_dir(), install.install_dir() + "/");
        EXPECT_EQ(global_settings, &objects.settings());
        EXPECT_EQ(global_hardware, &objects.host());
        EXPECT_EQ(global_market_info, &objects.market());
        EXPECT_EQ(global_benchmark, &objects.bench());
        EXPECT_EQ(objects.market().get_market_subgroup("ABC", "LSE"), "FTSE_100");
        // The shares' archive lies in the context's installation folder.
        EXPECT_EQ(archive_installation(), objects.context().install_dir());
        EXPECT_EQ(instrument_archive_folder("ABC", "LSE"),
                  install.install_dir() + "/data_archive/LSE/FTSE_100/ABC/");
    }
    EXPECT_EQ(archive_installation(), "");
    EXPECT_EQ(instrument_archive_folder("ABC", "LSE", "FTSE_100"), "");
    EXPECT_EQ(global_settings, nullptr);
    EXPECT_EQ(global_hardware, nullptr);
    EXPECT_EQ(global_market_info, nullptr);
    EXPECT_EQ(global_benchmark, nullptr);
}

} // namespace
