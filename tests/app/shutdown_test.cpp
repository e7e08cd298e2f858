// The shutdown's steps: a failing step is logged and the next one still runs, and the last
// activity line says how the shutdown went; the registries go under their locks.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "app/main_services.h"
#include "app/shutdown.h"
#include "equity/equity.h"
#include "market/company.h"
#include "platform/folders.h"
#include "support/installation_fixture.h"

namespace {

using test_support::log_messages;

// Checks the shutdown in two parts: a shutdown_sequence fed with small lambdas as its steps, and
// destroy_registries() run on services that each test fills itself. Results are read mostly from
// the log, so the wording and order of its lines are part of what is checked. The shares and
// companies are added out of key order, which makes the sorted order of destruction visible. The
// last test reads the activity files by name from the log folder and joins their lines.
class ShutdownTest : public test_support::installation_fixture {};

TEST_F(ShutdownTest, AFailingStepIsLoggedAndTheNextOneRuns)
{
    std::vector<std::string> ran;
    shutdown_sequence sequence;
    // step() returns true when the callable returns normally and false when it throws. The
    // exception ends inside step(), which is why the calls below are reached.
    EXPECT_TRUE(sequence.step("layout", [&] { ran.push_back("layout"); }));
    EXPECT_FALSE(sequence.step("Market Summary", [&] {
        ran.push_back("Market Summary");
        throw std::runtime_error("window gone");
    }));
    // An int carries no what() text, so this step is logged as "unknown error". It records nothing
    // in ran, which therefore holds three names after four steps.
    EXPECT_FALSE(sequence.step("Data Capture", [] { throw 42; }));
    EXPECT_TRUE(sequence.step("registries", [&] { ran.push_back("registries"); }));
    // The closing line gives the number of failures, so finish() has to come after the last step.
    sequence.finish();

    EXPECT_EQ(ran, (std::vector<std::string>{"layout", "Market Summary", "registries"}));
    EXPECT_EQ(sequence.failed_steps(), 2);
    EXPECT_EQ(log_messages(error_lines()),
              (std::vector<std::string>{"Velmora Shutdown : Market Summary failed : window gone",
                                        "Velmora Shutdown : Data Capture failed : unknown error"}));
    EXPECT_EQ(log_messages(activity_lines()).back(), "Velmora Shutdown : Completed, 2 steps failed");

    // Failures are counted per sequence: the two above do not carry over, and this one ends with
    // "Completed OK".
    shutdown_sequence clean;
    clean.step("layout", [] {});
    clean.finish();
    EXPECT_EQ(log_messages(activity_lines()).back(), "Velmora Shutdown : Completed OK");
}

TEST_F(ShutdownTest, RegistriesGoEntitiesFirstThenTheCompanies)
{
    main_services services{context()};
    // B goes in before A, so the expected A, B shows key order and not the order of adding.
    for (const char* symbol : {"B", "A"}) {
        std::unique_ptr<traded_entity> share =
            std::make_unique<equity>(archive(), symbol, "LSE", "FTSE_100", "UK",
                                     std::string("Name ") + symbol, symbol, symbol, "", "", "");
        services.shares().add(std::string(symbol) + ".LSE", share);
    }
    destroy_registries(services);
    EXPECT_TRUE(services.shares().empty());
    EXPECT_EQ(services.shares().companies(), nullptr);

    std::vector<std::string> order;
    // rfind(text, 0) == 0 matches only at the start of a line. Had the companies gone first, their
    // line would head the list.
    for (const auto& line : log_messages(activity_lines()))
        if (line.rfind("Equity Destroyed", 0) == 0 || line.rfind("Companies Database", 0) == 0)
            order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{"Equity Destroyed : Name A",
                                               "Equity Destroyed : Name B",
                                               "Companies Database : Destroyed OK"}));
}

// The lines of the destroyed shares and companies are written together at the end, all of
// them, in the order they were made.
TEST_F(ShutdownTest, TheDestroyedRegistriesLinesAllReachTheFileInOrder)
{
    main_services services{context()};
    for (const char* symbol : {"C", "A", "B"}) {
        // Companies are added here too, so each one's own line must appear between the shares'
        // lines and the closing database line.
        services.shares().companies()->add_company(
            std::make_unique<company>(info.get(), symbol, "LSE"));
        std::unique_ptr<traded_entity> share =
            std::make_unique<equity>(archive(), symbol, "LSE", "FTSE_100", "UK",
                                     std::string("Name ") + symbol, symbol, symbol, "", "", "");
        services.shares().add(std::string(symbol) + ".LSE", share);
    }
    destroy_registries(services);

    std::vector<std::string> written;
    for (const std::string& name : platform::list_files(install.path("log"), "activity_*.log")) {
        std::vector<std::string> lines;
        std::istringstream text(install.read_file("log/" + name));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        // The word may stand anywhere in the message, so the "Traded Entity : Destroyed" lines,
        // which the prefixes of the test above leave out, are kept here.
        for (const std::string& message : log_messages(lines))
            if (message.find("Destroyed") != std::string::npos)
                written.push_back(message);
    }
    // Ten lines: two for each of three shares, the equity's before its base's as C++ destructors
    // run, then three companies and the database.
    EXPECT_EQ(written, (std::vector<std::string>{
                           "Equity Destroyed : Name A", "Traded Entity : Destroyed",
                           "Equity Destroyed : Name B", "Traded Entity : Destroyed",
                           "Equity Destroyed : Name C", "Traded Entity : Destroyed",
                           "Company Destroyed : A LSE", "Company Destroyed : B LSE",
                           "Company Destroyed : C LSE", "Companies Database : Destroyed OK"}));
}

} // namespace
