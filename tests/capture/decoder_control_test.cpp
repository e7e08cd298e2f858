/*
 * Checks how decoder_control turns a list of sources into a script file, starts a child process
 * with it and ends that child again. The script tests compare whole texts, because line order,
 * blank lines and CR LF ends all count. The process tests run small shell scripts written into the
 * fixture's install folder, or name a program that is absent, and follow the process id through
 * start, stop, restart and destruction. The program path is set through a free function and not on
 * a fixture object, so the teardown clears it.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "capture/decoder_control.h"
#include "capture/file_price_source.h"
#include "capture/teletext_source.h"
#include "capture/web_price_source.h"
#include "capture_fixture.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "support/process_wait.h"

namespace capture_test {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<teletext_source> teletext(const std::string& channel, int page)
{
    auto source = std::make_unique<teletext_source>();
    source->set_channel(channel);
    source->set_page(page);
    return source;
}

class DecoderControl : public capture_fixture {
protected:
    void TearDown() override
    {
        // Runs even when an assertion ended the test early, so a path set in one test cannot steer
        // the exporter lookup in the next.
        platform::set_program_path("");
        capture_fixture::TearDown();
    }

    std::string temp() const { return install.path("temp"); }

    // A stand-in exporter that runs until it is ended.
    std::string write_waiting_program()
    {
        // The loop has no end of its own, so when a test finds the process gone, the control must
        // have ended it.
        install.write_file("bin/exporter", "#!/bin/sh\nwhile true; do sleep 1; done\n");
        std::filesystem::permissions(install.path("bin/exporter"),
                                     std::filesystem::perms::owner_all);
        return install.path("bin/exporter");
    }
};

TEST_F(DecoderControl, ScriptNamesTheTeletextPagesInListOrder)
{
    source_list sources;
    // The web and file sources stand between the teletext ones to show that they add no lines and
    // do not disturb the order.
    sources.push_back(teletext("A", 100));
    sources.push_back(std::make_unique<web_price_source>());
    sources.push_back(teletext("B", 200));
    sources.push_back(std::make_unique<file_price_source>());
    decoder_control decoder(temp(), "");
    decoder.write_decoder_script(sources);

    const std::string script = temp() + "/Velmora.vts";
    // Each page gives GET, EXPORT and WINDOW CASCADE; the CLOSE lines, each with a blank one after
    // it, follow only after WINDOW TILE. Channel A with page 100 is joined as A100 in the commands
    // but as A_100.txt in the file name.
    const std::vector<std::string> expected = {
        "VTPLUS SCRIPT", "MULTICHANNEL=YES", "", "WINDOW CASCADE",
        "GET A100", "EXPORT A100 FILE=" + temp() + "/A_100.txt", "WINDOW CASCADE",
        "GET B200", "EXPORT B200 FILE=" + temp() + "/B_200.txt", "WINDOW CASCADE",
        "WINDOW TILE", "CLOSE A100", "", "CLOSE B200", "",
        "SCRIPT FILE=" + script};
    std::string text;
    // The last line gets its CR LF too, and an empty entry becomes a bare CR LF.
    for (const auto& line : expected)
        text += line + "\r\n";
    EXPECT_EQ(install.read_file("temp/Velmora.vts"), text);
    EXPECT_EQ(decoder.argument(), "/s" + script);
    EXPECT_TRUE(activity_logged("created vtplus script : /s" + script));
}

TEST_F(DecoderControl, AChannelOrPageThatCouldNameAnotherFileStaysOutOfTheScript)
{
    source_list sources;
    // The first three entries have one fault each: dots and slashes in the channel, a space in it,
    // and page 99, just below the lowest page accepted. Only BBC2 with 221 may leave lines in the
    // script.
    sources.push_back(teletext("../../etc", 100));
    sources.push_back(teletext("BBC 2", 220));
    sources.push_back(teletext("BBC2", 99));
    sources.push_back(teletext("BBC2", 221));
    const auto lines = decoder_script_lines(sources, temp(), temp() + "/Velmora.vts");
    const std::vector<std::string> expected = {
        "VTPLUS SCRIPT", "MULTICHANNEL=YES", "", "WINDOW CASCADE",
        "GET BBC2221", "EXPORT BBC2221 FILE=" + temp() + "/BBC2_221.txt", "WINDOW CASCADE",
        "WINDOW TILE", "CLOSE BBC2221", "", "SCRIPT FILE=" + temp() + "/Velmora.vts"};
    EXPECT_EQ(lines, expected);
    const auto logged = errors();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& e) { return e.find("left out") != std::string::npos; }),
              3);

    // With no pages the frame of the script remains, and the script path is written as given.
    const auto none = decoder_script_lines(source_list{}, temp(), "S");
    EXPECT_EQ(none, (std::vector<std::string>{"VTPLUS SCRIPT", "MULTICHANNEL=YES", "",
                                              "WINDOW CASCADE", "WINDOW TILE", "SCRIPT FILE=S"}));
}

TEST_F(DecoderControl, StartsItsOwnChildAndEndsOnlyThatOneWhileItRuns)
{
    decoder_control decoder(temp(), write_waiting_program());
    decoder.write_decoder_script({});
    ASSERT_TRUE(decoder.launch_decoder(decoder.argument()));
    // Kept in a local because the control reports 0 after the stop, while the platform check below
    // still needs the old number.
    const std::uint32_t id = decoder.process_id();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(decoder.running());
    EXPECT_TRUE(platform::child_running(static_cast<int>(id)));

    EXPECT_TRUE(decoder.stop_decoder());
    EXPECT_FALSE(platform::child_running(static_cast<int>(id)));
    EXPECT_EQ(decoder.process_id(), 0u);  // a later stop cannot reach a reused id
    EXPECT_FALSE(decoder.stop_decoder());

    // A restart ends the one before.
    ASSERT_TRUE(decoder.restart_decoder({}));
    // The first restart had no child to end and still succeeds; its id is saved before the second
    // restart replaces it.
    const std::uint32_t first = decoder.process_id();
    ASSERT_TRUE(decoder.restart_decoder({}));
    EXPECT_FALSE(platform::child_running(static_cast<int>(first)));
    EXPECT_TRUE(decoder.running());
}

TEST_F(DecoderControl, AnExporterThatEndedByItselfIsNotEndedAgain)
{
    install.write_file("bin/short", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(install.path("bin/short"), std::filesystem::perms::owner_all);
    decoder_control decoder(temp(), install.path("bin/short"));
    ASSERT_TRUE(decoder.launch_decoder("/s" + temp() + "/Velmora.vts"));
    // The launch can return before the script has exited, so the test waits for the control to
    // notice the end before it asks for a stop.
    test_support::wait_for_state([&] { return !decoder.running(); });
    EXPECT_FALSE(decoder.stop_decoder());
    EXPECT_EQ(decoder.process_id(), 0u);
}

TEST_F(DecoderControl, NoProgramOrAMissingOneStartsNothing)
{
    decoder_control none(temp(), "");
    EXPECT_FALSE(none.launch_decoder("/sx"));
    EXPECT_EQ(none.process_id(), 0u);
    EXPECT_FALSE(none.get_decoder_state().has_decoder);

    decoder_control missing(temp(), install.path("bin/no_such_program"));
    EXPECT_FALSE(missing.launch_decoder("/sx"));
    EXPECT_EQ(missing.process_id(), 0u);
    // has_decoder tells that a program path was given, not that the program exists: it is false
    // for the empty path above and true here, though the launch failed.
    EXPECT_TRUE(missing.get_decoder_state().has_decoder);
    EXPECT_FALSE(missing.get_decoder_state().has_window);
}

TEST_F(DecoderControl, TheBundledExporterIsFoundBesideTheProgram)
{
    const std::filesystem::path exporter = VELMORA_PAGE_EXPORTER;
    platform::set_program_path((exporter.parent_path() / "VelmoraFree").string());
    EXPECT_EQ(default_decoder_path(), exporter.string());
    // The fixture's bin folder gets no exporter in this test, and the lookup then gives an empty
    // path, not the path of an absent file.
    platform::set_program_path(install.path("bin/VelmoraFree"));
    EXPECT_EQ(default_decoder_path(), "");
}

TEST_F(DecoderControl, TheExporterEndsWithTheControlThatStartedIt)
{
    // Declared outside the block, since the control is destroyed at its closing brace. Nothing
    // calls stop_decoder here, so the destructor alone has to end the child.
    std::uint32_t id = 0;
    {
        decoder_control decoder(temp(), write_waiting_program());
        ASSERT_TRUE(decoder.launch_decoder("/sx"));
        id = decoder.process_id();
    }
    EXPECT_FALSE(platform::child_running(static_cast<int>(id)));
}

} // namespace
} // namespace capture_test
