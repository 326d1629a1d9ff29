// The shared geometry: the turns about the axes and the degree conversion.
#include "scene/geometry.h"

#include <gtest/gtest.h>

namespace molvex::geometry_test {
namespace {

TEST(Geometry, RotationsAreRightHanded) {
    const float quarter = static_cast<float>(deg_to_rad(90));
    struct Case {
        Point3 (*rotate)(Point3, float);
        Point3 in, out;
    };
    const Case cases[] = {
        {rotate_about_x, {0, 1, 0}, {0, 0, 1}}, {rotate_about_x, {0, 0, 1}, {0, -1, 0}},
        {rotate_about_y, {0, 0, 1}, {1, 0, 0}}, {rotate_about_y, {1, 0, 0}, {0, 0, -1}},
        {rotate_about_z, {1, 0, 0}, {0, 1, 0}}, {rotate_about_z, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Point3 turned = c.rotate(c.in, quarter);
        EXPECT_NEAR(turned.x, c.out.x, 1e-6f);
        EXPECT_NEAR(turned.y, c.out.y, 1e-6f);
        EXPECT_NEAR(turned.z, c.out.z, 1e-6f);
    }
}

// A mesh is placed through a Placement made once per record: its pixels
// must stay those that placing each corner by itself gives.
TEST(Geometry, APlacementPlacesEveryPointAsPlacePointDoes) {
    const Point3 points[] = {{0, 0, 0}, {1, -2, 3}, {0.1f, 0.2f, 0.3f}, {-1e6f, 3e-7f, 12345.678f}};
    struct Transform {
        Point3 move, scale, turn;
    };
    const Transform transforms[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
        {{1.5f, -2, 0.25f}, {2, 0.5f, -3}, {0, 0, 0}},
        {{0, 0, 0}, {1, 1, 1}, {static_cast<float>(deg_to_rad(45)), 0, 0}},
        {{3, 4, 5}, {1, 2, 3}, {0.3f, -1.2f, 2.9f}},
        {{-1, 0, 1}, {0, 1, 1}, {0, static_cast<float>(deg_to_rad(90)), static_cast<float>(deg_to_rad(-30))}},
    };
    for (const Transform& t : transforms) {
        const Placement place(t.move, t.scale, t.turn);
        for (const Point3& p : points) {
            const Point3 expected = place_point(p, t.move, t.scale, t.turn), got = place(p);
            EXPECT_EQ(got.x, expected.x);
            EXPECT_EQ(got.y, expected.y);
            EXPECT_EQ(got.z, expected.z);
        }
    }
}

}  // namespace
}  // namespace molvex::geometry_test
