// The coordinate readout beside the drawing area and point entry: the world
// position under the pointer, snapped when snap is on, and with point entry
// the entered points and their polyline.
#pragma once

namespace molvex {

struct Services;
struct ViewState;

// What the readout does with the position: shows it (flag 0 of the readout),
// or also appends it to the entered points and draws it (flag 1).
enum class PointerReadout { show, enter_point };

// Shows the world position under the pointer (whole-screen x, y) and, for
// enter_point, enters it as a path point.
void coordinate_readout(Services& io, ViewState& view, int x, int y, PointerReadout use);

}  // namespace molvex
