#pragma once
// Colours as the drawing code stores them: 0x00BBGGRR (red in the low byte). Values with the
// top bit set name a colour of the desktop theme (button face, highlight ...) and are
// resolved against the application palette when something is painted with them.
#include <cstdint>

namespace platform {

using TColor = std::int32_t;

constexpr TColor rgb(int red, int green, int blue)
{
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int red_of(TColor c) { return c & 0xFF; }
constexpr int green_of(TColor c) { return (c >> 8) & 0xFF; }
constexpr int blue_of(TColor c) { return (c >> 16) & 0xFF; }
constexpr bool is_theme_colour(TColor c) { return c < 0; }

constexpr TColor clBlack = rgb(0, 0, 0);
constexpr TColor clMaroon = rgb(128, 0, 0);
constexpr TColor clGreen = rgb(0, 128, 0);
constexpr TColor clOlive = rgb(128, 128, 0);
constexpr TColor clNavy = rgb(0, 0, 128);
constexpr TColor clPurple = rgb(128, 0, 128);
constexpr TColor clTeal = rgb(0, 128, 128);
constexpr TColor clGray = rgb(128, 128, 128);
constexpr TColor clSilver = rgb(192, 192, 192);
constexpr TColor clRed = rgb(255, 0, 0);
constexpr TColor clLime = rgb(0, 255, 0);
constexpr TColor clYellow = rgb(255, 255, 0);
constexpr TColor clBlue = rgb(0, 0, 255);
constexpr TColor clFuchsia = rgb(255, 0, 255);
constexpr TColor clAqua = rgb(0, 255, 255);
constexpr TColor clWhite = rgb(255, 255, 255);

// Theme colours: the low byte picks the palette role.
constexpr TColor theme_colour(int index)
{
    return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
constexpr TColor clWindow = theme_colour(5);
constexpr TColor clWindowText = theme_colour(8);
constexpr TColor clHighlight = theme_colour(13);
constexpr TColor clHighlightText = theme_colour(14);
constexpr TColor clBtnFace = theme_colour(15);
constexpr TColor clBtnShadow = theme_colour(16);
constexpr TColor clBtnText = theme_colour(18);
constexpr TColor clBtnHighlight = theme_colour(20);

// The plain 0x00BBGGRR value of a colour; theme colours looked up in the application palette
// (fixed light-theme values when no GUI application exists).
TColor resolve_colour(TColor c);

} // namespace platform
