// Tests of the view commands, the coordinate readout and point entry. The
// pointer positions are whole-screen pixels; the readout is checked by what
// its two boxes read, the entered points in world coordinates.
#include "commands/view/view_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "view/readout.h"
#include "view/wireframes.h"

namespace molvex {
namespace {

using testing::Session;

constexpr int horizontal_top = readout_horizontal_top, vertical_top = readout_vertical_top;
constexpr int box_left = readout_left, box_right = readout_right, box_height = 15;

// Whether the readout box at the given top is white and reads the text.
::testing::AssertionResult box_shows(const Graphics& screen, int top, const std::string& text) {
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
    const Case cases[] = {
        {238, 17, "0", "1"},
        {478, 17, "1.0084", "1"},  // the top right corner of the drawing area
        {2, 478, "-0.991597", "-1"},
    };
    for (const Case& c : cases) {
        coordinate_readout(app.io, app.view, c.x, c.y, PointerReadout::show);
        EXPECT_TRUE(box_shows(app.io.gfx, horizontal_top, c.horizontal)) << c.x << "," << c.y;
        EXPECT_TRUE(box_shows(app.io.gfx, vertical_top, c.vertical)) << c.x << "," << c.y;
    }
    EXPECT_EQ(app.view.entered_count, 0) << "flag 0 only shows the position";
}

TEST_F(ReadoutTest, SnappedReadoutShowsOnlyLatticeValues) {
    app.view.snap_flag = 1;
    std::vector<std::string> lattice;
    for (int k = -10; k <= 10; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", k / 10.0);
        lattice.push_back(text);
    }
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
    const Case cases[] = {
        {ViewCode::iso, {u, v, 0}},
        {ViewCode::yx, {u, v, 0}},
        {ViewCode::yz, {0, v, u}},
        {ViewCode::zx, {u, 0, v}},
    };
    for (const Case& c : cases) {
        use_view(c.view);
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
    EXPECT_EQ(app.io.cursor_level, 0);

    for (int i = 2; i < max_entered_points; ++i) coordinate_readout(app.io, app.view, 100 + i, 300, PointerReadout::enter_point);
    ASSERT_EQ(app.view.entered_count, 51);

    trace = {};
    const Point3 last = app.view.entered_points[50];
    app.io.gfx.setfillstyle(solid_fill, black);
    app.io.gfx.bar(box_left, horizontal_top, box_right, vertical_top + box_height);
    coordinate_readout(app.io, app.view, 400, 400, PointerReadout::enter_point);
    EXPECT_EQ(app.view.entered_count, 51);
    EXPECT_TRUE(trace.markers.empty());
    EXPECT_TRUE(trace.segments.empty());
    EXPECT_EQ(app.view.entered_points[50].x, last.x);
    EXPECT_EQ(app.io.gfx.pixel(box_left + 1, horizontal_top + 1), white) << "the readout still shows";
}

TEST_F(ReadoutTest, TogglesFlipBetweenOffAndOn) {
    struct Case {
        void (*toggle)(App&);
        bool ViewState::*flag;
    };
    const Case cases[] = {{toggle_point_entry, &ViewState::point_entry_flag},
                          {toggle_snap, &ViewState::snap_flag},
                          {toggle_grid, &ViewState::grid_flag}};
    for (const Case& c : cases) {
        app.view.*c.flag = false;
        c.toggle(app);
        EXPECT_TRUE(app.view.*c.flag);
        c.toggle(app);
        EXPECT_FALSE(app.view.*c.flag);
    }
}

TEST_F(ReadoutTest, GridToggleRepaintsWithAndWithoutTheGrid) {
    // The lattice line at u = −0.9 is column 24 of the drawing area.
    toggle_grid(app);
    EXPECT_EQ(area_pixel(24, 100), light_grey);
    toggle_grid(app);
    EXPECT_EQ(area_pixel(24, 100), black);
}

TEST_F(ReadoutTest, DeletePointsEmptiesTheListAndStopsEntry) {
    app.view.point_entry_flag = 1;
    coordinate_readout(app.io, app.view, 100, 100, PointerReadout::enter_point);
    coordinate_readout(app.io, app.view, 200, 100, PointerReadout::enter_point);
    delete_points(app);
    EXPECT_EQ(app.view.entered_count, 0);
    EXPECT_EQ(app.view.point_entry_flag, 0);
    // The repaint leaves no trace of the polyline.
    EXPECT_EQ(area_pixel(150, 83), black);
}

TEST(ViewSelectionTest, EachSelectionSetsCodeAnglesAndRepaints) {
    struct Case {
        void (*select)(App&);
        ViewCode code;
        float a, b;
    };
    const float right_angle = 1.5707964f;
    const Case cases[] = {{view_yx, ViewCode::yx, 0, 0},
                          {view_yz, ViewCode::yz, 0, right_angle},
                          {view_zx, ViewCode::zx, right_angle, 0},
                          {view_iso, ViewCode::iso, 0.4f, 0.4f}};
    Session session;
    for (const Case& c : cases) {
        session.trace = {};
        c.select(session.app);
        EXPECT_EQ(session.app.view.view_code, c.code);
        const ViewWindow& window = session.app.view.windows[0];
        EXPECT_EQ(std::tie(window.angle_a, window.angle_b, window.angle_c), std::make_tuple(c.a, c.b, 0.0f));
        // Clear and redraw both draw the three axes.
        EXPECT_EQ(session.trace.segments.size(), 6u) << "view " << static_cast<int>(c.code);
    }
}

struct Limits {
    float xmin, ymin, xmax, ymax;
    bool operator==(const Limits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Limits& l) {
    return out << "(" << l.xmin << ", " << l.ymin << ", " << l.xmax << ", " << l.ymax << ")";
}

Limits window_limits(const App& app) {
    const ViewWindow& w = app.view.windows[0];
    return {w.xmin, w.ymin, w.xmax, w.ymax};
}

Limits requested_limits(const App& app) {
    const ViewState& v = app.view;
    return {v.world_xmin, v.world_ymin, v.world_xmax, v.world_ymax};
}

TEST(ViewCommandsTest, WorldTakesWholeNumbersAndRefusesAnEmptyRectangle) {
    struct Case {
        const char* script;
        Limits window, requested;
    };
    const Case cases[] = {
        {"answer -10\nanswer -5\nanswer 10\nanswer 5\n", {-10, -5, 10, 5}, {-10, -5, 10, 5}},
        {"answer 2.5\nanswer 1e3\nanswer 70000\nanswer -3-\n", {2, 1, 4464, -3}, {2, 1, 4464, -3}},
        {"answer 5\nanswer -1\nanswer -5\nanswer 1\n", {5, -1, -5, 1}, {5, -1, -5, 1}},  // mirrored
        {"answer 0\nanswer 0\nanswer 0\nanswer 0\n", {-1, -1, 1, 1}, {0, 0, 0, 0}},
        {"answer\nanswer\nanswer 3\nanswer 3\n", {0, 0, 3, 3}, {0, 0, 3, 3}},
    };
    for (const Case& c : cases) {
        Session session(c.script);
        ask_world_limits(session.app);
        EXPECT_EQ(window_limits(session.app), c.window) << c.script;
        EXPECT_EQ(requested_limits(session.app), c.requested) << c.script;
    }
}

TEST(ViewCommandsTest, ZoomAndPanMoveTheRequestedLimits) {
    struct Case {
        const char* name;
        const char* script;
        void (*run)(App&);
        Limits window;
        int16_t zoom_factor;
    };
    const Case cases[] = {
        {"zoom in", "", [](App& a) { zoom_in(a); }, {-0.5f, -0.5f, 0.5f, 0.5f}, 2},
        {"zoom in and out", "", [](App& a) { zoom_in(a); zoom_out(a); }, {-1, -1, 1, 1}, 2},
        {"pan right twice", "", [](App& a) { pan_right(a); pan_right(a); }, {0, -1, 2, 1}, 2},
        {"pan left and up", "", [](App& a) { pan_left(a); pan_up(a); }, {-1.5f, -0.5f, 0.5f, 1.5f}, 2},
        {"pan down", "", [](App& a) { pan_down(a); }, {-1, -1.5f, 1, 0.5f}, 2},
        {"asked, empty answer", "answer\n", [](App& a) { ask_zoom_in(a); }, {-0.5f, -0.5f, 0.5f, 0.5f}, 2},
        {"asked, factor 0", "answer 0\n", [](App& a) { ask_zoom_in(a); }, {-1, -1, 1, 1}, 2},
        {"asked out by 4", "answer 4\n", [](App& a) { ask_zoom_out(a); }, {-4, -4, 4, 4}, 4},
        // 1.5 zooms once and leaves the buttons a factor of 1.
        {"asked 1.5, then button", "answer 1.5\n", [](App& a) { ask_zoom_out(a); zoom_out(a); },
         {-1.5f, -1.5f, 1.5f, 1.5f}, 1},
        // 0.5 zooms the other way and leaves a factor of 0, with which the buttons do nothing.
        {"asked 0.5, then button", "answer 0.5\n", [](App& a) { ask_zoom_in(a); zoom_in(a); },
         {-2, -2, 2, 2}, 0},
        {"negative factor flips", "answer -1\n", [](App& a) { ask_zoom_in(a); }, {1, 1, -1, -1}, -1},
    };
    for (const Case& c : cases) {
        Session session(c.script);
        c.run(session.app);
        EXPECT_EQ(window_limits(session.app), c.window) << c.name;
        EXPECT_EQ(session.app.view.zoom_factor, c.zoom_factor) << c.name;
    }
}

TEST(ViewCommandsTest, ZoomShowsTheNewLimitsBesideTheDrawingArea) {
    Session session;
    zoom_in(session.app);
    // The first line of the readout, xmin, reads -0.5 now.
    const Graphics& gfx = session.app.io.gfx;
    EXPECT_TRUE(testing::shows_text(gfx, world_limits_left + 1, world_limits_text_y, world_limits_right - 1,
                                    world_limits_text_y + gfx.textheight("9") - 1, "-0.5", black, white,
                                    gfx.gettextsettings()));
}

TEST(ViewCommandsTest, PanStepAndGridSizeTakeOnlyValidAnswers) {
    struct Case {
        const char* answer;
        float pan_step;
        int16_t grid_count;
    };
    const Case cases[] = {
        {"", 0.5f, 20},
        {"0", 0.5f, 20},
        {"-1", 0.5f, 20},
        {"1", 1.0f, 20},   // a grid must have more than one cell
        {"1.5", 1.5f, 1},  // taken, then cut to a whole number
        {"2.9", 2.9f, 2},
        {"0.0004", 0.5f, 20},
        {"99999", 99999, 32767},
    };
    for (const Case& c : cases) {
        const std::string script = std::string("answer ") + c.answer + "\n";
        Session pan_session(script);
        ask_pan_step(pan_session.app);
        EXPECT_EQ(pan_session.app.view.pan_step, c.pan_step) << "'" << c.answer << "'";
        Session grid_session(script);
        ask_grid_size(grid_session.app);
        EXPECT_EQ(grid_session.app.view.grid_count, c.grid_count) << "'" << c.answer << "'";
    }
}

}  // namespace
}  // namespace molvex
