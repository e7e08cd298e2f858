#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include <unistd.h>

#include "news/concept_lists.h"
#include "support/installation_fixture.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"

namespace {

TEST(ConceptLists, BuildWritesExactListsAndHistograms)
{
    test_support::temp_install install;
    install.write_file("data_archive/LSE/FTSE_100/ACM/ACM_04-03-2024.news", "Acme Corp rises\n");
    install.write_file("data_archive/LSE/FTSE_100/ACM/ACM_05-03-2024.news", "Acme falls");
    install.write_file("data_archive/newsfeeds/prices.csv", "Delta Group");  // "news" in the path
    install.write_file("data_archive/LSE/FTSE_100/ACM/ACM.eod", "Zeta Corp"); // not read

    std::vector<std::string> seen;
    const auto result = build_concept_lists(install.path("data_archive"), [&](const std::string& p) {
        seen.push_back(p);
        return true;
    });
    EXPECT_EQ(result.files_read, 3);
    EXPECT_EQ(result.write_failures, 0);
    EXPECT_EQ(seen.size(), 4u);

    const auto file = [&](const std::string& name) { return install.read_file("data_archive/" + name); };
    EXPECT_EQ(file("all_word.list"), "acme\ncorp\ndelta\nfalls\ngroup\nrises\n");
    EXPECT_EQ(file("all_word.histo"), "acme 2\ncorp 1\ndelta 1\nfalls 1\ngroup 1\nrises 1\n");
    EXPECT_EQ(file("all_biword.list"), "acme corp\nacme falls\ndelta group\n");
    EXPECT_EQ(file("all_triword.histo"), "acme corp rises 1\n");
    EXPECT_EQ(file("all_name.list"), "Acme Corp\nDelta Group\n");
    EXPECT_EQ(file("all_name.histo"), "Acme Corp 1\nDelta Group 1\n");
    EXPECT_EQ(file("all_concept.list"),
              "Acme Corp\nDelta Group\nacme\nacme corp\nacme corp rises\nacme falls\ncorp\n"
              "delta\ndelta group\nfalls\ngroup\nrises\n");
    EXPECT_EQ(file("all_concept.histo").substr(0, 24), "Acme Corp 1\nDelta Group ");

    concept_lists lists;
    load_concept_lists(install.path("data_archive"), lists);
    EXPECT_EQ(lists.concept_map.size(), 12u);
    EXPECT_EQ(lists.concept_map.at("acme"), 1);  // every loaded term counts 1
    EXPECT_EQ(lists.proper_name_map, (term_map{{"Acme Corp", 1}, {"Delta Group", 1}}));
}

TEST(ConceptLists, EmptyArchiveAndWhichFilesQualify)
{
    test_support::temp_install install;
    const auto result = build_concept_lists(install.path("data_archive") + "/");
    EXPECT_EQ(result.files_read, 0);
    for (const char* kind : {"word", "biword", "triword", "name", "concept"}) {
        EXPECT_EQ(install.read_file(std::string("data_archive/all_") + kind + ".list"), "");
        EXPECT_TRUE(std::filesystem::exists(install.path(std::string("data_archive/all_") + kind + ".histo")));
    }
    struct row {
        const char* path;
        bool read;
    };
    const row rows[] = {
        {"/a/LSE/X/X_01-01-2024.news", true}, {"/a/b/report.htm.bak", true},
        {"/a/b/page.html", true},             {"/a/b/c.xml", true},
        {"/a/b/option.info", true},           {"/a/newsroom/prices.csv", true},
        {"/a/b/prices.csv", false},           {"/a/b/all_word.list", false},
        {"/a/b/X.eod", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(is_concept_source(r.path), r.read) << r.path;

    // Nothing to load: the maps stay empty.
    concept_lists lists;
    load_concept_lists(install.path("nowhere"), lists);
    EXPECT_TRUE(lists.concept_map.empty());
}

TEST(ConceptLists, AFileInTwoPlacesCountsTwiceOnceEach)
{
    test_support::temp_install install;
    install.write_file("data_archive/a.txt", "market market market");
    install.write_file("data_archive/sub/b.txt", "market");
    build_concept_lists(install.path("data_archive"));
    EXPECT_EQ(install.read_file("data_archive/all_word.histo"), "market 2\n");
    EXPECT_EQ(install.read_file("data_archive/all_biword.histo"), "market market 1\n");
}

// A stop (the program closing in the middle of a build) leaves the lists of the last whole
// build as they were: counts over part of the archive would replace them.
TEST(ConceptLists, AStopInTheWalkOrTheReadingLeavesTheListsAsTheyWere)
{
    constexpr int files = 40;  // enough for the reading to share them among several threads
    struct row {
        const char* name;
        int walk_allowed;  // files the walk may reach
        int read_allowed;  // files the reading may start
        bool stopped;
    };
    const row rows[] = {
        {"no stop", files + 10, files, false},  // the walk also reaches the lists
        {"walk stopped", 7, files, true},
        {"reading stopped at once", files, 0, true},
        {"reading stopped midway", files, 13, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        test_support::temp_install install;
        for (int i = 0; i < files; ++i)
            install.write_file("data_archive/LSE/S" + std::to_string(i % 4) + "/N_" + std::to_string(i) + ".news",
                               "market report");
        const std::string last_histo = "market 90\nreport 90\n";
        const std::string last_concepts = "market\nmarket report\nreport\nold\n";
        install.write_file("data_archive/all_word.histo", last_histo);
        install.write_file("data_archive/all_concept.list", last_concepts);
        int reached = 0;
        std::atomic<int> started{0};
        const auto result = build_concept_lists(
            install.path("data_archive"), [&](const std::string&) { return ++reached <= r.walk_allowed; },
            [&](const std::string&) { return ++started <= r.read_allowed; });
        EXPECT_EQ(result.stopped, r.stopped);
        if (r.stopped) {
            EXPECT_EQ(install.read_file("data_archive/all_word.histo"), last_histo);
            EXPECT_EQ(install.read_file("data_archive/all_concept.list"), last_concepts);
            EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/all_name.list")));
            continue;
        }
        EXPECT_EQ(result.files_read, files);
        const std::string n = std::to_string(files);
        EXPECT_EQ(install.read_file("data_archive/all_word.histo"), "market " + n + "\nreport " + n + "\n");
        EXPECT_EQ(install.read_file("data_archive/all_concept.list"), "market\nmarket report\nreport\n");
    }
}


// An archive folder that refuses the lists: the build says so, per file, in the error log and
// in its result, and the lists there before stay as they were.
class ConceptListsWriting : public test_support::installation_fixture {};

TEST_F(ConceptListsWriting, ListsThatCannotBeWrittenAreNamedAndTheOldOnesKept)
{
    install.write_file("data_archive/LSE/FTSE_100/ACM/ACM_04-03-2024.news", "Acme Corp rises\n");
    install.write_file("data_archive/all_word.list", "old\n");
    concept_build_result result;
    {
        test_support::unwritable_folder refusing(install.path("data_archive"));
        result = build_concept_lists(install.path("data_archive"));
    }
    EXPECT_EQ(result.files_read, 1);
    // The four kinds fail; the concepts, left without their terms, may come out empty.
    EXPECT_GE(result.write_failures, 4);
    EXPECT_EQ(install.read_file("data_archive/all_word.list"), "old\n");
    // As root the read-only folder takes the files all the same; the size limit stops them.
    const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
    EXPECT_EQ(result.first_write_failure, install.path("data_archive/all_word.list") + ": " + reason);
    const auto errors = test_support::log_messages(error_lines());
    for (const char* name : {"all_word.list", "all_word.histo", "all_triword.list", "all_name.histo"})
        EXPECT_NE(std::find(errors.begin(), errors.end(),
                            "Build Concept Lists : could not write " +
                                install.path("data_archive/") + name + ": " + reason),
                  errors.end())
            << name;
}

} // namespace
