// The shared geometry: the turns about the axes and the degree conversion.
#include "scene/geometry.h"

#include <gtest/gtest.h>

namespace molvex {
namespace {

TEST(Geometry, RotationsAreRightHanded) {
    const float quarter = static_cast<float>(deg_to_rad(90));
    struct Case {
        Point3 (*rotate)(Point3, float);
        Point3 in, out;
    };
    const Case cases[] = {
        {rotate_about_x, {0, 1, 0}, {0, 0, 1}},
        {rotate_about_x, {0, 0, 1}, {0, -1, 0}},
        {rotate_about_y, {0, 0, 1}, {1, 0, 0}},
        {rotate_about_y, {1, 0, 0}, {0, 0, -1}},
        {rotate_about_z, {1, 0, 0}, {0, 1, 0}},
        {rotate_about_z, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Point3 turned = c.rotate(c.in, quarter);
        EXPECT_NEAR(turned.x, c.out.x, 1e-6f);
        EXPECT_NEAR(turned.y, c.out.y, 1e-6f);
        EXPECT_NEAR(turned.z, c.out.z, 1e-6f);
    }
}

}  // namespace
}  // namespace molvex
