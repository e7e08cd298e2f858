/*
 * Checks how a menu handler's name leads to a preset file in the current region's folder, how the
 * sources in that file replace those held by the reader, and how the preset's finish decides what
 * becomes of the exporter process. The loading tests write their own small preset files into the
 * fixture's install folder and run a shell script as the exporter. They share one reader and one
 * decoder, so the order of the loads within a test matters. The last two tests read the bundled
 * files instead and build sources straight from their text, with neither reader nor decoder
 * involved.
 */
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/decoder_control.h"
#include "capture/file_price_source.h"
#include "capture/source_factory.h"
#include "capture/source_presets.h"
#include "capture/teletext_source.h"
#include "capture_fixture.h"
#include "platform/process.h"

namespace capture_test {
namespace {

// The values are padded with blanks on purpose: a test below expects "BBC2221" in the exporter's
// file, channel and page joined, which only comes out if reading the block trims them.
const char* preset_teletext_block =
    "<teletext_source>\n <channel> BBC2 </channel>\n <page> 221 </page>\n"
    " <identifier> CEEFAX </identifier>\n</teletext_source>\n";
const char* preset_web_block =
    "<web_price_source>\n <base_url> http://127.0.0.1:1/q </base_url>\n</web_price_source>\n";

class SourcePresets : public capture_fixture {
protected:
    // The region must be set before any load, because the preset is looked up under that region's
    // locale folder. The exporter script loops forever, so the process stays alive until something
    // ends it; a script that returned at once would make the checks on a running decoder
    // meaningless.
    void SetUp() override
    {
        capture_fixture::SetUp();
        set_region("UK");
        install.write_file("bin/exporter", "#!/bin/sh\nwhile true; do sleep 1; done\n");
        // The decoder starts this file as a program, so it needs the execute permission as well as
        // its text.
        std::filesystem::permissions(install.path("bin/exporter"), std::filesystem::perms::owner_all);
        reader = std::make_unique<data_reader>(context());
        decoder = std::make_unique<decoder_control>(install.path("temp"), install.path("bin/exporter"));
    }
    // Goes backwards through SetUp: the decoder and the reader, which was built on the fixture's
    // context, are gone before the base class takes down its part.
    void TearDown() override
    {
        decoder.reset();
        reader.reset();
        capture_fixture::TearDown();
    }

    void set_region(const std::string& region) { context().set_region(parse_market_region(region)); }

    // The result of the lookup is dereferenced unchecked, so the handler must be one that
    // find_source_preset knows; for others it gives a null pointer. The callback passed last only
    // counts its calls, which lets a test see whether the load got as far as reporting a new list.
    bool load(const char* handler)
    {
        ++loads;
        return load_source_preset(*reader, *decoder, *find_source_preset(handler), [this] { ++fills; });
    }

    // Copies the names out while the list's lock is held, so callers can compare them afterwards
    // without holding it.
    std::vector<std::string> kinds()
    {
        std::vector<std::string> names;
        std::lock_guard lock(reader->sources_lock());
        for (const auto& s : reader->sources())
            names.push_back(source_kind_name(*s));
        return names;
    }

