// The click point of a view.
#include "view/click_point.h"

#include <cmath>

namespace molvex {

float below_threshold_as_zero(float coordinate) { return std::fabs(coordinate) < zero_threshold ? 0 : coordinate; }

ClickPoint click_point(ViewCode view_code, float u, float v) {
    u = below_threshold_as_zero(u);
    v = below_threshold_as_zero(v);
    switch (view_code) {
    case ViewCode::yz: return {{0, v, u}, 0};
    case ViewCode::zx: return {{u, 0, v}, 1};
    case ViewCode::yx:
    case ViewCode::iso: break;  // the isometric view places its clicks as the YX view does
    }
    return {{u, v, 0}, 2};
}

float& component(Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace molvex
