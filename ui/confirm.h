// The Yes/No box with which a command asks before it removes anything. It
// lies inside the drawing area and saves nothing under itself: the caller
// removes it by clearing and redrawing the drawing area. Whole-screen pixels.
#pragma once

#include <string_view>

namespace molvex {

struct Services;

// Shows the question with " Yes" and " No" and waits for a press of either
// mouse button; true when the press lies strictly inside " Yes". With no
// object in the scene (object_count 0 or less) it answers false at once and
// draws nothing: there is nothing to remove.
bool confirm(Services& io, int object_count, std::string_view question);

}  // namespace molvex