    std::unique_ptr<data_reader> reader;
    std::unique_ptr<decoder_control> decoder;
    // GoogleTest builds a new fixture object for each test, so the count starts at 0 every time.
    int fills = 0;
    int loads = 0;
};

TEST_F(SourcePresets, TheFamilyInMenuOrder)
{
    // Compared index by index, so a preset that is moved, added or given another finish must be
    // changed here too.
    const std::vector<std::pair<std::string, preset_finish>> expected = {
        {"ds_ttx_bbc.info", preset_finish::teletext_then_front},
        {"ds_ttx_c4.info", preset_finish::teletext_then_front},
        {"ds_ttx_zdf.info", preset_finish::teletext_then_front},
        {"ds_wp_2.info", preset_finish::end_decoder},
        {"ds_wp.info", preset_finish::end_decoder},
        {"last_datasource.info", preset_finish::teletext},
        {"ds_default_bb.info", preset_finish::end_decoder},
        {"ds_default_dialup.info", preset_finish::nothing},
        {"ds_default_ttx_dialup.info", preset_finish::teletext_then_front},
        {"ds_default_ttx.info", preset_finish::teletext_then_front},
        {"ds_wn.info", preset_finish::end_decoder}};
    // An ASSERT, because the loop indexes both lists up to the expected size and would run past
    // the end of a shorter one.
    ASSERT_EQ(source_presets().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(source_presets()[i].file, expected[i].first);
        EXPECT_EQ(source_presets()[i].finish, expected[i].second);
    }
    EXPECT_EQ(find_source_preset("NoSuchMIClick"), nullptr);
}

TEST_F(SourcePresets, ATeletextPresetReplacesEverySourceAndRestartsTheExporter)
{
    install.write_file("locale/UK/ds_ttx_bbc.info", preset_teletext_block);
    reader->add_source(std::make_unique<file_price_source>());
    ASSERT_TRUE(load("BBC2MIClick"));
    EXPECT_EQ(kinds(), std::vector<std::string>{"teletext_source"});  // the file source is gone
    EXPECT_EQ(fills, 1);
    // Kept in a local because the second load replaces the process, after which the decoder
    // reports the new one.
    const std::uint32_t first = decoder->process_id();
    ASSERT_NE(first, 0u);
    EXPECT_NE(install.read_file("temp/Velmora.vts").find("GET BBC2221"), std::string::npos);

    ASSERT_TRUE(load("BBC2MIClick"));
    // Loading the same preset again is no shortcut: the first process must be gone and another one
    // running, so that two exporters never work side by side.
    EXPECT_FALSE(platform::child_running(static_cast<int>(first)));
    EXPECT_TRUE(decoder->running());
}

TEST_F(SourcePresets, WebPresetsEndTheExporterExceptTheDialUpOne)
{
    install.write_file("locale/UK/ds_ttx_bbc.info", preset_teletext_block);
    install.write_file("locale/UK/ds_wp_2.info", preset_web_block);
    install.write_file("locale/UK/ds_default_dialup.info", preset_web_block);
    ASSERT_TRUE(load("BBC2MIClick"));
    // This preset's finish is "nothing": the sources are replaced by the web source, yet the
    // exporter started by the teletext preset keeps running. The next load has the finish
    // "end_decoder" and stops it, which also sets the process id back to 0.
    ASSERT_TRUE(load("DialupMIClick"));
    EXPECT_EQ(kinds(), std::vector<std::string>{"web_price_source"});
    EXPECT_TRUE(decoder->running());
    ASSERT_TRUE(load("Yahoo2MIClick"));
    EXPECT_FALSE(decoder->running());
    EXPECT_EQ(decoder->process_id(), 0u);
}

TEST_F(SourcePresets, AMissingFileChangesNothingAndTheRegionOfTheMomentCounts)
{
    install.write_file("locale/UK/ds_wp_2.info", preset_web_block);
    reader->add_source(std::make_unique<file_price_source>());
    set_region("US");
    // The file exists for UK only. With US set the load fails before it touches anything: the file
    // source stays and the callback is not called. The same handler succeeds once the region is UK
    // again, so the path is worked out at each load and not remembered.
    EXPECT_FALSE(load("Yahoo2MIClick"));
    EXPECT_EQ(kinds(), std::vector<std::string>{"file_price_source"});
    EXPECT_EQ(fills, 0);
    set_region("UK");
    EXPECT_TRUE(load("Yahoo2MIClick"));
    EXPECT_EQ(kinds(), std::vector<std::string>{"web_price_source"});

    // A file that holds no block leaves the list empty.
    install.write_file("locale/UK/ds_wn.info", "\n");
    EXPECT_TRUE(load("WebNewsMIClick"));
    EXPECT_TRUE(kinds().empty());
}

// The bundled installation: every region has its start configuration and the eleven presets
// but the last configuration, each readable, and the start configuration is the marked demo.
TEST_F(SourcePresets, TheBundledPresetsAreReadable)
{
    const std::filesystem::path bundle = VELMORA_DEFAULT_INSTALL;
    for (const char* region : {"UK", "US", "EU"}) {
        const auto folder = bundle / "locale" / region;
        for (const auto& preset : source_presets()) {
            if (std::string(preset.file) == "last_datasource.info")
                continue;
            const std::string text = test_support::read_bytes((folder / preset.file).string());
            ASSERT_FALSE(text.empty()) << region << " " << preset.file;
            EXPECT_FALSE(create_sources_from_text(text, nullptr, {}).empty())
                << region << " " << preset.file;
        }
        const auto start = create_sources_from_text(
            test_support::read_bytes((folder / "datasource.info").string()), nullptr, {});
        ASSERT_EQ(start.size(), 1u) << region;
        // A cast to a reference throws std::bad_cast for any other kind of source, so a start
        // configuration of the wrong kind fails the test here.
        const auto& demo = dynamic_cast<const teletext_source&>(*start.front());
        EXPECT_NE(demo.get_name().find("DEMO"), std::string::npos);
        EXPECT_NE(demo.get_name().find("NOT market data"), std::string::npos);
        EXPECT_EQ(demo.get_identifier(), "CEEFAX");
    }
}

// The bundled sources keep the hours 0001 to 2359 of the clock: the DEMO source reads on into
// the late evening and rests only in the last minute of the day, and every bundled source
// stops on a whole minute (a stored "2359" would stop at 23:35:24).
TEST_F(SourcePresets, TheBundledSourcesReadUntil2359)
{
    const std::filesystem::path bundle = VELMORA_DEFAULT_INSTALL;
    for (const char* region : {"UK", "US", "EU"}) {
        SCOPED_TRACE(region);
        const auto folder = bundle / "locale" / region;
        const auto start = create_sources_from_text(
            test_support::read_bytes((folder / "datasource.info").string()), nullptr, {});
        ASSERT_EQ(start.size(), 1u);
        const data_source& demo = *start.front();
        // 23:40 tells the two readings of 2359 apart: as a stored number it is 23.59 hours, which
        // ends at 23:35:24, so a source stored that way would already be resting.
        EXPECT_EQ(demo.resting_reason(wednesday_at(23, 40)), "");
        EXPECT_TRUE(demo.in_time_window(wednesday_at(23, 40)));
        EXPECT_EQ(demo.resting_reason(wednesday_at(23, 59)), "");
        // The stop instant itself, 23:59:00, still counts as inside; half a minute later does not.
        EXPECT_EQ(demo.resting_reason(wednesday_at(23, 59, 30)), "outside hours");

        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            const auto sources = create_sources_from_text(
                test_support::read_bytes(file.path().string()), nullptr, {});
            for (const auto& source : sources) {
                // To the millisecond, as the schedule compares.
                const double minute = source->get_stop_time() * 1440.0;
                // A day has 1440 minutes, so a stop at 23:59 gives 1439, while a stored 2359 gives
                // 2359 / 2400 * 1440 = 1415.4 and fails by 0.4. The tolerance is half a
                // millisecond expressed in minutes.
                EXPECT_NEAR(minute, std::round(minute), 0.5 / 60000)
                    << file.path().filename() << " " << source->get_identifier();
            }
        }
    }
}

} // namespace
} // namespace capture_test
