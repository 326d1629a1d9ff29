// Tests of the view commands: the view selections, the toggles of point
// entry, snap and grid, Del Pnts, World, zoom, pan, pan step and grid size.
// Pointer positions are whole-screen pixels. The coordinate readout and
// point entry are tested beside their code, in tests/view/readout_test.cpp.
#include "commands/view/view_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "view/readout.h"
#include "view/wireframes.h"

namespace molvex::view_commands_test {
namespace {

using testing::Session;

// Sessions in the YX view.
class ViewTogglesTest : public testing::SessionTest {
protected:
    // Every test in this fixture starts in the YX view, so the pixel checks below refer to that
    // view's drawing area.
    void SetUp() override { use_view(ViewCode::yx); }
};

// Each flag is forced off first, so the first toggle must turn it on and the second off, whatever
// the session started with.
TEST_F(ViewTogglesTest, TogglesFlipBetweenOffAndOn) {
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

// The session starts with the grid off, so the first toggle draws the lattice and the second
// removes it, leaving that pixel black.
TEST_F(ViewTogglesTest, GridToggleRepaintsWithAndWithoutTheGrid) {
    // The lattice line at u = −0.9 is column 24 of the drawing area.
    toggle_grid(app);
    EXPECT_EQ(area_pixel(24, 100), light_grey);
    toggle_grid(app);
    EXPECT_EQ(area_pixel(24, 100), black);
}

// The two entered points join into a polyline segment; the pixel checked lies between them, where
// that segment would still show if the repaint left it.
TEST_F(ViewTogglesTest, DeletePointsEmptiesTheListAndStopsEntry) {
    app.view.point_entry_flag = true;
    coordinate_readout(app.io, app.view, 100, 100, PointerReadout::enter_point);
    coordinate_readout(app.io, app.view, 200, 100, PointerReadout::enter_point);
    delete_points(app);
    EXPECT_EQ(app.view.entered_count, 0);
    EXPECT_EQ(app.view.point_entry_flag, 0);
    // The repaint leaves no trace of the polyline.
    EXPECT_EQ(area_pixel(150, 83), black);
}

// The trace is cleared before each selection, so the count covers only that command: six segments
// are the three axes drawn once by the clear and once by the redraw. right_angle is π/2 as a
// float, and angle_c stays 0 in every view.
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

// Defaulted equality and the stream operator below let EXPECT_EQ compare four limits at once and
// print them on failure.
struct Limits {
    float xmin, ymin, xmax, ymax;
    bool operator==(const Limits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Limits& l) {
    return out << "(" << l.xmin << ", " << l.ymin << ", " << l.xmax << ", " << l.ymax << ")";
}

Limits window_limits(const App& app) {
    const WorldRect& w = app.view.windows[0].world;
    return {w.xmin, w.ymin, w.xmax, w.ymax};
}

Limits requested_limits(const App& app) {
    const WorldRect& r = app.view.requested;
    return {r.xmin, r.ymin, r.xmax, r.ymax};
}

// The answers are xmin, ymin, xmax, ymax in that order, and each is read as a whole 16-bit number:
// "2.5" gives 2, "1e3" gives 1, "-3-" gives -3, and 70000 wraps to 70000 − 65536 = 4464. Empty
// answers read as 0. A mirrored rectangle is taken. An all-zero one is still recorded as
// requested, but it rings the bell and the window keeps its starting -1..1.
TEST(ViewCommandsTest, WorldTakesWholeNumbersAndRefusesAnEmptyRectangle) {
    struct Case {
        const char* script;
        Limits window, requested;
        int bells;  // a refused rectangle rings the bell
    };
    const Case cases[] = {
        {"answer -10\nanswer -5\nanswer 10\nanswer 5\n", {-10, -5, 10, 5}, {-10, -5, 10, 5}, 0},
        {"answer 2.5\nanswer 1e3\nanswer 70000\nanswer -3-\n", {2, 1, 4464, -3}, {2, 1, 4464, -3}, 0},
        {"answer 5\nanswer -1\nanswer -5\nanswer 1\n", {5, -1, -5, 1}, {5, -1, -5, 1}, 0},  // mirrored
        {"answer 0\nanswer 0\nanswer 0\nanswer 0\n", {-1, -1, 1, 1}, {0, 0, 0, 0}, 1},
        {"answer\nanswer\nanswer 3\nanswer 3\n", {0, 0, 3, 3}, {0, 0, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        Session session(c.script);
        ask_world_limits(session.app);
        EXPECT_EQ(window_limits(session.app), c.window) << c.script;
        EXPECT_EQ(requested_limits(session.app), c.requested) << c.script;
        EXPECT_EQ(session.devices.bells(), c.bells) << c.script;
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
        {"zoom in and out",
         "",
         [](App& a) {
             zoom_in(a);
             zoom_out(a);
         },
         {-1, -1, 1, 1},
         2},
        {"pan right twice",
         "",
         [](App& a) {
             pan_right(a);
             pan_right(a);
         },
         {0, -1, 2, 1},
         2},
        {"pan left and up",
         "",
         [](App& a) {
             pan_left(a);
             pan_up(a);
         },
         {-1.5f, -0.5f, 0.5f, 1.5f},
         2},
        {"pan down", "", [](App& a) { pan_down(a); }, {-1, -1.5f, 1, 0.5f}, 2},
        {"asked, empty answer", "answer\n", [](App& a) { ask_zoom_in(a); }, {-0.5f, -0.5f, 0.5f, 0.5f}, 2},
        {"asked, factor 0", "answer 0\n", [](App& a) { ask_zoom_in(a); }, {-1, -1, 1, 1}, 2},
        {"asked out by 4", "answer 4\n", [](App& a) { ask_zoom_out(a); }, {-4, -4, 4, 4}, 4},
        // 1.5 zooms once and leaves the buttons a factor of 1.
        {"asked 1.5, then button",
         "answer 1.5\n",
         [](App& a) {
             ask_zoom_out(a);
             zoom_out(a);
         },
         {-1.5f, -1.5f, 1.5f, 1.5f},
         1},
        // 0.5 zooms the other way and leaves a factor of 0, with which the buttons do nothing.
        {"asked 0.5, then button",
         "answer 0.5\n",
         [](App& a) {
             ask_zoom_in(a);
             zoom_in(a);
         },
         {-2, -2, 2, 2},
         0},
        {"negative factor flips", "answer -1\n", [](App& a) { ask_zoom_in(a); }, {1, 1, -1, -1}, -1},
    };
    for (const Case& c : cases) {
        Session session(c.script);
        c.run(session.app);
        EXPECT_EQ(window_limits(session.app), c.window) << c.name;
        EXPECT_EQ(session.app.view.zoom_factor, c.zoom_factor) << c.name;
    }
}

// After zoom_in, xmin is -0.5; the text is looked for as black on white inside the readout box,
// one pixel in from each side, one text line high.
TEST(ViewCommandsTest, ZoomShowsTheNewLimitsBesideTheDrawingArea) {
    Session session;
    zoom_in(session.app);
    // The first line of the readout, xmin, reads -0.5 now.
    const Graphics& gfx = session.app.io.gfx;
    EXPECT_TRUE(testing::shows_text(gfx, world_limits_left + 1, world_limits_text_y, world_limits_right - 1,
                                    world_limits_text_y + gfx.textheight("9") - 1, "-0.5", black, white,
                                    gfx.gettextsettings()));
}

// Each answer runs in fresh sessions for pan step and grid size, so a refusal shows as the default
// kept: 0.5 and 20. The empty answer, "0", "-1" and "0.0004" are refused by both. "1" is a valid
// pan step but not a grid size. "1.5" passes the grid check, which needs more than 1, and is then
// cut to 1; "2.9" becomes 2, and 99999 is capped at 32767 for the grid.
TEST(ViewCommandsTest, PanStepAndGridSizeTakeOnlyValidAnswers) {
    struct Case {
        const char* answer;
        float pan_step;
        int16_t grid_count;
    };
    const Case cases[] = {
        {"", 0.5f, 20},   {"0", 0.5f, 20},      {"-1", 0.5f, 20},
        {"1", 1.0f, 20},   // a grid must have more than one cell
        {"1.5", 1.5f, 1},  // taken, then cut to a whole number
        {"2.9", 2.9f, 2}, {"0.0004", 0.5f, 20}, {"99999", 99999, 32767},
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
}  // namespace molvex::view_commands_test
