// The world point of a click in the drawing area, as picking, the edit
// pop-up and point entry use it: the two world coordinates that the view
// shows, placed on their axes, and 0 on the axis that the view looks along.
#pragma once

#include "scene/geometry.h"
#include "view/view_state.h"

namespace molvex {

struct ClickPoint {
    Point3 point;
    // The axis the view does not show (0 x, 1 y, 2 z): the axis about which
    // rotated copies turn.
    int view_axis = 2;
};

// A coordinate whose magnitude is below the zero threshold, as 0: the
// readout shows the coordinates so.
float below_threshold_as_zero(float coordinate);

// From the horizontal and vertical world coordinates (u, v) of the click; a
// coordinate whose magnitude is below the zero threshold becomes 0.
ClickPoint click_point(ViewCode view_code, float u, float v);

// Component 0, 1 or 2 (x, y, z) of a point.
float& component(Point3& p, int axis);

}  // namespace molvex
