// Window scaling: the picture's place in the window and the pointer mapping back.
#include "platform/window_scaling.h"

#include <gtest/gtest.h>

namespace molvex {
namespace {

TEST(WindowScaling, LargestWholeFactorCentredWithLetterbox) {
    const struct {
        int w, h, x, y, factor;
    } cases[] = {
        {640, 480, 0, 0, 1},     {1280, 960, 0, 0, 2},    {1920, 1080, 320, 60, 2},
        {1300, 1000, 10, 20, 2}, {500, 400, -70, -40, 1},
    };
    for (const auto& c : cases) {
        const PictureRect r = picture_rect(c.w, c.h);
        EXPECT_EQ(r.factor, c.factor) << c.w << "x" << c.h;
        EXPECT_EQ(r.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.y) << c.w << "x" << c.h;
    }
}

TEST(WindowScaling, PointerMapsBackToPicturePixelsClamped) {
    const PictureRect r = picture_rect(1920, 1080);  // factor 2 at (320, 60)
    EXPECT_EQ(window_to_picture(r, 320, 60), (PointerPosition{0, 0}));
    EXPECT_EQ(window_to_picture(r, 321, 61), (PointerPosition{0, 0}));
    EXPECT_EQ(window_to_picture(r, 322, 62), (PointerPosition{1, 1}));
    EXPECT_EQ(window_to_picture(r, 1599, 1019), (PointerPosition{639, 479}));
    EXPECT_EQ(window_to_picture(r, 0, 0), (PointerPosition{0, 0}));
    EXPECT_EQ(window_to_picture(r, 1919, 1079), (PointerPosition{639, 479}));
}

TEST(WindowScaling, DefaultScaleIsTheLargestThatFitsUpToThree) {
    EXPECT_EQ(default_scale(3840, 2160), 3);
    EXPECT_EQ(default_scale(1920, 1080), 2);
    EXPECT_EQ(default_scale(1280, 900), 1);
    EXPECT_EQ(default_scale(320, 200), 1);
}

}  // namespace
}  // namespace molvex
