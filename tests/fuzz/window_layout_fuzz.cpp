// The window layout file. A layout formatted and parsed back gives every window's values as
// they were (visible as 0 or 1) and the locale; any text parses without fault, each value only
// when its tag held a whole number. A placement from any entry keeps the values the file lacks,
// never grows past the largest screen, and leaves every window with a grip on some screen, the
// first screen taking a window that had none; a window with a grip stays where the file put it.
#include <algorithm>

#include <fuzzer/FuzzedDataProvider.h>

#include "app/window_layout.h"
#include "fuzz_support.h"

namespace {

void check_round_trip(FuzzedDataProvider& input)
{
    window_layout layout;
    static constexpr const char* locales[] = {"UK", "US", "EU", ""};
    layout.locale = locales[input.ConsumeIntegralInRange(0, 3)];
    for (auto& place : layout.windows) {
        place.top = input.ConsumeIntegral<int>();
        place.left = input.ConsumeIntegral<int>();
        place.height = input.ConsumeIntegral<int>();
        place.width = input.ConsumeIntegral<int>();
        place.visible = input.ConsumeBool();
    }
    const std::string text = format_layout(layout);
    const read_layout back = parse_layout(text);
    const std::string where = fuzz::shown(text);
    FUZZ_CHECK(std::count(text.begin(), text.end(), '\n') == 38, where);
    FUZZ_CHECK(back.locale == layout.locale, where);
    for (std::size_t i = 0; i < layout_window_count; ++i) {
        const window_placement& place = layout.windows[i];
        const layout_entry& entry = back.windows[i];
        FUZZ_CHECK(entry.found && entry.top == place.top && entry.left == place.left &&
                       entry.height == place.height && entry.width == place.width &&
                       entry.visible == (place.visible ? 1 : 0),
                   where);
    }
}

bool has_grip(const window_placement& p, const screen_area& s)
{
    auto overlap = [](long long a, long long al, long long b, long long bl) {
        return std::max(0LL, std::min(a + al, b + bl) - std::max(a, b));
    };
    return overlap(p.left, p.width, s.left, s.width) >= std::min(48, p.width) &&
           overlap(p.top, p.height, s.top, s.height) >= std::min(24, p.height);
}

void check_any_text_and_placement(FuzzedDataProvider& input)
{
    // Screens as a desktop has them; the window as it stands now.
    std::vector<screen_area> screens(input.ConsumeIntegralInRange(0, 3));
    for (auto& s : screens)
        s = {input.ConsumeIntegralInRange(-4000, 4000), input.ConsumeIntegralInRange(-4000, 4000),
             input.ConsumeIntegralInRange(48, 8000), input.ConsumeIntegralInRange(24, 5000)};
    const window_placement current{input.ConsumeIntegralInRange(-100, 2000),
                                   input.ConsumeIntegralInRange(-100, 2000),
                                   input.ConsumeIntegralInRange(1, 1200),
                                   input.ConsumeIntegralInRange(1, 1600), input.ConsumeBool()};
    const std::string text = input.ConsumeRemainingBytesAsString();
    const read_layout layout = parse_layout(text);
    for (std::size_t i = 0; i < layout_window_count; ++i) {
        const layout_entry& entry = layout.windows[i];
        const std::string where = fuzz::shown(text) + " window " + std::to_string(i);
        FUZZ_CHECK(entry.found || (!entry.top && !entry.left && !entry.height && !entry.width &&
                                   !entry.visible),
                   where);
        const auto place = placement_from_entry(entry, current, screens);
        FUZZ_CHECK(place.has_value() == entry.found, where);
        if (!place)
            continue;
        const int height = entry.height && *entry.height > 0 ? *entry.height : current.height;
        const int width = entry.width && *entry.width > 0 ? *entry.width : current.width;
        int widest = 0, tallest = 0;
        for (const auto& s : screens) {
            widest = std::max(widest, s.width);
            tallest = std::max(tallest, s.height);
        }
        FUZZ_CHECK(place->width == (widest > 0 ? std::min(width, widest) : width) &&
                       place->height == (tallest > 0 ? std::min(height, tallest) : height),
                   where);
        if (screens.empty()) {
            FUZZ_CHECK(place->top == entry.top.value_or(current.top) &&
                           place->left == entry.left.value_or(current.left),
                       where);
            continue;
        }
        const bool reachable = std::any_of(screens.begin(), screens.end(),
                                           [&](const auto& s) { return has_grip(*place, s); });
        FUZZ_CHECK(reachable, where);
        window_placement as_filed = *place;
        as_filed.top = entry.top.value_or(current.top);
        as_filed.left = entry.left.value_or(current.left);
        const bool filed_reachable = std::any_of(screens.begin(), screens.end(),
                                                 [&](const auto& s) { return has_grip(as_filed, s); });
        if (filed_reachable)
            FUZZ_CHECK(place->top == as_filed.top && place->left == as_filed.left, where);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        check_round_trip(input);
    else
        check_any_text_and_placement(input);
    return 0;
}
