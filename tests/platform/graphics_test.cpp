// The drawing layer, checked pixel by pixel on small regions.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pixels.h"

namespace molvex::graphics_test {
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
    EXPECT_EQ(region_art(g, 0, 0, 9, 8), "..........\n"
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
    // Far ends a few million pixels away, and ends beyond half a billion,
    // where the steps' exact values need wider arithmetic.
    std::uniform_int_distribution<int> near(-60, 120), far(-3000000, 3000000), farthest(-(1 << 30), 1 << 30);
    for (int round = 0; round < 800; ++round) {
        auto& pick = round % 4 == 0 ? far : (round % 4 == 2 ? farthest : near);
        const int x1 = pick(random), y1 = pick(random);
        // The farthest segments are made to pass near the viewport: their
        // second end lies opposite the first about a point near it.
        const int x2 = round % 4 == 2 ? 2 * near(random) - x1 : pick(random);
        const int y2 = round % 4 == 2 ? 2 * near(random) - y1 : pick(random);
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
    EXPECT_EQ(region_art(g, 0, 0, 7, 6), "77777777\n"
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
    EXPECT_EQ(region_art(g, 0, 0, 5, 3), "2222..\n"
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

// The pixels a text lights when drawn alone in the stroked font with its
// top-left corner at (x, y), as whole-screen (x, y) pairs.
using PixelSet = std::set<std::pair<int, int>>;

PixelSet lit_text(int size, int x, int y, const std::string& text) {
    Graphics g;
    g.settextstyle(small_font, horiz_dir, size);
    g.setcolor(white);
    g.outtextxy(x, y, text);
    PixelSet lit;
    for (int py = std::max(0, y - 2 * size); py <= std::min(screen_height - 1, y + 4 * size); ++py)
        for (int px = std::max(0, x - 8); px <= std::min(screen_width - 1, x + g.textwidth(text) + 8); ++px)
            if (g.pixel(px, py) != black) lit.insert({px, py});
    return lit;
}

// The smallest box round a set of pixels; empty when right < left.
struct Box {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
};

Box box_of(const PixelSet& pixels) {
    Box box;
    for (const auto& [x, y] : pixels) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// The pixels of a as 'f' and of b as 'e' ('c' where both are lit), for
// failure messages.
std::string pixel_art(const PixelSet& a, const PixelSet& b = {}) {
    Graphics g;
    for (const auto& [x, y] : a) g.putpixel(x, y, white);
    for (const auto& [x, y] : b) g.putpixel(x, y, g.pixel(x, y) == white ? light_red : yellow);
    PixelSet both = a;
    both.insert(b.begin(), b.end());
    const Box box = box_of(both);
    if (box.right < box.left) return "(nothing lit)\n";
    return region_art(g, box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
}

// The two sizes the system writes in: the normal style and the prompt's.
constexpr int stroked_sizes[] = {4, 5};

TEST(StrokedText, CapitalsAndDigitsStayInsideTheirLineBelowItsTopRow) {
    for (int size : stroked_sizes) {
        const int h = 2 * size;
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            SCOPED_TRACE(std::string("size ") + std::to_string(size) + ", " + c);
            const PixelSet lit = lit_text(size, 40, 40, std::string(1, c));
            const Box box = box_of(lit);
            ASSERT_LE(box.left, box.right) << "nothing drawn";
            EXPECT_GE(box.top, 41) << pixel_art(lit);
            EXPECT_LE(box.bottom, 40 + h - 1) << pixel_art(lit);
        }
    }
}

// Lines written one text height apart, as the world-limits readout and the
// lists do: no pixel of a line touches one of the line below, not even
// corner to corner.
TEST(StrokedText, LinesOneTextHeightApartNeverTouch) {
    const std::vector<std::vector<std::string>> stacks = {
        {"-1", "-1", "1", "1"},
        {"-0.227766", "0.260504", "-12.75", "1e+06"},
        {"0123456789", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "9876543210"},
        {"SPH 1 0.0 0.0 0.0 1 1 1", "WORLD LIMITS: Q7", "HORIZONTAL 4.5"},
    };
    for (int size : stroked_sizes) {
        const int h = 2 * size;
        for (const auto& lines : stacks) {
            for (size_t k = 0; k + 1 < lines.size(); ++k) {
                SCOPED_TRACE("size " + std::to_string(size) + ": \"" + lines[k] + "\" over \"" + lines[k + 1] +
                             "\"");
                const PixelSet upper = lit_text(size, 20, 100 + static_cast<int>(k) * h, lines[k]);
                const PixelSet lower = lit_text(size, 20, 100 + static_cast<int>(k + 1) * h, lines[k + 1]);
                int touching = 0;
                for (const auto& [x, y] : lower)
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy) touching += upper.count({x + dx, y + dy}) > 0;
                EXPECT_EQ(touching, 0) << "upper f, lower e, shared c:\n" << pixel_art(upper, lower);
            }
        }
    }
}

// Connected groups of pixels, neighbours counted corner to corner.
std::vector<PixelSet> pixel_groups(PixelSet pixels) {
    std::vector<PixelSet> groups;
    while (!pixels.empty()) {
        PixelSet group;
        std::vector<std::pair<int, int>> todo{*pixels.begin()};
        pixels.erase(pixels.begin());
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            group.insert({x, y});
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (pixels.erase({x + dx, y + dy})) todo.push_back({x + dx, y + dy});
        }
        groups.push_back(group);
    }
    return groups;
}

bool has_two_by_two(const PixelSet& pixels) {
    for (const auto& [x, y] : pixels)
        if (pixels.count({x + 1, y}) && pixels.count({x, y + 1}) && pixels.count({x + 1, y + 1})) return true;
    return false;
}

// A full stop or a colon after any letter or digit, and a digit after it:
// each dot is a block of at least 2 × 2 pixels inside the mark's own
// advance, with a clear column between it and the glyphs on either side.
TEST(StrokedText, FullStopsAndColonsAreBlocksClearOfTheirNeighbours) {
    const std::string before_marks = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const struct {
        char mark;
        size_t dots;
    } marks[] = {{'.', 1}, {':', 2}};
    for (int size : stroked_sizes) {
        Graphics metrics;
        metrics.settextstyle(small_font, horiz_dir, size);
        for (const auto& m : marks) {
            for (char c : before_marks) {
                const std::string before(1, c), with_mark = before + m.mark, with_next = with_mark + "0";
                SCOPED_TRACE("size " + std::to_string(size) + ": \"" + with_next + "\"");
                const PixelSet glyph = lit_text(size, 30, 30, before);
                const PixelSet marked = lit_text(size, 30, 30, with_mark);
                const PixelSet next = lit_text(size, 30, 30, with_next);
                PixelSet dot, after;
                std::set_difference(marked.begin(), marked.end(), glyph.begin(), glyph.end(),
                                    std::inserter(dot, dot.end()));
                std::set_difference(next.begin(), next.end(), marked.begin(), marked.end(),
                                    std::inserter(after, after.end()));
                ASSERT_FALSE(dot.empty());
                ASSERT_FALSE(after.empty());
                const std::string art = pixel_art(next);

                const std::vector<PixelSet> groups = pixel_groups(dot);
                EXPECT_EQ(groups.size(), m.dots) << art;
                for (const PixelSet& group : groups) EXPECT_TRUE(has_two_by_two(group)) << art;

                const Box dot_box = box_of(dot);
                EXPECT_GE(dot_box.left, 30 + metrics.textwidth(before)) << art;
                EXPECT_LE(dot_box.right, 30 + metrics.textwidth(with_mark) - 1) << art;
                EXPECT_LT(box_of(glyph).right, dot_box.left - 1) << art;
                EXPECT_GT(box_of(after).left, dot_box.right + 1) << art;
            }
        }
    }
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
}  // namespace molvex::graphics_test

namespace molvex::graphics_test {
namespace {

// Segments lying exactly on each edge of a viewport, and one column or row
// outside it: the edge rows and columns belong to the viewport and are drawn
// whole, the ones just outside are not drawn at all.
TEST(Graphics, SegmentsOnTheViewportEdgesAreDrawnAndJustOutsideAreNot) {
    const int left = 10, top = 20, right = 50, bottom = 40;  // screen pixels
    const int w = right - left, h = bottom - top;            // the far edges, viewport pixels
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
        EXPECT_EQ(count_colour(g, 0, 0, screen_width - 1, screen_height - 1, white), c.drawn) << c.edge << "\n"
                                                                                              << art;
        if (c.drawn > 0) {
            EXPECT_EQ(g.pixel(left + std::clamp(c.x1, 0, w), top + std::clamp(c.y1, 0, h)), white) << c.edge << "\n"
                                                                                                   << art;
            EXPECT_EQ(g.pixel(left + std::clamp(c.x2, 0, w), top + std::clamp(c.y2, 0, h)), white) << c.edge << "\n"
                                                                                                   << art;
        }
    }
}

}  // namespace
}  // namespace molvex::graphics_test

namespace molvex::graphics_test {
namespace {

// The saver puts back exactly the parts it names, whatever happened in its
// scope, and leaves the others as the scope left them.
TEST(GraphicsStateSaver, PutsBackThePartsItNamesAndOnlyThose) {
    struct Case {
        const char* what;
        DrawingState parts;
        bool colour, fill, viewport, text_style;  // which come back
    };
    const Case cases[] = {
        {"all", DrawingState::all, true, true, true, true},
        {"colour", DrawingState::colour, true, false, false, false},
        {"colour and fill", DrawingState::colour | DrawingState::fill, true, true, false, false},
        {"viewport and colour", DrawingState::viewport | DrawingState::colour, true, false, true, false},
        {"text style", DrawingState::text_style, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics gfx;
        gfx.setcolor(cyan);
        gfx.setfillstyle(empty_fill, red);
        gfx.setviewport(10, 20, 300, 400, 1);
        gfx.settextstyle(small_font, horiz_dir, 5);
        {
            const GraphicsStateSaver saver(gfx, c.parts);
            gfx.setcolor(yellow);
            gfx.setfillstyle(solid_fill, light_grey);
            gfx.setviewport(0, 0, 639, 479, 1);
            gfx.settextstyle(default_font, horiz_dir, 1);
        }
        EXPECT_EQ(gfx.getcolor(), c.colour ? cyan : yellow);
        EXPECT_EQ(gfx.fill_pattern(), c.fill ? empty_fill : solid_fill);
        EXPECT_EQ(gfx.fill_colour(), c.fill ? red : light_grey);
        const ViewportSettings v = gfx.getviewsettings();
        EXPECT_EQ(v.left, c.viewport ? 10 : 0);
        EXPECT_EQ(v.bottom, c.viewport ? 400 : 479);
        const TextSettings t = gfx.gettextsettings();
        EXPECT_EQ(t.font, c.text_style ? small_font : default_font);
        EXPECT_EQ(t.charsize, c.text_style ? 5 : 1);
    }
}

}  // namespace
}  // namespace molvex::graphics_test
