// Tests of the coordinate readout and point entry. The pointer positions are
// whole-screen pixels; the readout is checked by what its two boxes read,
// the entered points in world coordinates.
#include "view/readout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"

namespace molvex::readout_test {
namespace {

// The two readout boxes share their left and right edges and differ only in top; 15 is the height
// of the band that box_shows checks below each top.
constexpr int horizontal_top = readout_horizontal_top, vertical_top = readout_vertical_top;
constexpr int box_left = readout_left, box_right = readout_right, box_height = 15;

// Whether the readout box at the given top is white and reads the text.
::testing::AssertionResult box_shows(const Graphics& screen, int top, const std::string& text) {
    // The check passes only for black text on a white box between top and top + 15, measured with
    // the screen's current text settings.
    return testing::shows_text(screen, box_left, top, box_right, top + box_height, text, black, white,
                               screen.gettextsettings());
}

class ReadoutTest : public testing::SessionTest {
protected:
    void SetUp() override { use_view(ViewCode::yx); }
};

TEST_F(ReadoutTest, ShowsTheWorldPositionTwoPixelsRightOfThePointer) {
    struct Case {
        int x, y;
        const char* horizontal;
        const char* vertical;
    };
    // Each case pairs a whole-screen pointer position with the text each box must then read.
    const Case cases[] = {
        {238, 17, "0", "1"},
        {478, 17, "1.0084", "1"},  // the top right corner of the drawing area
        {2, 478, "-0.991597", "-1"},
    };
    for (const Case& c : cases) {
        // With PointerReadout::show the call only updates the boxes; the check after the loop
        // confirms that no point was stored.
        coordinate_readout(app.io, app.view, c.x, c.y, PointerReadout::show);
        EXPECT_TRUE(box_shows(app.io.gfx, horizontal_top, c.horizontal)) << c.x << "," << c.y;
        EXPECT_TRUE(box_shows(app.io.gfx, vertical_top, c.vertical)) << c.x << "," << c.y;
    }
    EXPECT_EQ(app.view.entered_count, 0) << "flag 0 only shows the position";
}

TEST_F(ReadoutTest, SnappedReadoutShowsOnlyLatticeValues) {
    app.view.snap_flag = true;
    // Holds the 21 texts -1, -0.9, …, 0, …, 1 in the short form that %g prints, one of which the
    // snapped readout must match.
    std::vector<std::string> lattice;
    for (int k = -10; k <= 10; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", k / 10.0);
        lattice.push_back(text);
    }
    // Steps of 17 from 2 to 478 give 29 pointer positions spread across the drawing area.
    for (int x = 2; x <= 478; x += 17) {
        coordinate_readout(app.io, app.view, x, 100, PointerReadout::show);
        bool on_lattice = false;
        for (const std::string& value : lattice)
            on_lattice = on_lattice || bool(box_shows(app.io.gfx, horizontal_top, value));
        EXPECT_TRUE(on_lattice) << "pointer x " << x;
    }
    // u = 0.029 snaps to the line through 0, whose float sum −1 + 10 · 0.1
    // is not exactly 0: the readout still shows 0.
    coordinate_readout(app.io, app.view, 245, 100, PointerReadout::show);
    EXPECT_TRUE(box_shows(app.io.gfx, horizontal_top, "0"));
}

TEST_F(ReadoutTest, PointEntryStoresThePointInThePlaneOfTheView) {
    // Pointer (357, 190): u = 0.5, v = 1 − 173 · 2 / 461.
    const float u = 0.5f, v = static_cast<float>(1 - 173 * 2.0 / 461);
    struct Case {
        ViewCode view;
        Point3 expected;
    };
    // Iso and yx store u and v as x and y; yz stores u as z and v as y; zx stores u as x and v as
    // z; the remaining coordinate is 0.
    const Case cases[] = {
        {ViewCode::iso, {u, v, 0}},
        {ViewCode::yx, {u, v, 0}},
        {ViewCode::yz, {0, v, u}},
        {ViewCode::zx, {u, 0, v}},
    };
    for (const Case& c : cases) {
        use_view(c.view);
        // Resetting the count puts each view's point at index 0 instead of appending it after the
        // previous view's point.
        app.view.entered_count = 0;
        coordinate_readout(app.io, app.view, 357, 190, PointerReadout::enter_point);
        ASSERT_EQ(app.view.entered_count, 1);
        const Point3 p = app.view.entered_points[0];
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << "view " << static_cast<int>(c.view);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << "view " << static_cast<int>(c.view);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << "view " << static_cast<int>(c.view);
    }
}

TEST_F(ReadoutTest, EnteredPointsFormAPolylineOfAtMost51Points) {
    // Clearing the trace makes the marker and segment counts cover only the entries in this test.
    trace = {};
    coordinate_readout(app.io, app.view, 100, 100, PointerReadout::enter_point);
    EXPECT_EQ(trace.markers.size(), 1u);
    EXPECT_TRUE(trace.segments.empty());
    coordinate_readout(app.io, app.view, 200, 150, PointerReadout::enter_point);
    ASSERT_EQ(trace.segments.size(), 1u);
    // From the new point back to the one before, both at their markers.
    const auto& s = trace.segments[0];
    EXPECT_EQ(std::tie(s.x1, s.y1), std::tie(trace.markers[1].x, trace.markers[1].y));
    EXPECT_EQ(std::tie(s.x2, s.y2), std::tie(trace.markers[0].x, trace.markers[0].y));
    // Entering a point must leave cursor_level at 0 after its marker and segment are drawn.
    EXPECT_EQ(app.io.cursor_level, 0);

    // Two points are already stored, so this loop adds max_entered_points - 2 more and fills the
    // list to its limit of 51.
    for (int i = 2; i < max_entered_points; ++i)
        coordinate_readout(app.io, app.view, 100 + i, 300, PointerReadout::enter_point);
    ASSERT_EQ(app.view.entered_count, 51);

    // Both boxes are filled black before the refused entry, so a white pixel afterwards shows that
    // the readout was still redrawn.
    trace = {};
    const Point3 last = app.view.entered_points[50];
    app.io.gfx.setfillstyle(solid_fill, black);
    app.io.gfx.bar(box_left, horizontal_top, box_right, vertical_top + box_height);
    coordinate_readout(app.io, app.view, 400, 400, PointerReadout::enter_point);
    EXPECT_EQ(app.view.entered_count, 51);
    EXPECT_TRUE(trace.markers.empty());
    EXPECT_TRUE(trace.segments.empty());
    // Slot 50 still holds the last accepted point, so the refused entry did not overwrite it.
    EXPECT_EQ(app.view.entered_points[50].x, last.x);
    EXPECT_EQ(app.io.gfx.pixel(box_left + 1, horizontal_top + 1), white) << "the readout still shows";
}

}  // namespace
}  // namespace molvex::readout_test
