// Source configuration files as a user's bad day leaves them in a fresh installation: empty,
// cut short, overwritten with junk, a folder in the file's place, no region in the setup file.
// The reader names the file and why it gave no source, and the close never writes an empty
// list over the saved one that "Last Configuration" restores.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/source_factory.h"
#include "capture/source_presets.h"
#include "capture_fixture.h"
#include "market/region.h"

namespace capture_test {
namespace {

using namespace std::string_literals;

const std::string faults_web_block = "<web_price_source>\n <base_url> http://127.0.0.1:1/q </base_url>\n"
                              " <update_rate> 300 </update_rate>\n</web_price_source>\n";
const std::string news_block = "<web_news_source>\n <base_url> http://127.0.0.1:1/n </base_url>\n"
                               "</web_news_source>\n";
// Blocks as a hand edit leaves them: a kind misspelt in both tags, or in the opening one only.
const std::string misspelt_block = "<web_prices_source>\n <base_url> http://127.0.0.1:1/q2 "
                                   "</base_url>\n</web_prices_source>\n";
const std::string half_misspelt_block = "<file_price_sorce>\n <filename> /tmp/p.txt </filename>\n"
                                        "</file_price_source>\n";

class SourceFileFaults : public reader_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        context().set_region(market_region::uk);
        reader = std::make_unique<data_reader>(context());
    }

    std::string start_file() const { return install.path("locale/UK/datasource.info"); }
    std::string saved_file() const { return install.path("locale/UK/last_datasource.info"); }
};

TEST_F(SourceFileFaults, ADamagedStartFileIsNamedWithWhatItGave)
{
    struct row {
        const char* what;
        std::string content;  // written as the start file
        std::size_t sources;
        std::string problem;  // after the path, or the whole text when it starts with "!"
    };
    const std::string path = install.path("locale/UK/datasource.info");
    const row rows[] = {
        {"a whole file", faults_web_block + news_block, 2, ""},
        {"no bytes at all", "", 0, path + " is empty"},
        {"only line ends, as a crash can leave it", "\r\n\n  \n", 0, path + " is empty"},
        {"junk", "\x7f" "ELF\x02\x01\x01\0\0\0 binary"s, 0,
         path + " holds no source block"},
        {"cut inside its only block", faults_web_block.substr(0, 40), 0,
         "none of the 1 sources in " + path + " could be read"},
        {"cut inside its second block", faults_web_block + news_block.substr(0, 30), 1,
         "1 of the 2 sources in " + path + " could not be read"},
        {"a good block and a misspelt one", faults_web_block + misspelt_block, 1,
         "1 of the 2 sources in " + path +
             " could not be read: unknown kind <web_prices_source> at line 5"},
        {"only misspelt blocks, words and a blank line between them",
         misspelt_block + "my old feed\n\n" + half_misspelt_block, 0,
         "none of the 2 sources in " + path +
             " could be read: unknown kind <web_prices_source> at line 1, <file_price_sorce> "
             "at line 6"},
        {"a misspelt block between good ones, and one cut short after them",
         news_block + misspelt_block + faults_web_block + news_block.substr(0, 30), 2,
         "2 of the 4 sources in " + path +
             " could not be read: unknown kind <web_prices_source> at line 4"},
        {"the sources inside an element of their own", "<sources>\n" + faults_web_block + news_block +
                                                           "</sources>\n", 2, ""},
        // Cut inside a line, the block's closing tag kept: the rest of the line is lost, so
        // the block is not read as a source with the line's default.
        {"cut inside a line of its first block, the block closed",
         faults_web_block.substr(0, faults_web_block.find("300")) + "3</web_price_source>\n" + news_block,
         1, "1 of the 2 sources in " + path + " could not be read"},
        {"a line of its text format cut",
         "<file_price_source>\n <filename> /tmp/p.txt </filename>\n <localtime> 0 </localtime>\n"
         " <date_format> dd/mm/yyyy\n</file_price_source>\n", 0,
         "none of the 1 sources in " + path + " could be read"},
        {"a tag's text inside a value, as older files wrote it",
         "<web_price_source>\n <base_url> http://127.0.0.1:1/q?<region> </base_url>\n</web_price_source>\n",
         1, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove(path + ".bak");
        install.write_file("locale/UK/datasource.info", r.content);
        const std::size_t errors_before = errors().size();
        reader->load_start_sources();
        EXPECT_EQ(reader->source_count(), r.sources);
        // A file with text that read with losses is kept aside as it was, since the list is
        // written back with less.
        const bool kept = !r.problem.empty() && r.content.find_first_not_of(" \t\r\n") != std::string::npos;
        std::string problem = r.problem;
        if (kept)
            problem.insert(std::min(problem.find(": unknown"), problem.size()),
                           " (the file as it was is kept as " + path + ".bak)");
        EXPECT_EQ(reader->source_file_problem(), problem);
        EXPECT_EQ(std::filesystem::exists(path + ".bak"), kept);
        if (kept) {
            EXPECT_EQ(install.read_file("locale/UK/datasource.info.bak"), r.content);
        }
        // Named in the error log too, once (after the line that says why a block was skipped).
        const auto lines = errors();
        const auto named = std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(errors_before),
                                         lines.end(), [](const std::string& line) {
                                             return line.starts_with("Data Capture : ");
                                         });
        EXPECT_EQ(named, problem.empty() ? 0 : 1);
        if (!problem.empty()) {
            EXPECT_EQ(lines.back(), "Data Capture : " + problem);
        }
    }

    // A folder where the file should be cannot be read; the default preset is not taken in
    // its place, since a start file is there.
    std::filesystem::remove(start_file());
    std::filesystem::create_directories(start_file());
    install.write_file("locale/UK/ds_default_ttx_dialup.info", faults_web_block);
    reader->load_start_sources();
    EXPECT_EQ(reader->source_count(), 0u);
    EXPECT_EQ(reader->source_file_problem(), "could not read " + start_file());

    // A missing start file is no fault: the region's default preset is read.
    std::filesystem::remove(start_file());
    reader->load_start_sources();
    EXPECT_EQ(reader->source_count(), 1u);
    EXPECT_EQ(reader->source_file_problem(), "");
}

