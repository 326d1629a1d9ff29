// The click point of a view.
#include "model/click_point.h"

#include <cmath>

namespace molvex {

ClickPoint click_point(ViewCode view_code, float u, float v) {
    if (std::fabs(u) < zero_threshold) u = 0;
    if (std::fabs(v) < zero_threshold) v = 0;
    switch (view_code) {
    case ViewCode::yz: return {{0, v, u}, 0};
    case ViewCode::zx: return {{u, 0, v}, 1};
    default: return {{u, v, 0}, 2};  // the isometric view places its clicks as the YX view does
    }
}

float& component(Point3& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

}  // namespace molvex
