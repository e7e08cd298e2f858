#pragma once
// The thirteen colours a chart is painted with, as 0x00BBGGRR values (platform/colour.h).
#include "platform/colour.h"

class colour_scheme {
public:
    using colour = platform::TColor;

    // What a chart shows before it is given a scheme: white on black.
    constexpr colour_scheme() { set_default_colours(); }
    constexpr colour_scheme(colour line, colour grid, colour background, colour frame,
                            colour text, colour now, colour expiry, colour c8, colour c9,
                            colour c10, colour c11, colour c12, colour c13)
        : line_colour(line), grid_colour(grid), background_colour(background),
          frame_colour(frame), text_colour(text), now_colour(now), expiry_colour(expiry),
          colour_8(c8), colour_9(c9), colour_10(c10), colour_11(c11), colour_12(c12),
          colour_13(c13)
    {
    }

    constexpr void set_default_colours()
    {
        line_colour = platform::clWhite;
        grid_colour = platform::clWhite;
        background_colour = platform::clBlack;
        frame_colour = platform::clWhite;
        text_colour = platform::clWhite;
        now_colour = platform::clBlue;
        expiry_colour = platform::clAqua;
        // Nothing paints with the last six; they get the values every ready-made scheme carries.
        colour_8 = platform::clGray;
        colour_9 = platform::clGray;
        colour_10 = platform::clBlack;
        colour_11 = platform::clLime;
        colour_12 = platform::clRed;
        colour_13 = platform::clBlue;
    }

    constexpr bool operator==(const colour_scheme&) const = default;

    colour line_colour = 0;        // price line, latest-price cross, end-of-day bars
    colour grid_colour = 0;        // grid lines at the axis ticks
    colour background_colour = 0;  // window fill, behind labels
    colour frame_colour = 0;       // plot frame, guide lines, zoom box, trade marks
    colour text_colour = 0;        // axis labels and values
    colour now_colour = 0;         // the line at the current time
    colour expiry_colour = 0;      // the lines at the coming monthly expiry dates
    colour colour_8 = 0;
    colour colour_9 = 0;
    colour colour_10 = 0;
    colour colour_11 = 0;
    colour colour_12 = 0;
    colour colour_13 = 0;
};
