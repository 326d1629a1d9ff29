// Tests of the view state and the viewing library: where world points land
// in local pixels of the drawing area in each view, the zero rule of the
// projection, refused world rectangles, the rotations, the grid lattice, the
// axes and the clearing of the drawing area, and the world-limits readout.
#include "view/view_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "tests/view/view_fixture.h"

namespace molvex {
namespace {

using testing::view_iso_code;
using testing::view_yx_code;
using testing::view_yz_code;
using testing::view_zx_code;

class ViewStateTest : public testing::ViewFixture {
protected:
    DrawTrace::Marker pixel_of(Point3 p) {
        trace.markers.clear();
        draw_point_marker(app, 0, p);
        return trace.markers.back();
    }
};

TEST_F(ViewStateTest, NewResetsSettingsAndCentresTheWorldOrigin) {
    app.view.grid_flag = 1;
    app.view.entered_count = 3;
    app.view.snap_flag = 1;
    app.view.grid_count = 7;
    app.view.world_xmax = 9;
    set_world_window(app.view, 0, -5, -5, 5, 5);
    reset_view_for_new(app);

    const ViewState& view = app.view;
    EXPECT_EQ(view.view_code, 0);
    EXPECT_EQ(view.snap_flag, 0);
    EXPECT_EQ(view.grid_count, 20);
    EXPECT_EQ(view.zoom_factor, 2);
    EXPECT_FLOAT_EQ(view.pan_step, 0.5f);
    EXPECT_EQ(std::tie(view.world_xmin, view.world_ymin, view.world_xmax, view.world_ymax),
              std::make_tuple(-1.0f, -1.0f, 1.0f, 1.0f));
    const ViewWindow& window = view.windows[0];
    EXPECT_EQ(std::tie(window.xmin, window.ymin, window.xmax, window.ymax),
              std::make_tuple(-1.0f, -1.0f, 1.0f, 1.0f));
    EXPECT_EQ(std::tie(window.vx1, window.vy1), std::make_tuple(int16_t{476}, int16_t{461}));
    EXPECT_EQ(view.grid_flag, 1) << "New keeps the grid toggle";
    EXPECT_EQ(view.entered_count, 3) << "New keeps the entered points";

    const DrawTrace::Marker origin = pixel_of({0, 0, 0});
    EXPECT_EQ(origin.x, 238);
    EXPECT_EQ(origin.y, 231);
    // The drawing that follows New works on the whole screen.
    const ViewportSettings viewport = app.io.gfx.getviewsettings();
    EXPECT_EQ(std::tie(viewport.left, viewport.top, viewport.right, viewport.bottom),
              std::make_tuple(0, 0, 639, 479));
}

TEST_F(ViewStateTest, EachViewMapsWorldPointsToItsPixels) {
    struct Case {
        int view;
        Point3 point;
        int x, y;
    };
    const Case cases[] = {
        {view_yx_code, {1, 1, 0}, 476, 0},
        {view_yx_code, {-1, -1, 0}, 0, 461},
        {view_yx_code, {0, 0, 5}, 238, 231},  // YX looks along z
        {view_yz_code, {7, 1, 1}, 476, 0},    // YZ shows z across, y up, ignores x
        {view_yz_code, {-7, 1, 1}, 476, 0},
        {view_yz_code, {3, -1, -1}, 0, 461},
        {view_zx_code, {1, 9, 1}, 476, 0},    // ZX shows x across, z up, ignores y
        {view_zx_code, {1, -9, 1}, 476, 0},
        {view_zx_code, {-1, 4, -1}, 0, 461},
        // Iso: u = cos 0.4·x + sin 0.4·z, v = −sin² 0.4·x + cos 0.4·y + sin 0.4·cos 0.4·z.
        {view_iso_code, {1, 0, 0}, 457, 265},
        {view_iso_code, {0, 0, 1}, 331, 148},
        {view_iso_code, {0, 1, 0}, 238, 18},
    };
    for (const Case& c : cases) {
        use_view(c.view);
        const DrawTrace::Marker pixel = pixel_of(c.point);
        EXPECT_EQ(std::make_pair(pixel.x, pixel.y), std::make_pair(c.x, c.y))
            << "view " << c.view << " point (" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")";
    }
}

TEST_F(ViewStateTest, ProjectionZeroesOnlyTinyCoordinates) {
    EXPECT_EQ(static_cast<float>(deg_to_rad(90)), 1.5707964f);

    use_view(view_yx_code);
    const Point3 near_axis = project_point(app.view, 0, {0.0001f, 2, 3});
    EXPECT_EQ(near_axis.x, 0.0f);
    EXPECT_EQ(near_axis.y, 2.0f);

    // The float right angle leaves a cosine of about −4.4e−8: its cross term
    // vanishes for ordinary coordinates and shows for very large ones.
    use_view(view_yz_code);
    EXPECT_EQ(project_point(app.view, 0, {1000, 0, 0}).x, 0.0f);
    const float far_cross_term = project_point(app.view, 0, {100000, 0, 0}).x;
    EXPECT_NE(far_cross_term, 0.0f);
    EXPECT_NEAR(far_cross_term, -0.0044f, 0.0001f);
}

TEST_F(ViewStateTest, FarAwayPointsSaturateInsteadOfOverflowing) {
    use_view(view_yx_code);
    const DrawTrace::Marker far = pixel_of({1e30f, -1e30f, 0});
    EXPECT_EQ(far.x, INT_MAX);
    EXPECT_EQ(far.y, INT_MAX);
    const DrawTrace::Marker other_side = pixel_of({-1e30f, 1e30f, 0});
    EXPECT_EQ(other_side.x, INT_MIN);
    EXPECT_EQ(other_side.y, INT_MIN);
    // A segment between them only crosses the drawing area.
    draw_line_3d(app, 0, {1e30f, 1e30f, 0}, {-1e30f, -1e30f, 0});
}

TEST_F(ViewStateTest, NarrowWorldRectanglesAreRefused) {
    struct Case {
        float xmin, ymin, xmax, ymax;
        int taken;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {-1, -1, -0.9996f, 1, 0},  // 0.0004 across
        {-1, 2, 1, 2.0004f, 0},    // 0.0004 down
        {-1, -1, -0.9994f, 1, 1},  // 0.0006 across
        {5, -1, -5, 1, 1},         // mirrored is accepted
        {-INFINITY, -1, 1, 1, 0},  // overflowed by zooming out
        {-1, -1, 1, NAN, 0},
    };
    for (const Case& c : cases) {
        set_world_window(app.view, 0, -3, -3, 3, 3);
        EXPECT_EQ(set_world_window(app.view, 0, c.xmin, c.ymin, c.xmax, c.ymax), c.taken)
            << c.xmin << " " << c.ymin << " " << c.xmax << " " << c.ymax;
        const ViewWindow& window = app.view.windows[0];
        const float expected_xmin = c.taken ? c.xmin : -3.0f;
        const float expected_ymax = c.taken ? c.ymax : 3.0f;
        EXPECT_EQ(window.xmin, expected_xmin);
        EXPECT_EQ(window.ymax, expected_ymax);
    }
}

TEST_F(ViewStateTest, RotationsAreRightHanded) {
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

using SegmentSet = std::set<std::tuple<int, int, int, int>>;

SegmentSet segment_set(const DrawTrace& trace) {
    SegmentSet segments;
    for (const auto& s : trace.segments) segments.insert({s.x1, s.y1, s.x2, s.y2});
    return segments;
}

TEST_F(ViewStateTest, GridLiesInThePlaneThatEachViewShows) {
    app.view.grid_count = 4;
    // Lattice lines at −1, −0.5, 0, 0.5, 1 each way.
    SegmentSet expected;
    for (int x : {0, 119, 238, 357, 476}) expected.insert({x, 0, x, 461});
    for (int y : {461, 346, 231, 115, 0}) expected.insert({0, y, 476, y});

    for (int code : {view_yx_code, view_yz_code, view_zx_code}) {
        use_view(code);
        update_snap_grid(app.view);
        trace.segments.clear();
        draw_grid(app, 0, app.view.snap_grid);
        EXPECT_EQ(segment_set(trace), expected) << "view " << code;
        EXPECT_EQ(trace.segments.size(), 10u);
    }

    SnapGrid lower_case = app.view.snap_grid;
    lower_case.axis_letter = 'y';
    trace.segments.clear();
    draw_grid(app, 0, lower_case);
    EXPECT_EQ(segment_set(trace), expected);

    SnapGrid unknown = app.view.snap_grid;
    unknown.axis_letter = 'Q';
    trace.segments.clear();
    draw_grid(app, 0, unknown);
    EXPECT_TRUE(trace.segments.empty());
}

TEST_F(ViewStateTest, SnapGridFollowsWindowAndView) {
    app.view.grid_count = 10;
    set_world_window(app.view, 0, 2, -4, 6, 1);
    struct Case {
        int view;
        char letter;
    };
    for (const Case& c : {Case{0, 'Z'}, Case{1, 'Z'}, Case{2, 'X'}, Case{3, 'Y'}, Case{7, 'Y'}}) {
        app.view.view_code = static_cast<int16_t>(c.view);
        update_snap_grid(app.view);
        EXPECT_EQ(app.view.snap_grid.axis_letter, c.letter) << "view code " << c.view;
    }
    const SnapGrid& grid = app.view.snap_grid;
    EXPECT_EQ(grid.u_origin, 2.0f);
    EXPECT_EQ(grid.v_origin, -4.0f);
    // |min| + |max|: a window wholly right of 0 gets the coarser lattice.
    EXPECT_FLOAT_EQ(grid.u_step, 0.8f);
    EXPECT_FLOAT_EQ(grid.v_step, 0.5f);
    EXPECT_EQ(grid.u_count, 10);
}

TEST_F(ViewStateTest, AxesScaleWithTheRightEdgeOfTheWindow) {
    use_view(view_yx_code);
    struct Case {
        float xmax;
        float length;
    };
    for (const Case& c : {Case{1, 0.7f}, Case{10, 7.0f}}) {
        set_world_window(app.view, 0, -c.xmax, -c.xmax, c.xmax, c.xmax);
        trace.segments.clear();
        draw_axes(app, 0);
        ASSERT_EQ(trace.segments.size(), 3u);
        float u = 0, v = 0;
        const auto& x_axis = trace.segments[0];
        screen_to_world(app.view, x_axis.x2, x_axis.y2, u, v);
        const float pixel_width = 2 * c.xmax / 476;
        EXPECT_NEAR(u, c.length, pixel_width) << "xmax " << c.xmax;
        const auto& y_axis = trace.segments[1];
        screen_to_world(app.view, y_axis.x2, y_axis.y2, u, v);
        EXPECT_NEAR(v, c.length, pixel_width) << "xmax " << c.xmax;
        EXPECT_EQ(app.io.gfx.getcolor(), white);
    }
}

TEST_F(ViewStateTest, ClearingLeavesOnlyTheAxesInTheDrawingArea) {
    use_view(view_yx_code);
    Graphics& gfx = app.io.gfx;
    gfx.setfillstyle(solid_fill, yellow);
    gfx.bar(0, 0, 639, 479);
    const int level_before = app.io.cursor_level;

    clear_drawing_area(app);

    // Outside the drawing area nothing changed.
    const std::pair<int, int> outside[] = {{1, 17}, {2, 16}, {479, 200}, {200, 479}, {600, 300}};
    for (auto [x, y] : outside)
        EXPECT_EQ(gfx.pixel(x, y), yellow) << x << "," << y;
    // Inside: red x axis to the right of the origin along row 231, green y
    // axis up column 238, the z axis seen end-on (blue) at the origin.
    EXPECT_EQ(area_pixel(405, 231), red);
    EXPECT_EQ(area_pixel(406, 231), black);
    EXPECT_EQ(area_pixel(238, 69), green);
    EXPECT_EQ(area_pixel(238, 68), black);
    EXPECT_EQ(area_pixel(238, 231), blue);
    for (int y = 0; y <= 461; ++y) {
        for (int x = 0; x <= 476; ++x) {
            if (x == 238 || y == 231) continue;
            ASSERT_EQ(area_pixel(x, y), black) << "local pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(app.io.cursor_level, level_before);
    const ViewportSettings viewport = gfx.getviewsettings();
    EXPECT_EQ(std::tie(viewport.left, viewport.top, viewport.right, viewport.bottom),
              std::make_tuple(0, 0, 639, 479));
}

// The readout box as it should look with the given four lines of text.
Graphics expected_limits_box(const Graphics& like, const std::vector<const char*>& lines) {
    Graphics expected;
    const TextSettings style = like.gettextsettings();
    expected.settextstyle(style.font, style.direction, style.charsize);
    expected.setcolor(black);
    expected.setfillstyle(solid_fill, white);
    expected.bar3d(549, 35, 639, 80, 0, 0);
    const int h = expected.textheight("9");
    for (int k = 0; k < 4; ++k) expected.outtextxy(551, 38 + k * h, lines[static_cast<size_t>(k)]);
    return expected;
}

TEST_F(ViewStateTest, WorldLimitsReadoutShowsTheWindowInOrder) {
    set_normal_text_style(app.io);
    set_world_window(app.view, 0, -10, -5, 10, 2.5f);
    show_world_limits(app);
    const Graphics expected = expected_limits_box(app.io.gfx, {"-10", "-5", "10", "2.5"});
    for (int y = 30; y < 100; ++y)
        for (int x = 540; x < 640; ++x)
            ASSERT_EQ(app.io.gfx.pixel(x, y), expected.pixel(x, y)) << "screen pixel " << x << "," << y;
}

}  // namespace
}  // namespace molvex
