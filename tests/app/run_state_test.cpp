// What the run keeps about itself: the status panels with their flags, the browsers started.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_state.h"

namespace {

// Drives the capture and processing switches through a table of calls and checks, after each one,
// the listener's message, the stored panel text and both flags.
TEST(RunStateTest, FlagsWriteTheirStatusPanels)
{
    run_state run;
    std::vector<std::pair<int, std::string>> told;
    run.set_status_listener(
        [&told](int panel, const std::string& text) { told.emplace_back(panel, text); });
    EXPECT_EQ(run.status_text(0), "Datacapture : OFF");
    EXPECT_EQ(run.status_text(4), "Current User : ANONYMOUS");

    struct step {
        std::function<void()> call;
        int panel;
        const char* text;
        bool capture;
        bool processing;
    };
    // The repeated first row shows that switching on what is already on still tells the listener.
    // In the fourth row capture goes off while processing stays on: neither flag moves the other.
    const step steps[] = {
        {[&run] { run.set_data_capture_on(); }, 0, "Datacapture : ON", true, false},
        {[&run] { run.set_data_capture_on(); }, 0, "Datacapture : ON", true, false},
        {[&run] { run.set_processing_on(); }, 1, "Processing : ON", true, true},
        {[&run] { run.set_data_capture_off(); }, 0, "Datacapture : OFF", false, true},
        {[&run] { run.set_processing_off(); }, 1, "Processing : OFF", false, false},
    };
    for (const auto& s : steps) {
        // Emptied before each call, so the comparison below demands exactly one message from this
        // step and none for another panel.
        told.clear();
        s.call();
        EXPECT_EQ(told, (std::vector<std::pair<int, std::string>>{{s.panel, s.text}}));
        EXPECT_EQ(run.status_text(s.panel), s.text);
        EXPECT_EQ(run.data_capture_is_on(), s.capture);
        EXPECT_EQ(run.processing_is_on(), s.processing);
    }
    // A panel number without a text gives an empty string.
    EXPECT_EQ(run.status_text(5), "");
}

TEST(RunStateTest, ChildProcesses)
{
    run_state run;
    run.add_child_process(42);
    run.add_child_process(43);
    EXPECT_EQ(run.child_process_ids(), (std::vector<std::uint32_t>{42, 43}));
    // Reading the ids above left them in place; taking them returns the same order and empties the
    // list.
    EXPECT_EQ(run.take_child_processes(), (std::vector<std::uint32_t>{42, 43}));
    EXPECT_TRUE(run.child_process_ids().empty());
}

} // namespace
