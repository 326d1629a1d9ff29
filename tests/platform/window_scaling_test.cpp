// Window scaling: the picture's place in the window, its sharp sampling and
// the pointer mapping back.
#include "platform/window_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace molvex::window_scaling_test {
namespace {

// The picture fills the window keeping its aspect, centred; whole multiples
// are plain squares; a window too small for the picture cuts it.
TEST(WindowScaling, PictureFillsTheWindowKeepingItsAspect) {
    const struct {
        int w, h, x, y, width, height, factor, step;
        bool whole;
    } cases[] = {
        {640, 480, 0, 0, 640, 480, 1, 1, true},
        {1280, 960, 0, 0, 1280, 960, 2, 2, true},
        {1280, 1024, 0, 32, 1280, 960, 2, 2, true},  // full screen at 1280 × 1024
        {1300, 960, 10, 0, 1280, 960, 2, 2, true},
        {1500, 900, 150, 0, 1200, 900, 1, 2, false},  // the height decides
        {1920, 1080, 240, 0, 1440, 1080, 2, 3, false},
        {1300, 1000, 0, 12, 1300, 975, 2, 3, false},  // the width decides
        {700, 490, 23, 0, 653, 490, 1, 2, false},     // 653.33 rounded
        {500, 400, -70, -40, 640, 480, 1, 1, true},
    };
    for (const auto& c : cases) {
        const PictureRect r = picture_rect(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.factor, c.factor);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(r.whole(), c.whole);
    }
}

// The picture pixel whose square holds the window pixel's centre, at whole
// factors and between them; clamped outside the picture.
TEST(WindowScaling, PointerMapsBackToPicturePixelsClamped) {
    const struct {
        int w, h, wx, wy, px, py;
    } cases[] = {
        {1280, 960, 0, 0, 0, 0},
        {1280, 960, 1, 1, 0, 0},
        {1280, 960, 2, 3, 1, 1},
        {1280, 960, 1279, 959, 639, 479},
        {1920, 1080, 240, 0, 0, 0},  // picture pixels are 2.25 window pixels
        {1920, 1080, 241, 1, 0, 0},
        {1920, 1080, 242, 2, 1, 1},
        {1920, 1080, 1679, 1079, 639, 479},
        {1920, 1080, 0, 0, 0, 0},
        {1920, 1080, 1919, 1079, 639, 479},
        {1500, 900, 150 + 374, 374, 199, 199},  // 1.875: 374.5 / 1.875 = 199.7
        {1500, 900, 150 + 375, 375, 200, 200},  // 375.5 / 1.875 = 200.3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window_to_picture(picture_rect(c.w, c.h), c.wx, c.wy), (PointerPosition{c.px, c.py}))
            << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
    }
}

// Sampling at a size that is no whole multiple: a window pixel inside a
// picture pixel shows it alone; only the one on a seam blends its two
// neighbours, one window pixel a seam; every picture pixel is shown, in
// order, as many window pixels wide as the others give or take one.
TEST(WindowScaling, SharpSamplesBlendOnlyAtSeams) {
    const struct { int shown, step; } sizes[] = {{1200, 2}, {1440, 3}, {653, 2}, {1500, 3}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.shown));
        std::vector<int> pure_run(640, 0);
        std::vector<bool> seen(640, false);
        int last = 0, last_seam = -1;
        for (int x = 0; x < s.shown; ++x) {
            const SharpSample sample = sharp_sample(x, 640, s.shown, s.step);
            ASSERT_GE(sample.first, last);
            ASSERT_LE(sample.second - sample.first, 1);
            last = sample.first;
            seen[static_cast<size_t>(sample.first)] = seen[static_cast<size_t>(sample.second)] = true;
            if (sample.weight == 0) {
                ++pure_run[static_cast<size_t>(sample.first)];
            } else {
                ASSERT_NE(sample.first, last_seam) << "a second blended pixel on one seam at " << x;
                last_seam = sample.first;
                ASSERT_GT(sample.weight, 0);
                ASSERT_LT(sample.weight, 256);
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
        const auto [low, high] = std::minmax_element(pure_run.begin() + 1, pure_run.end() - 1);
        EXPECT_LE(*high - *low, 1);
        EXPECT_EQ(sharp_sample(0, 640, s.shown, s.step).first, 0);
        EXPECT_EQ(sharp_sample(s.shown - 1, 640, s.shown, s.step).second, 639);
    }
    // A whole multiple samples each pixel alone.
    for (int x = 0; x < 1280; ++x) {
        const SharpSample sample = sharp_sample(x, 640, 1280, 2);
        ASSERT_EQ(sample.weight, 0);
        ASSERT_EQ(sample.first, x / 2);
    }
}

TEST(WindowScaling, DefaultScaleIsTheLargestThatFitsUpToThree) {
    EXPECT_EQ(default_scale(3840, 2160), 3);
    EXPECT_EQ(default_scale(1920, 1080), 2);
    EXPECT_EQ(default_scale(1280, 900), 1);
    EXPECT_EQ(default_scale(320, 200), 1);
}

}  // namespace
}  // namespace molvex::window_scaling_test
