// The drawing layer, checked pixel by pixel on small regions.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/support/pixels.h"

namespace molvex {
namespace {

using testing::count_colour;
using testing::region_art;

TEST(Graphics, LineDrawsBothEndPixelsInEveryDirection) {
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{1, 1, 8, 1}, {8, 8, 1, 8}, {2, 0, 2, 9}, {0, 0, 9, 9}, {9, 2, 0, 5}, {3, 9, 5, 0}, {4, 4, 4, 4}};
    for (const auto& c : cases) {
        Graphics g;
        g.setcolor(white);
        g.line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(g.pixel(c.x1, c.y1), white) << region_art(g, 0, 0, 9, 9);
        EXPECT_EQ(g.pixel(c.x2, c.y2), white) << region_art(g, 0, 0, 9, 9);
        const int expected = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
        EXPECT_EQ(count_colour(g, 0, 0, 9, 9, white), expected) << region_art(g, 0, 0, 9, 9);
    }
}

TEST(Graphics, ViewportTranslatesAndClipsAtItsEdges) {
    Graphics g;
    g.setviewport(3, 2, 7, 6, 1);
    g.setcolor(red);
    g.line(-5, 0, 20, 0);   // runs through the viewport's top row
    g.line(2, -10, 2, 30);  // and through its middle column
    EXPECT_EQ(region_art(g, 0, 0, 9, 8),
              "..........\n"
              "..........\n"
              "...44444..\n"
              ".....4....\n"
              ".....4....\n"
              ".....4....\n"
              ".....4....\n"
              "..........\n"
              "..........\n");
}

// Far-away segments are clipped before rasterising: the visible part is the
// same as that of the segment drawn from a nearby point on the same line.
TEST(Graphics, FarCoordinatesDrawOnlyTheVisiblePartExactly) {
    Graphics far_line, near_line;
    far_line.setviewport(10, 10, 40, 40, 1);
    near_line.setviewport(10, 10, 40, 40, 1);
    far_line.line(-2000000000, -1000000000, 2000000000, 1000000000);
    near_line.line(-40, -20, 80, 40);
    EXPECT_EQ(region_art(far_line, 0, 0, 50, 50), region_art(near_line, 0, 0, 50, 50));
    EXPECT_GT(count_colour(far_line, 10, 10, 40, 40, white), 20);
    EXPECT_EQ(count_colour(far_line, 0, 0, 639, 479, white), count_colour(far_line, 10, 10, 40, 40, white));
}

// The rasteriser walks only the visible steps of a segment; the pixels must
// be those of the plain definition: at every step of the major axis, the
// minor coordinate is the exact one rounded half up, cut by the viewport.
TEST(Graphics, ClippedSegmentsMatchThePlainDefinitionPixelForPixel) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> near(-60, 120), far(-3000000, 3000000);
    for (int round = 0; round < 400; ++round) {
        auto& pick = round % 4 == 0 ? far : near;
        const int x1 = pick(random), y1 = pick(random), x2 = pick(random), y2 = pick(random);
        Graphics g;
        g.setviewport(10, 20, 70, 60, 1);
        g.line(x1, y1, x2, y2);

        std::vector<uint8_t> expected(screen_width * screen_height, black);
        const bool x_major = std::llabs(1LL * x2 - x1) >= std::llabs(1LL * y2 - y1);
        long long a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1, a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
        if (a1 > a2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        for (long long a = std::max(a1, -100LL); a <= std::min(a2, 200LL); ++a) {
            long long b = b1;
            if (a2 != a1) {
                const long double exact = b1 + static_cast<long double>(a - a1) * (b2 - b1) / (a2 - a1);
                b = static_cast<long long>(std::floor(exact + 0.5L));
            }
            const long long x = (x_major ? a : b) + 10, y = (x_major ? b : a) + 20;
            if (x >= 10 && x <= 70 && y >= 20 && y <= 60) expected[y * screen_width + x] = white;
        }
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(g.pixel(x, y), expected[y * screen_width + x])
                    << "segment " << x1 << "," << y1 << " to " << x2 << "," << y2 << " at " << x << "," << y << "\n"
                    << region_art(g, 0, 0, 79, 79);
    }
}

TEST(Graphics, Bar3dFillsThenOutlinesInTheDrawingColour) {
    Graphics g;
    g.setcolor(black);
    g.setfillstyle(solid_fill, light_grey);
    g.bar(0, 0, 9, 7);  // a grey ground so that black shows
    g.setfillstyle(solid_fill, blue);
    g.setcolor(white);
    g.bar3d(1, 1, 6, 5, 0, 0);
    EXPECT_EQ(region_art(g, 0, 0, 7, 6),
              "77777777\n"
              "7ffffff7\n"
              "7f1111f7\n"
              "7f1111f7\n"
              "7f1111f7\n"
              "7ffffff7\n"
              "77777777\n");
}

TEST(Graphics, BarWithEmptyPatternFillsBlackAndClearviewportClearsOnlyTheViewport) {
    Graphics g;
    g.setfillstyle(solid_fill, green);
    g.bar(0, 0, 5, 3);
    g.setfillstyle(empty_fill, green);
    g.bar(1, 1, 2, 2);
    g.setviewport(4, 0, 5, 3, 1);
    g.clearviewport();
    EXPECT_EQ(region_art(g, 0, 0, 5, 3),
              "2222..\n"
              "2..2..\n"
              "2..2..\n"
              "2222..\n");
}

TEST(Graphics, SmallCircleIsARing) {
    Graphics g;
    g.circle(3, 3, 2);
    const std::string art = region_art(g, 0, 0, 6, 6);
    EXPECT_EQ(g.pixel(3, 3), black) << art;
    EXPECT_EQ(g.pixel(5, 3), white) << art;
    EXPECT_EQ(g.pixel(3, 1), white) << art;
    EXPECT_EQ(g.pixel(1, 3), white) << art;
    EXPECT_EQ(g.pixel(3, 5), white) << art;
    EXPECT_EQ(count_colour(g, 2, 2, 4, 4, white), 0) << art;
}

TEST(Graphics, GetimageAndPutimageRestoreTheRectangleExactly) {
    Graphics g;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) g.putpixel(x, y, (x * 7 + y * 3) % 16);
    Graphics before = g;
    Image saved;
    g.getimage(10, 5, 40, 30, saved);
    EXPECT_GE(g.imagesize(10, 5, 40, 30), 31u * 26u);
    g.setfillstyle(solid_fill, white);
    g.bar(0, 0, 639, 479);
    g.putimage(10, 5, saved, copy_put);
    for (int y = 5; y <= 30; ++y)
        for (int x = 10; x <= 40; ++x) ASSERT_EQ(g.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(g.pixel(9, 5), white);
    EXPECT_EQ(g.pixel(41, 30), white);
}

TEST(Graphics, StrokedTextMetricsFitTheButtons) {
    Graphics g;
    g.settextstyle(small_font, horiz_dir, 4);
    EXPECT_EQ(g.textheight("H"), 8);
    const int w = g.textwidth("W");
    EXPECT_GE(g.textwidth("o"), 5);
    EXPECT_LE(g.textwidth("o"), 7);
    EXPECT_LE(g.textwidth(" Iso View"), 56);
    EXPECT_LE(g.textwidth(" Hght_Fld"), 56);
    EXPECT_EQ(g.textwidth("  Edit") - g.textwidth("Edit"), 2 * g.textwidth(" "));
    g.settextstyle(small_font, horiz_dir, 5);
    EXPECT_EQ(g.textheight("H"), 10);
    EXPECT_GT(g.textwidth("W"), w);
}

TEST(Graphics, TextStandsBelowAndRightOfItsPointAndOuttextAdvances) {
    Graphics g;
    g.settextstyle(small_font, horiz_dir, 4);
    g.outtextxy(20, 30, "H");
    const std::string art = region_art(g, 16, 26, 30, 42);
    EXPECT_EQ(count_colour(g, 0, 0, 639, 29, white), 0) << art;
    EXPECT_EQ(count_colour(g, 0, 0, 19, 479, white), 0) << art;
    EXPECT_GT(count_colour(g, 20, 30, 27, 38, white), 10) << art;

    g.moveto(100, 100);
    g.outtext("AB");
    EXPECT_EQ(g.getx(), 100 + g.textwidth("AB"));
}

TEST(Graphics, BitmapFontHasAsciiAndTheArrowTriangles) {
    Graphics g;
    g.settextstyle(default_font, horiz_dir, 1);
    EXPECT_EQ(g.textheight("A"), 8);
    EXPECT_EQ(g.textwidth("AB"), 16);
    g.outtextxy(0, 0, "\x1e");
    g.outtextxy(8, 0, "\x1f");
    g.outtextxy(16, 0, "A");
    const std::string art = region_art(g, 0, 0, 23, 7);
    EXPECT_GT(count_colour(g, 0, 0, 7, 7, white), 6) << art;
    EXPECT_GT(count_colour(g, 8, 0, 15, 7, white), 6) << art;
    EXPECT_GT(count_colour(g, 16, 0, 23, 7, white), 6) << art;
    // The up triangle is wider at its foot than at its head; the down one the reverse.
    EXPECT_GT(count_colour(g, 0, 4, 7, 7, white), count_colour(g, 0, 0, 7, 3, white)) << art;
    EXPECT_LT(count_colour(g, 8, 4, 15, 7, white), count_colour(g, 8, 0, 15, 3, white)) << art;
}

}  // namespace
}  // namespace molvex

