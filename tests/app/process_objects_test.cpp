// The process-wide objects: built in order over the installation the settings discover,
// reachable through their global pointers while they live, and gone with them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/leftover_sweep.h"
#include "app/process_objects.h"
#include "archive/archive_folder.h"
#include "context/program_context.h"
#include "market/benchmark.h"
#include "market/market_info.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "runtime/hardware.h"
#include "runtime/program_settings.h"
#include "support/temp_install.h"
#include "app/archive_of.h"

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
        EXPECT_EQ(global_benchmark, &objects.bench());
        EXPECT_EQ(objects.market().get_market_subgroup("ABC", "LSE"), "FTSE_100");
        // The shares' archive lies in the context's installation folder.
        EXPECT_EQ(archive_of(objects.context()).install_dir, objects.context().install_dir());
        EXPECT_EQ(instrument_archive_folder(archive_of(objects.context()), "ABC", "LSE"),
                  install.install_dir() + "/data_archive/LSE/FTSE_100/ABC/");
    }
    EXPECT_EQ(global_settings, nullptr);
    EXPECT_EQ(global_hardware, nullptr);
    EXPECT_EQ(global_benchmark, nullptr);
}

// A folder named by the start file or the registry value that is not there: the copy is
// refused, naming what named the folder and the folder, before it writes anything.
TEST(ProcessObjects, AFolderThatIsNotThereIsRefusedNamingWhatNamedIt)
{
    test_support::temp_install install;
    const std::string missing = install.root() + "/gone";
    const std::string start_file = install.config_dir() + "/velmora_free.start";
    test_support::write_bytes(start_file, " <install_dir> " + missing + "/ </install_dir>\n");
    std::vector<std::string> told;
    {
        process_objects objects([&told](const std::string& text) { told.push_back(text); });
        EXPECT_FALSE(objects.ready());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(objects.refused(), told[0]);
        EXPECT_EQ(told[0].substr(0, told[0].find('\n')),
                  "VelmoraFree cannot start: The start file " + start_file +
                      " names the installation folder " + missing + "/, which does not exist.");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    told.clear();
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Path", missing));
    {
        process_objects objects([&told](const std::string& text) { told.push_back(text); });
        EXPECT_FALSE(objects.ready());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("The value Path under [Software/VelmoraFree] in " +
                               platform::registry_file() + " names the installation folder " +
                               missing + ", which does not exist."),
                  std::string::npos)
            << told[0];
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A run killed in the middle of a write leaves its temporary files: the next start removes
// them wherever the program writes (the archive's folders, the portfolios, the temporary
// folder, the configuration folder), on a thread of its own, and leaves every other file.
TEST(ProcessObjects, AStartRemovesTheTemporaryFilesAnEndedRunLeft)
{
    test_support::temp_install install;
    install.write_start_file();
    install.write_file("stockslist.csv", "hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    // The id of a process that has ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string tail = ".velmora-" + std::to_string(ended) + "-7.tmp";
    const std::vector<std::string> leftovers = {
        install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod" + tail),
        install.path("portfolio/me.pfl" + tail), install.path("temp/DEMO_220.txt" + tail),
        install.path("default.layout" + tail), install.config_dir() + "/registry.ini" + tail};
    const std::vector<std::string> kept = {install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod"),
                                           install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod.tmp"),
                                           install.path("portfolio/me.pfl.velmora-old.tmp")};
    const auto write = [](const std::string& path, const char* text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test_support::write_bytes(path, text);
    };
    for (const auto& path : leftovers)
        write(path, "cut short");
    for (const auto& path : kept)
        write(path, "the user's");
    {
        process_objects objects;
        ASSERT_TRUE(objects.ready());
        ASSERT_NE(objects.sweep(), nullptr);
        ASSERT_TRUE(objects.sweep()->wait(std::chrono::seconds(60)));
        EXPECT_EQ(objects.sweep()->removed(), leftovers.size());
    }
    for (const auto& path : leftovers)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

} // namespace
