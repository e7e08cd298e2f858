#pragma once
// Pictures laid over a chart in data coordinates (the analysers' probability heat maps):
// where each lands in pixels, worked out apart from the painting, and the painting itself,
// in which black pixels leave the chart under them visible.
#include <vector>

#include "geometry/geometry.h"

namespace platform {
class bitmap;
class canvas;
}

// A picture and the data rectangle it covers (top the higher price).
struct overlay_picture {
    rectangle place;
    const platform::bitmap* picture = nullptr;
};

// The pixel rectangle a picture is stretched into (right and bottom outside).
struct overlay_tile {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const platform::bitmap* picture = nullptr;
    friend bool operator==(const overlay_tile&, const overlay_tile&) = default;
};

// Both corners of each place mapped from view to screen. Pictures that are missing or empty,
// tiles without area, and tiles wholly outside the screen frame are left out.
std::vector<overlay_tile> place_overlay_pictures(const std::vector<overlay_picture>& pictures,
                                                 const rectangle& view, const rectangle& screen);

// Each tile's picture stretched into it, black transparent; the brush style is given back.
void paint_overlay_tiles(platform::canvas& canvas, const std::vector<overlay_tile>& tiles);
