// Where the 640 × 480 picture stands in a window of any size: as large as
// the window allows keeping its aspect, centred. It is scaled sharply: each
// picture pixel first becomes a square of the smallest whole factor at
// least as large as the picture is shown, and that picture is then shrunk
// smoothly to the shown size, so that pixels stay crisp and evenly wide and
// only the window pixel on a seam between two of them is a blend. (Starting
// from the largest whole factor that fits and stretching would blend every
// pixel below twice the size.) A window of a whole multiple shows plain
// squares. The pointer mapping is the exact inverse. Pure functions, window
// pixels in, picture pixels out.
#pragma once

#include "platform/devices.h"

namespace molvex {

struct PictureRect {
    int x = 0, y = 0;               // top-left corner in window pixels
    int factor = 1;                 // the largest whole factor that fits, at least 1
    int width = 640, height = 480;  // the picture's size in window pixels
    int step = 1;                   // the whole factor of the first step
    // Whether the picture is plain factor × factor squares, with no smooth step.
    bool whole() const;
};

PictureRect picture_rect(int window_width, int window_height);
// The picture pixel under a window pixel, clamped to 0..639 × 0..479.
PointerPosition window_to_picture(const PictureRect& rect, int window_x, int window_y);
// The largest factor, at most 3, whose window fits the given desktop area.
int default_scale(int desktop_width, int desktop_height);

// What one window column (or row) of the picture shows: picture column
// `first` blended with `second` (its right or lower neighbour, or itself),
// `second` weighing weight / 256. The same sampling as a linear filter
// reading the picture scaled by the first step at the window pixel's
// centre.
struct SharpSample {
    int first = 0, second = 0;
    int weight = 0;  // 0..256
};
// Window pixel `offset` (from the picture's left or top edge) of a picture
// `picture_size` pixels long shown `shown_size` window pixels long after a
// first step of `step`.
SharpSample sharp_sample(int offset, int picture_size, int shown_size, int step);

}  // namespace molvex
