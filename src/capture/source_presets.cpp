#include "capture/source_presets.h"

#include <filesystem>
#include <mutex>

#include "capture/data_reader.h"
#include "capture/decoder_control.h"

const std::vector<source_preset>& source_presets()
{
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

const source_preset* find_source_preset(const std::string& handler)
{
    for (const auto& preset : source_presets())
        if (handler == preset.handler)
            return &preset;
    return nullptr;
}

bool load_source_preset(data_reader& reader, decoder_control& decoder, const source_preset& preset,
                        const std::function<void()>& refill_grid)
{
    const std::string path = reader.locale_file(preset.file);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return false;
    std::lock_guard lock(reader.sources_lock());
    reader.create_sources_from_file(path);
    if (refill_grid)
        refill_grid();
    switch (preset.finish) {
    case preset_finish::teletext_then_front:
    case preset_finish::teletext:
        decoder.restart_decoder(reader.sources());
        break;
    case preset_finish::end_decoder:
        decoder.stop_decoder();
        break;
    case preset_finish::nothing:
        break;
    }
    return true;
}
