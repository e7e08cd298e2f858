#pragma once
// The pixels of one colour in a picture: the whole picture, or the columns left..right-1 of
// the rows top..bottom-1 (right and bottom -1 for the picture's edge).
#include "platform/bitmap.h"
#include "platform/colour.h"

namespace test_support {

inline int count_pixels(const platform::bitmap& picture, platform::TColor colour, int left = 0,
                        int top = 0, int right = -1, int bottom = -1)
{
    right = right < 0 ? picture.width() : right;
    bottom = bottom < 0 ? picture.height() : bottom;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += picture.pixel(x, y) == colour;
    return n;
}

} // namespace test_support
