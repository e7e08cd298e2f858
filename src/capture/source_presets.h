#pragma once
// The ready-made source configurations of the Data Capture window's "Preset Configurations"
// menu. Each replaces the whole source list with the sources of a file in the region's locale
// folder ("<install>/locale/<region>/"), and then does something to the page exporter: the
// teletext presets restart it with a fresh script, most web presets end it, one leaves it.
#include <functional>
#include <string>
#include <vector>


enum class preset_finish {
    teletext_then_front,  // restart the exporter; bring the window to the front
    teletext,             // restart the exporter
    end_decoder,          // end the exporter
    nothing,              // leave a running exporter alone
};

struct source_preset {
    const char* handler;  // the window's menu handler
    const char* file;     // in the locale folder
    preset_finish finish;
};

// What came of the user's choice of a preset.
enum class preset_outcome {
    loaded,    // the preset's sources are listed
    declined,  // the user kept the sources in use
    missing,   // the preset file does not exist: nothing changed, the user was told
    busy,      // capture is not off: nothing changed
};

// "Last Configuration": the sources saved when the program last closed.
bool is_last_configuration(const source_preset& preset);
// The question before a preset replaces `count` sources in use.
std::string preset_replace_question(std::size_t count, const std::string& caption);
// What the user is told when the preset's file (at path) does not exist.
std::string missing_preset_message(const source_preset& preset, const std::string& caption,
                                   const std::string& path);

// The eleven presets in the order of the menu.
const std::vector<source_preset>& source_presets();
// The preset of a handler name ("BBC2MIClick"); null when there is none.
const source_preset* find_source_preset(const std::string& handler);
