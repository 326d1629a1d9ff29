// The program's icon, for the desktop's icon theme and the window's own:
// drawn at sizes up to icon_largest_drawn pixels on their own, so that lines
// stay one pixel wide and sharp. Whole-screen pixels.
#pragma once

#include "platform/graphics.h"

namespace molvex {

inline constexpr int icon_largest_drawn = 64;

// Draws the icon at size × size pixels (16 to icon_largest_drawn) with its
// top-left corner at (left, top).
void draw_icon(Graphics& g, int left, int top, int size);

}  // namespace molvex
