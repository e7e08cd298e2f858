#pragma once
// The five ready-made chart colour schemes and the order in which the chart's "Colour Theme"
// menu offers them. A chart copies a whole scheme into its own colour_scheme; the constants
// never change.
#include <array>
#include <string_view>

#include "plotting/colour_scheme.h"

namespace colour_scheme_detail {
using namespace platform;
// Members: line, grid, background, frame, text, now, expiry, then six spare colours that
// every scheme shares.
inline constexpr colour_scheme red_blue{clNavy, clSilver, clWhite, clBlack, clBlack, clRed,
    clBlue, clGray, clGray, clBlack, clLime, clRed, clBlue};
inline constexpr colour_scheme green_black{clLime, clSilver, clBlack, clWhite, clWhite, clAqua,
    clGreen, clGray, clGray, clBlack, clLime, clRed, clBlue};
inline constexpr colour_scheme pastel{rgb(255, 70, 0), rgb(0, 70, 0), rgb(255, 220, 255),
    rgb(70, 70, 0), rgb(0, 16, 0), rgb(255, 70, 192), rgb(255, 70, 255),
    clGray, clGray, clBlack, clLime, clRed, clBlue};
inline constexpr colour_scheme funky{rgb(255, 70, 0), clGray, clSilver, clBlack, clBlack, clRed,
    clPurple, clGray, clGray, clBlack, clLime, clRed, clBlue};
inline constexpr colour_scheme hi_visibility{clWhite, clSilver, clBlack, clWhite, clWhite,
    clLime, clAqua, clGray, clGray, clBlack, clLime, clRed, clBlue};
} // namespace colour_scheme_detail

inline constexpr const colour_scheme& RED_BLUE_SCHEME = colour_scheme_detail::red_blue;
inline constexpr const colour_scheme& GREEN_BLACK_SCHEME = colour_scheme_detail::green_black;
inline constexpr const colour_scheme& PASTEL_SCHEME = colour_scheme_detail::pastel;
inline constexpr const colour_scheme& FUNKY_SCHEME = colour_scheme_detail::funky;
inline constexpr const colour_scheme& HI_VISIBILITY_SCHEME = colour_scheme_detail::hi_visibility;

// The same schemes under the lower-case names the chart code uses.
inline constexpr const colour_scheme& red_blue_scheme = RED_BLUE_SCHEME;
inline constexpr const colour_scheme& green_black_scheme = GREEN_BLACK_SCHEME;
inline constexpr const colour_scheme& pastel_scheme = PASTEL_SCHEME;
inline constexpr const colour_scheme& funky_scheme = FUNKY_SCHEME;
inline constexpr const colour_scheme& hi_visibility_scheme = HI_VISIBILITY_SCHEME;

struct colour_scheme_choice {
    std::string_view menu_text;
    const colour_scheme* scheme = nullptr;
    bool hidden = false;
};

// The "Colour Theme" menu, top to bottom. "Pastel" exists but the menu never shows it; a new
// chart starts with the first entry.
inline constexpr std::array<colour_scheme_choice, 5> colour_scheme_menu{{
    {"Red-Blue", &RED_BLUE_SCHEME, false},
    {"Green-Black", &GREEN_BLACK_SCHEME, false},
    {"Funky", &FUNKY_SCHEME, false},
    {"Hi Visibility", &HI_VISIBILITY_SCHEME, false},
    {"Pastel", &PASTEL_SCHEME, true},
}};
