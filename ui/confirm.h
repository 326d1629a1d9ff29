// The Yes/No box with which a command asks before it removes anything. It
// lies inside the drawing area and saves nothing under itself: the caller
// removes it by clearing and redrawing the drawing area. Whole-screen pixels.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace molvex {

struct Services;

// Shows the question with " Yes" and " No" and waits for a press of either
// mouse button; true when the press lies strictly inside " Yes". With no
// object in the scene (object_count 0 or less) it answers false at once and
// draws nothing: there is nothing to remove.
bool confirm(Services& io, int object_count, std::string_view question);

// The same box, whatever the scene holds, for a question that a stray press
// must not answer: it waits until " Yes" (true) or " No" (false) is pressed.
bool ask_yes_or_no(Services& io, std::string_view question);
// The same box for a question of several lines, one under another above the
// buttons: the panel reaches across the drawing area and up as far as the
// lines need, each line cut at its edge. The buttons stand where confirm's
// stand, so that a press (a script's click) answers both alike.
bool confirm_lines(Services& io, std::span<const std::string> lines);

}  // namespace molvex
