// The framebuffer's record of what changed: every changed pixel lies in a
// reported rectangle, the rectangles stay inside the viewport, and separate
// small changes stay separate and small.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/pixels.h"

namespace molvex::changed_region_test {
namespace {

// Writes each rectangle as " (left,top)-(right,bottom)" for failure messages; an empty region
// gives an empty string.
std::string describe(const ChangedRegion& region) {
    std::ostringstream text;
    for (const ScreenRect& r : region)
        text << " (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return text.str();
}

// All four edges are inclusive, so the rectangle {4, 0, 21, 2} covers x = 21 and y = 2; the point
// counts as covered if any rectangle of the region holds it.
bool covered(const ChangedRegion& region, int x, int y) {
    for (const ScreenRect& r : region) {
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
    }
    return false;
}

// Every drawing operation, at random places, sizes, viewports and colours,
// near the screen and far beyond it. After each one, each pixel that differs
// from before must lie in a reported rectangle, and each rectangle must lie
// in the viewport's part of the screen.
TEST(ChangedRegion, CoversEveryPixelThatAnyOperationChanges) {
    // The fixed seed makes every run draw the same operations, so a failing round repeats.
    std::mt19937 random(11);
    // The far range reaches toward the int limits to test clipping with huge coordinates; x_at and
    // y_at take it when coin gives 0, one draw in four.
    std::uniform_int_distribution<int> near_x(-40, 680), near_y(-40, 520), far(-2000000000, 2000000000);
    std::uniform_int_distribution<int> colour(1, 15), small(0, 60), coin(0, 3);
    auto x_at = [&] { return coin(random) == 0 ? far(random) : near_x(random); };
    auto y_at = [&] { return coin(random) == 0 ? far(random) : near_y(random); };
    // Shared by every putimage round; getimage fills it just before putimage reads it.
    Image saved;
    const std::vector<std::pair<std::string, std::function<void(Graphics&)>>> operations = {
        {"line", [&](Graphics& g) { g.line(x_at(), y_at(), x_at(), y_at()); }},
        {"rectangle",
         [&](Graphics& g) { g.rectangle(near_x(random), near_y(random), near_x(random), near_y(random)); }},
        {"bar", [&](Graphics& g) { g.bar(x_at(), y_at(), x_at(), y_at()); }},
        {"bar3d",
         [&](Graphics& g) { g.bar3d(near_x(random), near_y(random), near_x(random), near_y(random), 0, 0); }},
        {"circle", [&](Graphics& g) { g.circle(near_x(random), near_y(random), small(random)); }},
        {"putpixel", [&](Graphics& g) { g.putpixel(near_x(random), near_y(random), colour(random)); }},
        {"clearviewport", [&](Graphics& g) { g.clearviewport(); }},
        {"stroked text",
         [&](Graphics& g) {
             // small(random) % 5 gives 0 to 4, so the size runs from 1 to 5.
             g.settextstyle(small_font, horiz_dir, 1 + small(random) % 5);
             g.outtextxy(near_x(random), near_y(random), "Iso 0.25 Wj:");
         }},
        {"bitmap text",
         [&](Graphics& g) {
             g.settextstyle(default_font, horiz_dir, 1 + small(random) % 3);
             g.outtextxy(near_x(random), near_y(random), "\x1e\x1f Ab");
         }},
        {"putimage",
         [&](Graphics& g) {
             // The second corner is near_x(random) % 200, and C++ keeps the sign of the remainder,
             // so it ranges from -39 to 199 and may lie left of or above the first.
             g.getimage(near_x(random), near_y(random), near_x(random) % 200, near_y(random) % 200, saved);
             g.putimage(near_x(random), near_y(random), saved, copy_put);
         }},
    };
    Graphics g;
    for (int round = 0; round < 600; ++round) {
        const int left = near_x(random), top = near_y(random);
        // The viewport is up to 60 × 8 = 480 wide and 60 × 6 = 360 high, and small may give 0, so
        // it can be a single column or row.
        g.setviewport(left, top, left + small(random) * 8, top + small(random) * 6, 1);
        g.setcolor(colour(random));
        g.setfillstyle(solid_fill, colour(random));
        // The snapshot is taken and the record cleared before the operation, so changes() then
        // holds only what this operation reported.
        const std::vector<uint8_t> before = testing::screen_copy(g);
        g.take_changes();
        // round % 10 cycles through the ten operations, so each one runs 60 times.
        const auto& [name, operation] = operations[static_cast<size_t>(round) % operations.size()];
        operation(g);
        const ChangedRegion& changes = g.changes();
        // The region never holds more than max_rects rectangles.
        ASSERT_LE(changes.size(), ChangedRegion::max_rects);
        const ViewportSettings v = g.getviewsettings();
        for (const ScreenRect& r : changes) {
            ASSERT_FALSE(r.empty()) << name;
            // Each rectangle must lie where the viewport and the screen overlap; a viewport
            // reaching past the screen is cut at 0 and at screen_width - 1 or screen_height - 1.
            ASSERT_TRUE(r.left >= std::max(v.left, 0) && r.top >= std::max(v.top, 0) &&
                        r.right <= std::min(v.right, screen_width - 1) &&
                        r.bottom <= std::min(v.bottom, screen_height - 1))
                << name << " in round " << round << " reported" << describe(changes);
        }
        // Every pixel of the screen is compared with the snapshot, which is stored row by row at y
        // * screen_width + x.
        for (int y = 0; y < screen_height; ++y) {
            for (int x = 0; x < screen_width; ++x) {
                if (g.pixel(x, y) == before[static_cast<size_t>(y) * screen_width + x]) continue;
                ASSERT_TRUE(covered(changes, x, y)) << name << " in round " << round << " changed " << x << "," << y
                                                    << " outside" << describe(changes);
            }
        }
    }
}

// What the region keeps of a few rectangles added in turn.
TEST(ChangedRegion, KeepsSeparateChangesApartAndMergesThoseThatMeet) {
    const struct {
        const char* what;
        std::vector<ScreenRect> added;
        std::vector<ScreenRect> kept;
    } cases[] = {
        {"the two readout boxes stay two boxes of their own size",
         {{490, 218, 570, 233}, {490, 238, 570, 253}},
         {{490, 218, 570, 233}, {490, 238, 570, 253}}},
        {"overlapping boxes become their bounding box", {{10, 10, 20, 20}, {15, 15, 30, 25}}, {{10, 10, 30, 25}}},
        {"boxes side by side become one", {{10, 10, 20, 20}, {21, 10, 30, 20}}, {{10, 10, 30, 20}}},
        {"a box inside another adds nothing", {{10, 10, 100, 100}, {20, 20, 30, 30}}, {{10, 10, 100, 100}}},
        {"a box that reaches two others takes both in",
         {{0, 0, 5, 5}, {20, 0, 25, 5}, {4, 0, 21, 2}},
         {{0, 0, 25, 5}}},
        {"an empty box adds nothing", {{5, 5, 4, 9}}, {}},
    };
    // Each case starts from a fresh region.
    for (const auto& c : cases) {
        ChangedRegion region;
        for (const ScreenRect& r : c.added) region.add(r);
        std::vector<ScreenRect> kept(region.begin(), region.end());
        // The rectangles are sorted by top, then left, so only the kept set is compared and not
        // its order.
        std::sort(kept.begin(), kept.end(), [](const ScreenRect& a, const ScreenRect& b) {
            return std::tie(a.top, a.left) < std::tie(b.top, b.left);
        });
        EXPECT_EQ(kept, c.kept) << c.what << ":" << describe(region);
    }
}

// More separate changes than the region keeps rectangles for: every pixel
// stays covered, and neighbours are joined in pairs rather than one growing
// rectangle taking in a whole row of them.
TEST(ChangedRegion, ManySeparateChangesJoinInPairsAndStayCovered) {
    ChangedRegion region;
    std::vector<ScreenRect> added;
    // Twelve 4 × 4 boxes stepping 50 across and 30 down, from (0,0)-(3,3) to (550,330)-(553,333),
    // so no two of them touch.
    for (int i = 0; i < 12; ++i) added.push_back({i * 50, i * 30, i * 50 + 3, i * 30 + 3});
    for (const ScreenRect& r : added) region.add(r);
    // Twelve boxes exceed max_rects, so the region joins them until exactly max_rects remain.
    EXPECT_EQ(region.size(), ChangedRegion::max_rects);
    for (const ScreenRect& r : added) {
        EXPECT_TRUE(covered(region, r.left, r.top) && covered(region, r.right, r.bottom)) << describe(region);
    }
    for (const ScreenRect& kept : region) {
        int held = 0;
        for (const ScreenRect& r : added) {
            // The bool counts as 1 when the added box lies wholly inside the kept one.
            held += r.left >= kept.left && r.right <= kept.right && r.top >= kept.top && r.bottom <= kept.bottom;
        }
        // No kept rectangle wholly holds more than two of the added boxes.
        EXPECT_LE(held, 2) << describe(region);
    }
}

}  // namespace
}  // namespace molvex::changed_region_test
