/*
 * Holds the table of presets and the texts the user sees around a choice of one. A handler name is
 * looked up in the table, and the entry found leads to the file to load and what follows for the
 * exporter. The two message functions only build strings: asking, loading and acting on the finish
 * are left to the caller.
 */
#include "capture/source_presets.h"

#include <filesystem>
#include <mutex>
#include <string_view>


const std::vector<source_preset>& source_presets()
{
    // Built once, at the first call, and constant from then on, so the pointers find_source_preset
    // gives out into it stay good until the program ends.
    static const std::vector<source_preset> presets = {
        {"BBC2MIClick", "ds_ttx_bbc.info", preset_finish::teletext_then_front},
        {"C4MIClick", "ds_ttx_c4.info", preset_finish::teletext_then_front},
        {"ARDMIClick", "ds_ttx_zdf.info", preset_finish::teletext_then_front},
        {"Yahoo2MIClick", "ds_wp_2.info", preset_finish::end_decoder},
        {"Yahoo1MIClick", "ds_wp.info", preset_finish::end_decoder},
        {"LastConfigurationMIClick", "last_datasource.info", preset_finish::teletext},
        {"BroadBandMIClick", "ds_default_bb.info", preset_finish::end_decoder},
        {"DialupMIClick", "ds_default_dialup.info", preset_finish::nothing},
        {"TeletextDialupMIClick", "ds_default_ttx_dialup.info", preset_finish::teletext_then_front},
        {"TeletextMIClick", "ds_default_ttx.info", preset_finish::teletext_then_front},
        {"WebNewsMIClick", "ds_wn.info", preset_finish::end_decoder},
    };
    return presets;
}

bool is_last_configuration(const source_preset& preset)
{
    // Compared as text, since == on two const char* would compare addresses. The name must stay
    // equal to the one in the table, or a missing last configuration gets the general message.
    return std::string_view(preset.file) == "last_datasource.info";
}

std::string preset_replace_question(std::size_t count, const std::string& caption)
{
    return "Replace the " + std::to_string(count) + (count == 1 ? " source" : " sources") +
           " in use by the sources of \"" + caption + "\"?\n\nThe sources now listed are "
           "removed; a source added by hand is lost unless it is made again.";
}

std::string missing_preset_message(const source_preset& preset, const std::string& caption,
                                   const std::string& path)
{
    if (is_last_configuration(preset))
        return "There is no last configuration yet: the sources in use are saved when the "
               "program closes, and \"" + caption + "\" loads them at the next run.\n\n"
               "The sources in use were left as they are.";
    // An empty path stands for no market region, and the message says so in its place.
    return "The preset \"" + caption + "\" cannot be loaded: its file " +
           (path.empty() ? std::string("(no market region is set)") : path) +
           " does not exist.\n\nThe sources in use were left as they are.";
}

const source_preset* find_source_preset(const std::string& handler)
{
    // The match is exact, case included.
    for (const auto& preset : source_presets())
        if (handler == preset.handler)
            return &preset;
    return nullptr;
}
