/*
 * Turns window placements into tagged text and back, and fits what was read to the screens present
 * now. Reading goes in two stages: parse_layout records only the values the text holds, then
 * placement_from_entry lays them over a window's current place and corrects the result. Writer and
 * reader share layout_element_names and its indexes, so both agree on which element belongs to
 * which window.
 */
#include "app/window_layout.h"

#include <algorithm>

#include "context/program_context.h"
#include "market/region.h"
#include "platform/data_path.h"
#include "platform/text_codec.h"
#include "platform/files.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/tagged_text.h"

// The order must match the layout_window enum, whose values are cast to indexes into the windows
// array.
const std::array<std::string_view, layout_window_count> layout_element_names = {
    "main", "datacapture", "taskprocessor", "marketsummary", "portfolio"};

namespace {

// The smallest part of a window that must stay on a screen for the user to reach it.
constexpr int grip_width = 48;
constexpr int grip_height = 24;

void add_value_line(std::string& text, std::string_view tag, int value)
{
    text += "  <";
    text += tag;
    text += '>';
    text += std::to_string(value);
    text += "</";
    text += tag;
    text += ">\n";
}

// A missing tag and a value that does not convert both give nullopt, so the caller can tell them
// from a real 0.
std::optional<int> whole_number(std::string_view text, std::string_view tag)
{
    const element_offsets at = find_tagged_element(text, tag);
    if (!at.found())
        return std::nullopt;
    int value = 0;
    if (!try_string_to_int(tagged_element_content(text, at, tag), value))
        return std::nullopt;
    return value;
}

// Length shared by two spans, 0 when they only touch or lie apart. The ends are summed in long
// long because a position read from a file may be near the int limit. A span from 1900, 400 long,
// shares 20 with one from 0, 1920 long.
int overlap(int a_start, int a_length, int b_start, int b_length)
{
    const long long start = std::max<long long>(a_start, b_start);
    const long long end = std::min<long long>(static_cast<long long>(a_start) + a_length,
                                              static_cast<long long>(b_start) + b_length);
    return end > start ? static_cast<int>(end - start) : 0;
}

// Both directions must show at least the grip. A window smaller than the grip has to show its
// whole size instead, as it could never reach 48 by 24.
bool reachable(const window_placement& place, const screen_area& screen)
{
    return overlap(place.left, place.width, screen.left, screen.width) >=
               std::min(grip_width, place.width) &&
           overlap(place.top, place.height, screen.top, screen.height) >=
               std::min(grip_height, place.height);
}

} // namespace

std::string format_layout(const window_layout& layout)
{
    std::string text = "<layout>\n <locale>" + layout.locale + "</locale>\n";
    for (std::size_t i = 0; i < layout_window_count; ++i) {
        const window_placement& place = layout.windows[i];
        const std::string_view name = layout_element_names[i];
        text += " <";
        text += name;
        text += ">\n";
        add_value_line(text, "top", place.top);
        add_value_line(text, "left", place.left);
        add_value_line(text, "height", place.height);
        add_value_line(text, "width", place.width);
        add_value_line(text, "visible", place.visible ? 1 : 0);
        text += " </";
        text += name;
        text += ">\n";
    }
    text += "</layout>\n";
    return text;
}

read_layout parse_layout(std::string_view text)
{
    read_layout layout;
    layout.locale = tagged_value(text, "locale");
    for (std::size_t i = 0; i < layout_window_count; ++i) {
        const std::string_view name = layout_element_names[i];
        const element_offsets at = find_tagged_element(text, name);
        if (!at.found())
            continue;
        // The values are looked up inside this window's element only, because every window uses
        // the same tags and a search of the whole text would find the first window's.
        const std::string content = tagged_element_content(text, at, name);
        layout_entry& entry = layout.windows[i];
        entry.found = true;
        entry.top = whole_number(content, "top");
        entry.left = whole_number(content, "left");
        entry.height = whole_number(content, "height");
        entry.width = whole_number(content, "width");
        entry.visible = whole_number(content, "visible");
    }
    return layout;
}

// The text is built in full before the file is touched.
bool save_layout_file(const std::string& path, const window_layout& layout)
{
    return platform::replace_file_contents(path, format_layout(layout));
}

read_layout load_layout_file(const std::string& path)
{
    std::string text;
    // The outcome is not tested: text that stays empty parses to a layout with no window found,
    // which leaves the windows where they stand.
    append_file_to_string(text, path);
    return parse_layout(text);
}

std::optional<window_placement> placement_from_entry(const layout_entry& entry,
                                                     const window_placement& current,
                                                     const std::vector<screen_area>& screens)
{
    if (!entry.found)
        return std::nullopt;
    window_placement place = current;
    if (entry.top)
        place.top = *entry.top;
    if (entry.left)
        place.left = *entry.left;
    // A size must be positive, while top and left above are taken with any sign, since a screen
    // may lie left of or above the origin.
    if (entry.height && *entry.height > 0)
        place.height = *entry.height;
    if (entry.width && *entry.width > 0)
        place.width = *entry.width;
    // With no screens known there is nothing to fit to, so the place is returned uncorrected.
    if (screens.empty())
        return place;

    // The two limits are taken separately and may come from different screens.
    int widest = 0;
    int tallest = 0;
    for (const auto& screen : screens) {
        widest = std::max(widest, screen.width);
        tallest = std::max(tallest, screen.height);
    }
    if (widest > 0)
        place.width = std::min(place.width, widest);
    if (tallest > 0)
        place.height = std::min(place.height, tallest);

    const bool on_a_screen = std::any_of(screens.begin(), screens.end(), [&](const auto& s) {
        return reachable(place, s);
    });
    // Only a window out of reach on every screen is moved. On a first screen from 0, 1920 wide, a
    // window 1000 wide at 3000 goes to 920, its right edge on the screen's. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires; a window wider
    // than the first screen then starts at its left edge.
    if (!on_a_screen) {
        const screen_area& first = screens.front();
        place.left = std::clamp(place.left, first.left,
                                std::max(first.left, first.left + first.width - place.width));
        place.top = std::clamp(place.top, first.top,
                               std::max(first.top, first.top + first.height - place.height));
    }
    return place;
}

std::string user_layout_path(const std::string& install_dir, const std::string& user_name)
{
    if (!is_safe_path_part(user_name))
        return {};
    // The user's name is program text; the file system names files in UTF-8.
    return build_data_path(install_dir, {platform::cp1252_to_utf8(user_name) + ".layout"});
}

void set_region_from_locale(program_context& context, const std::string& locale)
{
    context.set_region(parse_market_region(locale));
}
