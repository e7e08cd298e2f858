/*
 * Checks channel and page and builds from them the path of a page's export file, so that readers
 * and writers agree on it.
 */
#include "capture/teletext_pages.h"

#include "platform/data_path.h"
#include "text/conversions.h"

bool is_valid_teletext_channel(const std::string& channel)
{
    if (channel.empty())
        return false;
    for (const char c : channel) {
        // Leaves out dots and path separators, so a channel cannot name another folder.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool is_valid_teletext_page(int page)
{
    return page >= 100 && page <= 899;
}

std::string teletext_export_path(const std::string& folder, const std::string& channel,
                                 int page)
{
    // Page 99 gives "", page 100 of DEMO a name ending in DEMO_100.txt.
    if (!is_valid_teletext_channel(channel) || !is_valid_teletext_page(page))
        return {};
    return build_data_path(folder, {channel + "_" + int_to_string(page) + ".txt"});
}
