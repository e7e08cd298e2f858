#include "charts/chart_overlays.h"

#include <algorithm>

#include "platform/bitmap.h"
#include "platform/canvas.h"

std::vector<overlay_tile> place_overlay_pictures(const std::vector<overlay_picture>& pictures,
                                                 const rectangle& view, const rectangle& screen)
{
    std::vector<overlay_tile> tiles;
    const int screen_left = to_pixel(std::min(screen.left(), screen.right()));
    const int screen_right = to_pixel(std::max(screen.left(), screen.right()));
    const int screen_top = to_pixel(std::min(screen.top(), screen.bottom()));
    const int screen_bottom = to_pixel(std::max(screen.top(), screen.bottom()));
    for (const overlay_picture& item : pictures) {
        if (!item.picture || item.picture->empty())
            continue;
        const vector2D a = map_point(view, screen, item.place.corner1);
        const vector2D b = map_point(view, screen, item.place.corner2);
        overlay_tile tile;
        tile.left = to_pixel(a.x);
        tile.top = to_pixel(a.y);
        tile.right = to_pixel(b.x);
        tile.bottom = to_pixel(b.y);
        tile.picture = item.picture;
        if (tile.right <= tile.left || tile.bottom <= tile.top)
            continue;
        if (tile.right <= screen_left || tile.left >= screen_right || tile.bottom <= screen_top ||
            tile.top >= screen_bottom)
            continue;
        tiles.push_back(tile);
    }
    return tiles;
}

void paint_overlay_tiles(platform::canvas& canvas, const std::vector<overlay_tile>& tiles)
{
    const platform::brush_style kept = canvas.get_brush_style();
    canvas.set_brush_style(platform::brush_style::clear);
    for (const overlay_tile& tile : tiles)
        canvas.stretch_draw(tile.left, tile.top, tile.right, tile.bottom, *tile.picture, true);
    canvas.set_brush_style(kept);
}