// "Last Configuration" reads back the list a close saved; a user who edits that file by
// hand and misspells a kind is told which block was passed over, as for the start file. The
// close writes the list over that file: the file as it was is kept aside first.
TEST_F(SourceFileFaults, AMisspeltBlockInTheSavedListIsNamedWhenItIsLoaded)
{
    const std::string saved = misspelt_block + faults_web_block;
    install.write_file("locale/UK/last_datasource.info", saved);
    ASSERT_EQ(reader->choose_preset(*find_source_preset("LastConfigurationMIClick"),
                                    "Last Configuration", [] {}),
              preset_outcome::loaded);
    EXPECT_EQ(reader->source_count(), 1u);
    const std::string problem = "1 of the 2 sources in " + saved_file() +
                                " could not be read (the file as it was is kept as " +
                                saved_file() + ".bak): unknown kind <web_prices_source> at line 1";
    EXPECT_EQ(reader->source_file_problem(), problem);
    EXPECT_EQ(errors().back(), "Data Capture : " + problem);

    reader->close();
    EXPECT_EQ(install.read_file("locale/UK/last_datasource.info").find("web_prices_source"),
              std::string::npos);
    EXPECT_EQ(install.read_file("locale/UK/last_datasource.info.bak"), saved);
}

// A setup file that names no region (here overwritten with junk) leaves no locale folder to
// read the sources from: the window says which file is to blame.
class SourceFileWithoutRegion : public reader_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        install.write_file("velmora.setup", "<regi\0\xff garbage"s);
        rebuild_settings();
        reader = std::make_unique<data_reader>(context());
    }
};

TEST_F(SourceFileWithoutRegion, TheSetupFileIsNamed)
{
    ASSERT_EQ(context().region(), market_region::unknown);
    reader->open();
    EXPECT_EQ(reader->source_count(), 0u);
    EXPECT_EQ(reader->source_file_problem(),
              "no market region in " + install.path("velmora.setup") +
                  ": no source list could be found");
    EXPECT_TRUE(error_logged("Data Capture : no market region in "));
}

// The close writes the list of the moment over "last_datasource.info", except an empty list
// that the user did not empty: the saved configuration is then the only one left.
TEST_F(SourceFileFaults, TheCloseNeverWipesTheSavedSourcesWithAListNobodyEmptied)
{
    const std::string saved = faults_web_block + news_block;
    struct row {
        const char* what;
        std::string start_file;
        bool delete_all;  // the user deletes every source before the close
        const char* afterwards;  // "kept", "empty", or the one kind of source written
    };
    const row rows[] = {
        {"an empty start file", "", false, "kept"},
        {"a damaged start file", "<web_price_source>\n <base_u", false, "kept"},
        {"a good start file", faults_web_block, false, "<web_price_source>"},
        {"the user deleted every source", faults_web_block, true, "empty"},
    };
    const std::string kept = "Data Capture : no sources to save : " + saved_file() +
                             " kept as it was";
    const auto kept_lines = [&] {
        const auto lines = errors();
        return std::count(lines.begin(), lines.end(), kept);
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        install.write_file("locale/UK/last_datasource.info", saved);
        install.write_file("locale/UK/datasource.info", r.start_file);
        data_reader closing(context());
        closing.open();
        if (r.delete_all)
            while (closing.delete_source(0)) {
            }
        const auto kept_before = kept_lines();
        closing.close();
        const std::string after = install.read_file("locale/UK/last_datasource.info");
        const std::string expected = r.afterwards;
        if (expected == "kept") {
            EXPECT_EQ(after, saved);
        } else if (expected == "empty") {
            EXPECT_EQ(after, "");
        } else {
            EXPECT_EQ(after.find(expected), 0u) << after;
            EXPECT_EQ(after.find("<web_news_source>"), std::string::npos) << after;
        }
        EXPECT_EQ(kept_lines() - kept_before, expected == "kept" ? 1 : 0);
    }

    // With nothing saved before, an empty list still leaves an (empty) file behind.
    std::filesystem::remove(saved_file());
    install.write_file("locale/UK/datasource.info", "");
    data_reader fresh(context());
    fresh.open();
    fresh.close();
    EXPECT_TRUE(std::filesystem::exists(saved_file()));
    EXPECT_EQ(install.read_file("locale/UK/last_datasource.info"), "");
}

} // namespace
} // namespace capture_test
