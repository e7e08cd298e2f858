#pragma once
// Teletext pages as files: the channel and page that name a page's file in the export folder,
// and the channel of the demo's pages. The sources read these files and the bundled page
// exporter writes them.
#include <string>

// The one channel the bundled exporter serves: its pages are simulated.
inline constexpr const char* demo_channel = "DEMO";

// A channel is letters, digits, "_" and "-"; a page a number from 100 to 899.
bool is_valid_teletext_channel(const std::string& channel);
bool is_valid_teletext_page(int page);
// "<folder>/<channel>_<page>.txt"; "" when the channel or page is not valid or the folder is
// empty.
std::string teletext_export_path(const std::string& folder, const std::string& channel,
                                 int page);
