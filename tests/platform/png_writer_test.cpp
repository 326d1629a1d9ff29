// PNG output of screen rectangles: every image pixel read back is the
// palette colour of the screen pixel it stands for, at every scale, and
// rectangles that are not wholly on the screen write nothing.
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"

namespace molvex::png_writer_test {
namespace {

// A screen where neighbouring pixels, across and down, differ in colour.
Graphics patterned_screen() {
    Graphics g;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) g.putpixel(x, y, (3 * x + 5 * y + x / 7) % 16);
    }
    return g;
}

TEST(PngWriter, RectanglesReadBackPixelForPixelAtEveryScale) {
    const Graphics screen = patterned_screen();
    testing::TempDir dir;
    struct Case {
        int left, top, width, height, scale;
    };
    const Case cases[] = {
        {633, 475, 7, 5, 1},  // the bottom-right corner; an odd width ends in half a byte
        {633, 475, 7, 5, 3}, {10, 20, 1, 1, 16}, {0, 0, screen_width, screen_height, 1}, {100, 200, 48, 48, 2},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("rect.png");
        ASSERT_TRUE(write_png_rect(screen, c.left, c.top, c.width, c.height, c.scale, file));
        testing::RgbImage image;
        ASSERT_TRUE(testing::read_png(file, image));
        ASSERT_EQ(image.width, c.width * c.scale);
        ASSERT_EQ(image.height, c.height * c.scale);
        int wrong = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int colour = screen.pixel(c.left + x / c.scale, c.top + y / c.scale);
                if (image.at(x, y) != vga_palette[colour]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.left << "," << c.top << " " << c.width << "x" << c.height << " x" << c.scale;
    }
}

TEST(PngWriter, RectanglesOffTheScreenAndBadScalesWriteNothing) {
    const Graphics screen;
    testing::TempDir dir;
    struct Case {
        int left, top, width, height, scale;
    };
    const Case cases[] = {
        {634, 475, 7, 5, 1}, {633, 476, 7, 5, 1}, {-1, 0, 4, 4, 1},
        {0, -1, 4, 4, 1},    {0, 0, 0, 4, 1},     {0, 0, 4, 0, 1},
        {0, 0, 4, 4, 0},     {0, 0, 4, 4, 17},    {2147483000, 0, 1000, 1, 1},
    };
    const std::string file = dir.file("rect.png");
    for (const Case& c : cases) {
        EXPECT_FALSE(write_png_rect(screen, c.left, c.top, c.width, c.height, c.scale, file))
            << c.left << "," << c.top << " " << c.width << "x" << c.height << " x" << c.scale;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(write_png_rect(screen, 0, 0, 4, 4, 1, dir.file("no-such-folder/rect.png")));
}

}  // namespace
}  // namespace molvex::png_writer_test