namespace molvex {
namespace {

// Segments lying exactly on each edge of a viewport, and one column or row
// outside it: the edge rows and columns belong to the viewport and are drawn
// whole, the ones just outside are not drawn at all.
TEST(Graphics, SegmentsOnTheViewportEdgesAreDrawnAndJustOutsideAreNot) {
    const int left = 10, top = 20, right = 50, bottom = 40;  // screen pixels
    const int w = right - left, h = bottom - top;             // the far edges, viewport pixels
    struct Case {
        const char* edge;
        int x1, y1, x2, y2;  // viewport pixels, drawn far beyond the corners
        int drawn;           // pixels expected on the screen
    };
    const Case cases[] = {
        {"left", 0, -100, 0, h + 100, h + 1},
        {"right", w, -100, w, h + 100, h + 1},
        {"top", -100, 0, w + 100, 0, w + 1},
        {"bottom", -100, h, w + 100, h, w + 1},
        {"left, one column outside", -1, -100, -1, h + 100, 0},
        {"right, one column outside", w + 1, -100, w + 1, h + 100, 0},
        {"top, one row outside", -100, -1, w + 100, -1, 0},
        {"bottom, one row outside", -100, h + 1, w + 100, h + 1, 0},
    };
    for (const Case& c : cases) {
        Graphics g;
        g.setviewport(left, top, right, bottom, 1);
        g.line(c.x1, c.y1, c.x2, c.y2);
        const std::string art = region_art(g, left - 2, top - 2, right + 2, bottom + 2);
        EXPECT_EQ(count_colour(g, 0, 0, screen_width - 1, screen_height - 1, white), c.drawn) << c.edge << "\n" << art;
        if (c.drawn > 0) {
            EXPECT_EQ(g.pixel(left + std::clamp(c.x1, 0, w), top + std::clamp(c.y1, 0, h)), white) << c.edge << "\n" << art;
            EXPECT_EQ(g.pixel(left + std::clamp(c.x2, 0, w), top + std::clamp(c.y2, 0, h)), white) << c.edge << "\n" << art;
        }
    }
}

}  // namespace
}  // namespace molvex
