// Where the 640 × 480 picture stands in a window of any size: scaled by the
// largest whole factor that fits (at least 1) and centred, with the pointer
// mapping as its exact inverse. Pure functions, window pixels in, picture
// pixels out.
#pragma once

#include "platform/devices.h"

namespace molvex {

struct PictureRect {
    int x = 0, y = 0;  // top-left corner in window pixels
    int factor = 1;    // picture pixels are factor × factor window pixels
};

PictureRect picture_rect(int window_width, int window_height);
// The picture pixel under a window pixel, clamped to 0..639 × 0..479.
PointerPosition window_to_picture(const PictureRect& rect, int window_x, int window_y);
// The largest factor, at most 3, whose window fits the given desktop area.
int default_scale(int desktop_width, int desktop_height);

}  // namespace molvex
