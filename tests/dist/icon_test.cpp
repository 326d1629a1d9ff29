// The icons drawn at build time: square at their size, every pixel one of
// the sixteen screen colours, with the frame, the view and the wireframe on
// them, and the scaled-up sizes made of whole blocks of the 64-pixel
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/graphics.h"
#include "tests/support/png_reader.h"

namespace molvex::icon_test {
namespace {

constexpr int icon_sizes[] = {MOLVEX_ICON_SIZES};

testing::RgbImage read_icon(int size) {
    testing::RgbImage image;
    const std::string file = std::string(MOLVEX_ICON_DIR) + "/molvex-" + std::to_string(size) + ".png";
    EXPECT_TRUE(testing::read_png(file, image)) << file;
    return image;
}

TEST(Icon, EverySizeIsSquareInThePaletteWithThePictureColours) {
    for (int size : icon_sizes) {
        const testing::RgbImage image = read_icon(size);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        bool seen[16] = {};
        int outside = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const auto at = std::find(vga_palette.begin(), vga_palette.end(), image.at(x, y));
                if (at == vga_palette.end()) ++outside;
                else seen[at - vga_palette.begin()] = true;
            }
        }
        EXPECT_EQ(outside, 0) << size;
        for (int colour : {black, light_grey, dark_grey, white}) {
            EXPECT_TRUE(seen[colour]) << "size " << size << " lacks colour " << colour;
        }
    }
}

TEST(Icon, LargeSizesAreTheSixtyFourPixelPictureScaledUp) {
    const testing::RgbImage base = read_icon(64);
    ASSERT_EQ(base.width, 64);
    for (int size : icon_sizes) {
        if (size <= 64) continue;
        const testing::RgbImage image = read_icon(size);
        ASSERT_EQ(image.width, size);
        const int scale = size / 64;
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) wrong += image.at(x, y) != base.at(x / scale, y / scale);
        }
        EXPECT_EQ(wrong, 0) << size;
    }
}

}  // namespace
}  // namespace molvex::icon_test
