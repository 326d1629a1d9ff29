// The coordinate readout beside the drawing area and point entry: the world
// position under the pointer, snapped when snap is on, and with point entry
// the entered points and their polyline.
#pragma once

namespace molvex {

struct Services;
struct ViewState;

// Shows the world position under the pointer (whole-screen x, y); with flag 1
// also appends it to the entered points and draws it.
void coordinate_readout(Services& io, ViewState& view, int x, int y, int flag);

}  // namespace molvex
