#pragma once
// The window layout file: where the main window and the four long-lived windows stood when the
// program last ended, and the region. "default.layout" in the installation folder at start and
// shutdown; one "<user name>.layout" per user for the portfolio window.
//
// The file is 38 lines of tightly written tagged text (no blank between a tag and its value,
// elements indented by one blank, values by two):
//   <layout>
//    <locale>UK</locale>
//    <main>
//     <top>0</top> <left>..</left> <height>..</height> <width>..</width> <visible>1</visible>
//    </main>
//    ... the same for datacapture, taskprocessor, marketsummary, portfolio
//   </layout>
// The reader finds elements by their tags, so order, indentation and line ends do not matter
// and unknown elements are ignored.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class program_context;

// The five windows, in the order the file lists them.
enum class layout_window { main, data_capture, task_processor, market_summary, portfolio };
constexpr std::size_t layout_window_count = 5;
// The element of each window, in the same order.
extern const std::array<std::string_view, layout_window_count> layout_element_names;

struct window_placement {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool visible = false;

    bool operator==(const window_placement&) const = default;
};

struct window_layout {
    std::string locale;
    std::array<window_placement, layout_window_count> windows{};

    window_placement& operator[](layout_window w) { return windows[static_cast<std::size_t>(w)]; }
    const window_placement& operator[](layout_window w) const
    {
        return windows[static_cast<std::size_t>(w)];
    }
};

// The 38 lines of the file, each ended by "\n".
std::string format_layout(const window_layout& layout);

// What a file says of one window: each value only when its tag held a whole number.
struct layout_entry {
    bool found = false;  // the window's element is in the file
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> height;
    std::optional<int> width;
    std::optional<int> visible;
};

struct read_layout {
    std::string locale;  // the content of <locale>, "" when missing
    std::array<layout_entry, layout_window_count> windows{};

    const layout_entry& operator[](layout_window w) const
    {
        return windows[static_cast<std::size_t>(w)];
    }
};

// The first element of each name is used; a missing element or tag leaves its value out.
read_layout parse_layout(std::string_view text);

// Writes the file through a temporary file and a rename, so that a failed write leaves the
// previous layout as it was. False when the file could not be written.
bool save_layout_file(const std::string& path, const window_layout& layout);
// The file's text parsed; a file that cannot be read gives an empty layout.
read_layout load_layout_file(const std::string& path);

// A screen's area in virtual-desktop pixels.
struct screen_area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a window goes for a file's entry, starting from where it stands now. Values the file
// lacks, and sizes below one pixel, keep the current ones; a size larger than the largest
// screen is cut to it. A window that would keep less than a grip of itself (48 by 24 pixels) on
// every screen is moved wholly onto the first screen; a window partly off the screens stays
// where the file put it. nullopt when the file has no element for the window.
std::optional<window_placement> placement_from_entry(const layout_entry& entry,
                                                     const window_placement& current,
                                                     const std::vector<screen_area>& screens);

// "<installation folder>/<user name>.layout"; "" when the name cannot stand as a file name.
std::string user_layout_path(const std::string& install_dir, const std::string& user_name);

// The program's region from a layout's locale: "UK", "US" or "EU" set it, any other text
// (lower case, a name, nothing) leaves it unchanged.
void set_region_from_locale(program_context& context, const std::string& locale);
