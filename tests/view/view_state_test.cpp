// Tests of the view state and the viewing library: where world points land
// in local pixels of the drawing area in each view, the zero rule of the
// projection, refused world rectangles, the rotations, the grid lattice, the
// axes and the clearing of the drawing area, the world-limits readout, and
// segments between mapped pixels against the drawing layer's lines.
#include "view/view_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"

namespace molvex::view_state_test {
namespace {

class ViewStateTest : public testing::SessionTest {
protected:
    DrawTrace::Marker pixel_of(Point3 p) {
        trace.markers.clear();
        draw_point_marker(app.view, app.io.gfx, p);
        return trace.markers.back();
    }
};

TEST_F(ViewStateTest, NewResetsSettingsAndCentresTheWorldOrigin) {
    app.view.grid_flag = 1;
    app.view.entered_count = 3;
    app.view.snap_flag = 1;
    app.view.grid_count = 7;
    app.view.requested.xmax = 9;
    ASSERT_TRUE(set_world_window(app.view, {-5, -5, 5, 5}));
    reset_view_for_new(app.view, app.io);

    const ViewState& view = app.view;
    EXPECT_EQ(view.view_code, ViewCode::iso);
    EXPECT_EQ(view.snap_flag, 0);
    EXPECT_EQ(view.grid_count, 20);
    EXPECT_EQ(view.zoom_factor, 2);
    EXPECT_FLOAT_EQ(view.pan_step, 0.5f);
    EXPECT_EQ(view.requested, (WorldRect{-1, -1, 1, 1}));
    const ViewWindow& window = view.windows[0];
    EXPECT_EQ(window.world, (WorldRect{-1, -1, 1, 1}));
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
        ViewCode view;
        Point3 point;
        int x, y;
    };
    const Case cases[] = {
        {ViewCode::yx, {1, 1, 0}, 476, 0},
        {ViewCode::yx, {-1, -1, 0}, 0, 461},
        {ViewCode::yx, {0, 0, 5}, 238, 231},  // YX looks along z
        {ViewCode::yz, {7, 1, 1}, 476, 0},    // YZ shows z across, y up, ignores x
        {ViewCode::yz, {-7, 1, 1}, 476, 0},
        {ViewCode::yz, {3, -1, -1}, 0, 461},
        {ViewCode::zx, {1, 9, 1}, 476, 0},  // ZX shows x across, z up, ignores y
        {ViewCode::zx, {1, -9, 1}, 476, 0},
        {ViewCode::zx, {-1, 4, -1}, 0, 461},
        // Iso: u = cos 0.4·x + sin 0.4·z, v = −sin² 0.4·x + cos 0.4·y + sin 0.4·cos 0.4·z.
        {ViewCode::iso, {1, 0, 0}, 457, 265},
        {ViewCode::iso, {0, 0, 1}, 331, 148},
        {ViewCode::iso, {0, 1, 0}, 238, 18},
    };
    for (const Case& c : cases) {
        use_view(c.view);
        const DrawTrace::Marker pixel = pixel_of(c.point);
        EXPECT_EQ(std::make_pair(pixel.x, pixel.y), std::make_pair(c.x, c.y))
            << "view " << static_cast<int>(c.view) << " point (" << c.point.x << ", " << c.point.y << ", "
            << c.point.z << ")";
    }
}

TEST_F(ViewStateTest, ProjectionZeroesOnlyTinyCoordinates) {
    EXPECT_EQ(static_cast<float>(deg_to_rad(90)), 1.5707964f);

    use_view(ViewCode::yx);
    const Point3 near_axis = project_point(app.view, {0.0001f, 2, 3});
    EXPECT_EQ(near_axis.x, 0.0f);
    EXPECT_EQ(near_axis.y, 2.0f);

    // The float right angle leaves a cosine of about −4.4e−8: its cross term
    // vanishes for ordinary coordinates and shows for very large ones.
    use_view(ViewCode::yz);
    EXPECT_EQ(project_point(app.view, {1000, 0, 0}).x, 0.0f);
    const float far_cross_term = project_point(app.view, {100000, 0, 0}).x;
    EXPECT_NE(far_cross_term, 0.0f);
    EXPECT_NEAR(far_cross_term, -0.0044f, 0.0001f);
}

TEST_F(ViewStateTest, FarAwayPointsSaturateInsteadOfOverflowing) {
    use_view(ViewCode::yx);
    const DrawTrace::Marker far = pixel_of({1e30f, -1e30f, 0});
    EXPECT_EQ(far.x, INT_MAX);
    EXPECT_EQ(far.y, INT_MAX);
    const DrawTrace::Marker other_side = pixel_of({-1e30f, 1e30f, 0});
    EXPECT_EQ(other_side.x, INT_MIN);
    EXPECT_EQ(other_side.y, INT_MIN);
    // A segment between them only crosses the drawing area.
    draw_line_3d(app.view, app.io.gfx, {1e30f, 1e30f, 0}, {-1e30f, -1e30f, 0});
}

// Points right on the edges between pixels, and their float neighbours, in
// world windows of awkward sizes: each lands on the pixel of the plain
// definition, the mapping worked out in extended precision and cut toward
// zero.
TEST_F(ViewStateTest, PointsOnTheEdgesBetweenPixelsLandWhereThePlainMappingPutsThem) {
    use_view(ViewCode::yx);
    const float windows[][4] = {{-1, -1, 1, 1},
                                {-3, -2.5f, 3.7f, 2.5f},
                                {0.1f, 0.3f, 0.7f, 0.9f},
                                {-1e6f, -1e6f, 1e-3f, 1e6f},
                                {-0.001f, -0.002f, 0.0013f, 0.001f},
                                {-123.456f, -7.1f, 9876.5f, 17.3f}};
    for (const auto& w : windows) {
        ASSERT_TRUE(set_world_window(app.view, {w[0], w[1], w[2], w[3]}));
        const ViewWindow& window = app.view.windows[0];
        const WorldRect& world = window.world;
        auto plain = [](int low, int high, float edge, float far_edge, float coordinate) {
            const long double exact = static_cast<long double>(high - low) *
                                          (static_cast<long double>(edge) - coordinate) /
                                          (static_cast<long double>(edge) - far_edge) +
                                      low + 0.5L;
            return static_cast<long long>(std::trunc(exact));
        };
        int checked = 0;
        for (int k = -600; k <= 1100; ++k) {
            // Where the unrounded pixel is k exactly, across and down.
            const float across = static_cast<float>(
                world.xmin + (k - 0.5L - window.vx0) * (world.xmax - world.xmin) / (window.vx1 - window.vx0));
            const float down = static_cast<float>(world.ymax + (k - 0.5L - window.vy0) * (world.ymin - world.ymax) /
                                                                   (window.vy1 - window.vy0));
            for (int step = -2; step <= 2; ++step) {
                float x = across, y = down;
                for (int n = 0; n < std::abs(step); ++n) {
                    x = std::nextafter(x, step < 0 ? -INFINITY : INFINITY);
                    y = std::nextafter(y, step < 0 ? -INFINITY : INFINITY);
                }
                if (std::fabs(x) < zero_threshold || std::fabs(y) < zero_threshold) continue;
                const LocalPixel pixel = point_to_pixel(app.view, {x, y, 0});
                ASSERT_EQ(pixel.x, plain(window.vx0, window.vx1, world.xmin, world.xmax, x))
                    << "x " << x << " in window " << w[0] << ".." << w[2];
                ASSERT_EQ(pixel.y, plain(window.vy0, window.vy1, world.ymax, world.ymin, y))
                    << "y " << y << " in window " << w[1] << ".." << w[3];
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// The mapper of many points gives each the pixel of point_to_pixel: in
// views at odd angles and in windows of odd sizes, for points anywhere, on a
// fine lattice (turned coordinates on or next to a float), on the edges
// between pixels, far outside the window and no number at all.
TEST_F(ViewStateTest, AMapperOfManyPointsPutsEachOnThePixelOfPointToPixel) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> angle(-3.2f, 3.2f), coordinate(-60, 60), edge(-5, 5);
    for (int view = 0; view < 60; ++view) {
        if (view % 3 == 0) use_view(static_cast<ViewCode>(view / 3 % 4));
        else set_view_angles(app.view, angle(random), angle(random), angle(random));
        const float left = edge(random), bottom = edge(random);
        if (view % 2) {
            const float right = left + 0.1f + std::fabs(edge(random)), top = bottom + 0.1f + std::fabs(edge(random));
            ASSERT_TRUE(set_world_window(app.view, {left, bottom, right, top}));
        }
        const ViewWindow& window = app.view.windows[0];
        const WorldRect& world = window.world;
        const PixelMapper to_pixel(app.view);
        std::vector<Point3> points = {{1e30f, -1e30f, 0}, {NAN, 0, 0}, {0, INFINITY, 1}, {-0.0f, 0, -0.0f}};
        for (int n = 0; n < 4000; ++n) {
            Point3 p{coordinate(random), coordinate(random), coordinate(random)};
            if (n % 2) p = {std::round(p.x * 64) / 64, std::round(p.y * 64) / 64, std::round(p.z * 64) / 64};
            points.push_back(p);
        }
        for (int k = -20; k <= 500; ++k) {
            const float across = static_cast<float>(
                world.xmin + (k - 0.5L - window.vx0) * (world.xmax - world.xmin) / (window.vx1 - window.vx0));
            for (const float x : {std::nextafter(across, -INFINITY), across, std::nextafter(across, INFINITY)})
                points.push_back({x, x, 0});
        }
        for (const Point3& p : points) {
            const LocalPixel mapped = to_pixel(p), plain = point_to_pixel(app.view, p);
            ASSERT_EQ(std::make_pair(mapped.x, mapped.y), std::make_pair(plain.x, plain.y))
                << p.x << " " << p.y << " " << p.z << " in view " << view;
        }
    }
}

TEST_F(ViewStateTest, NarrowWorldRectanglesAreRefused) {
    struct Case {
        float xmin, ymin, xmax, ymax;
        int taken;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},          {-1, -1, -0.9996f, 1, 0},  // 0.0004 across
        {-1, 2, 1, 2.0004f, 0},                              // 0.0004 down
        {-1, -1, -0.9994f, 1, 1},                            // 0.0006 across
        {5, -1, -5, 1, 1},                                   // mirrored is accepted
        {-INFINITY, -1, 1, 1, 0},                            // overflowed by zooming out
        {-1, -1, 1, NAN, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(set_world_window(app.view, {-3, -3, 3, 3}));
        EXPECT_EQ(set_world_window(app.view, {c.xmin, c.ymin, c.xmax, c.ymax}), c.taken)
            << c.xmin << " " << c.ymin << " " << c.xmax << " " << c.ymax;
        const WorldRect& window = app.view.windows[0].world;
        const float expected_xmin = c.taken ? c.xmin : -3.0f;
        const float expected_ymax = c.taken ? c.ymax : 3.0f;
        EXPECT_EQ(window.xmin, expected_xmin);
        EXPECT_EQ(window.ymax, expected_ymax);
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

    for (ViewCode code : {ViewCode::yx, ViewCode::yz, ViewCode::zx}) {
        use_view(code);
        update_snap_grid(app.view);
        trace.segments.clear();
        draw_grid(app.view, app.io.gfx, app.view.snap_grid);
        EXPECT_EQ(segment_set(trace), expected) << "view " << static_cast<int>(code);
        EXPECT_EQ(trace.segments.size(), 10u);
    }

    SnapGrid lower_case = app.view.snap_grid;
    lower_case.axis_letter = 'y';
    trace.segments.clear();
    draw_grid(app.view, app.io.gfx, lower_case);
    EXPECT_EQ(segment_set(trace), expected);

    SnapGrid unknown = app.view.snap_grid;
    unknown.axis_letter = 'Q';
    trace.segments.clear();
    draw_grid(app.view, app.io.gfx, unknown);
    EXPECT_TRUE(trace.segments.empty());
}

TEST_F(ViewStateTest, SnapGridFollowsWindowAndView) {
    app.view.grid_count = 10;
    ASSERT_TRUE(set_world_window(app.view, {2, -4, 6, 1}));
    struct Case {
        int view;
        char letter;
    };
    // A code outside the four views leaves the letter as it was.
    for (const Case& c : {Case{0, 'Z'}, Case{1, 'Z'}, Case{2, 'X'}, Case{3, 'Y'}, Case{7, 'Y'}}) {
        app.view.view_code = static_cast<ViewCode>(c.view);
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

// The two magnitudes are added in extended precision and the step rounded
// to a float once: 1.3 + 2.9 added as floats would lose the last bit and
// give a step of 0.20999999 instead of 0.21000001.
TEST_F(ViewStateTest, SnapGridStepIsRoundedOnlyOnce) {
    app.view.grid_count = 20;
    struct Case {
        float min, max;
        float step;
    };
    for (const Case& c : {Case{-1.3f, 2.9f, 0.21000001f}, Case{-0.1f, 3.15f, 0.16250001f}, Case{-1, 1, 0.1f}}) {
        ASSERT_TRUE(set_world_window(app.view, {c.min, c.min, c.max, c.max}));
        update_snap_grid(app.view);
        EXPECT_EQ(app.view.snap_grid.u_step, c.step) << c.min << " to " << c.max;
        EXPECT_EQ(app.view.snap_grid.v_step, c.step) << c.min << " to " << c.max;
    }
}

TEST_F(ViewStateTest, AxesScaleWithTheRightEdgeOfTheWindow) {
    use_view(ViewCode::yx);
    struct Case {
        float xmax;
        float length;
    };
    for (const Case& c : {Case{1, 0.7f}, Case{10, 7.0f}}) {
        ASSERT_TRUE(set_world_window(app.view, {-c.xmax, -c.xmax, c.xmax, c.xmax}));
        trace.segments.clear();
        draw_axes(app.view, app.io.gfx);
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
    use_view(ViewCode::yx);
    Graphics& gfx = app.io.gfx;
    gfx.setfillstyle(solid_fill, yellow);
    gfx.bar(0, 0, 639, 479);
    const int level_before = app.io.cursor_level;

    clear_drawing_area(app.io, app.view);

    // Outside the drawing area nothing changed.
    const std::pair<int, int> outside[] = {{1, 17}, {2, 16}, {479, 200}, {200, 479}, {600, 300}};
    for (auto [x, y] : outside) EXPECT_EQ(gfx.pixel(x, y), yellow) << x << "," << y;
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

TEST_F(ViewStateTest, WorldLimitsReadoutShowsTheWindowInOrder) {
    ASSERT_TRUE(set_world_window(app.view, {-10, -5, 10, 2.5f}));
    show_world_limits(app.view, app.io.gfx);
    // Inside the box's black outline, one line of text per limit.
    const Graphics& gfx = app.io.gfx;
    const int h = gfx.textheight("9");
    const char* lines[4] = {"-10", "-5", "10", "2.5"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(testing::shows_text(gfx, world_limits_left + 1, world_limits_text_y + k * h,
                                        world_limits_right - 1, world_limits_text_y + (k + 1) * h - 1, lines[k],
                                        black, white, gfx.gettextsettings()))
            << "line " << k;
    }
}

// Snapping goes to the nearest lattice line on both axes: a pointer just
// short of half a step stays on the line before, one just past it goes on to
// the next. The window is -1..1 across 476 pixels and down 461 rows, the
// lattice 20 cells, so a step is 0.1 world units, 23.8 pixels across and
// 23.05 rows down; the origin lies at pixel 238, row 230.5.
TEST_F(ViewStateTest, SnappingGoesToTheNearestLatticeLineOnBothAxes) {
    use_view(ViewCode::yx);
    app.view.grid_count = 20;
    update_snap_grid(app.view);
    struct Case {
        int x, y;
        float u, v;
    };
    const Case cases[] = {
        {238, 230, 0, 0},                          // the origin
        {238, 231, 0, 0},       {249, 230, 0, 0},  // 11 pixels right: 0.046, short of half a step
        {250, 230, 0.1f, 0},                       // 12 pixels right: 0.0504, past it
        {227, 230, 0, 0},                          // 11 pixels left: -0.046
        {226, 230, -0.1f, 0},                      // 12 pixels left: -0.0504
        {238, 219, 0, 0},                          // 11.5 rows up: short of half a step
        {238, 218, 0, 0.1f},                       // 12.5 rows up
        {238, 242, 0, 0},                          // 11.5 rows down
        {238, 243, 0, -0.1f},                      // 12.5 rows down
        {357, 115, 0.5f, 0.5f},                    // on a line both ways
        {369, 103, 0.6f, 0.6f},                    // past the half step both ways
    };
    for (const Case& c : cases) {
        float u = 0, v = 0;
        screen_to_world_snapped(app.view, app.view.snap_grid, c.x, c.y, u, v);
        EXPECT_NEAR(u, c.u, 1e-5f) << "pixel " << c.x << "," << c.y;
        EXPECT_NEAR(v, c.v, 1e-5f) << "pixel " << c.x << "," << c.y;
    }
}

// A segment between mapped pixels lights what the drawing layer's line
// lights, however short, wherever it lies and whatever the pixels held
// before; the changed rectangles cover every pixel it changed.
TEST_F(ViewStateTest, PixelSegmentsLightWhatTheLineLights) {
    app.view.trace = nullptr;
    Graphics& gfx = app.io.gfx;
    set_drawing_viewport(app.view, gfx);
    // A background of both colours, so that some ends are already lit.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) gfx.putpixel(x, y, (x * 7 + y * 3) % 4 == 0 ? white : black);
    const int last_x = app.view.viewport_right - app.view.viewport_left;
    const LocalPixel starts[] = {{5, 5}, {0, 0}, {last_x, 3}, {-1, 4}, {3, -1}, {INT_MAX, INT_MIN}, {INT_MIN, 2}};
    for (const int colour : {white, black}) {
        for (const LocalPixel from : starts) {
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    const LocalPixel to{
                        static_cast<int>(std::clamp<long long>(1LL * from.x + dx, INT_MIN, INT_MAX)),
                        static_cast<int>(std::clamp<long long>(1LL * from.y + dy, INT_MIN, INT_MAX))};
                    Graphics line = gfx;
                    const Graphics before = gfx;
                    gfx.take_changes();
                    gfx.setcolor(colour);
                    line.setcolor(colour);
                    draw_pixel_segment(app.view, gfx, from, to);
                    line.line(from.x, from.y, to.x, to.y);
                    for (int y = 0; y < screen_height; ++y) {
                        for (int x = 0; x < screen_width; ++x) {
                            ASSERT_EQ(gfx.pixel(x, y), line.pixel(x, y))
                                << "from " << from.x << "," << from.y << " by " << dx << "," << dy << " colour "
                                << colour;
                            if (gfx.pixel(x, y) == before.pixel(x, y)) continue;
                            const ChangedRegion& region = gfx.changes();
                            ASSERT_TRUE(std::any_of(region.begin(), region.end(),
                                                    [&](const ScreenRect& r) {
                                                        return x >= r.left && x <= r.right && y >= r.top &&
                                                               y <= r.bottom;
                                                    }))
                                << "pixel " << x << "," << y << " changed outside the changed rectangles";
                        }
                    }
                }
            }
        }
    }
    full_screen_viewport(app.io);
}

}  // namespace
}  // namespace molvex::view_state_test
