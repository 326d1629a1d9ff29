// The mouse's ways about a view, played through the main loop: the wheel
// zooms about the point under the pointer, a drag with the middle button
// pans, Home (or a click on the current view's name) fits the scene and
// Shift+Home the current object; each is one step for undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "commands/view/view_commands.h"
#include "scene/scene_files.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "view/wireframes.h"

namespace molvex::view_mouse_test {
namespace {

using testing::Session;

// A sphere of radius 0.2 at (0.5, 0, 0), then one of radius 3 at
// (20, 10, -5), far outside the start window; the second is current.
const std::string two_spheres = "menu 2 5\nanswer 0.2\nanswer 0.5\nanswer\nanswer\n"
                                "menu 2 5\nanswer 3\nanswer 20\nanswer 10\nanswer -5\n";

// The world point that the local pixel shows.
std::pair<float, float> world_at(const ViewState& view, int x, int y) {
    float u = 0, v = 0;
    screen_to_world(view, x, y, u, v);
    return {u, v};
}

TEST(ViewMouse, TheWheelZoomsAboutThePointUnderThePointer) {
    const struct { int x, y, notches; } cases[] = {{300, 200, 1}, {50, 400, -1}, {470, 30, 3}, {240, 248, -2}};
    for (const auto& c : cases) {
        const std::string turn =
            "wheel " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.notches) + "\n";
        Session s("panel 3\n" + turn + "move 600 300\n");
        s.run();
        const int x = c.x - drawing_left, y = c.y - drawing_top;
        const std::pair<float, float> before = world_at(ViewState{}, x, y);
        const std::pair<float, float> after = world_at(s.app.view, x, y);
        const std::string name = turn;
        EXPECT_NEAR(after.first, before.first, 1e-5) << name;
        EXPECT_NEAR(after.second, before.second, 1e-5) << name;
        const WorldRect limits = s.app.view.requested;
        EXPECT_EQ(limits, s.app.view.windows[0].world) << name;
        const double expected_width = 2 / std::pow(static_cast<double>(wheel_zoom_step), c.notches);
        EXPECT_NEAR(limits.xmax - limits.xmin, expected_width, 1e-5) << name;
        EXPECT_NEAR(limits.ymax - limits.ymin, expected_width, 1e-5) << name;
        EXPECT_EQ(s.app.history.undo_steps.size(), 1u) << name;
    }
}

TEST(ViewMouse, TheWheelOutsideTheDrawingAreaAndTheMiddleButtonThereDoNothing) {
    Session s("wheel 600 300 2\nmdrag 600 300 500 200\nwheel 200 10 1\nmove 600 300\n");
    s.run();
    EXPECT_EQ(s.app.view.requested, WorldRect{});
    EXPECT_EQ(s.app.view.windows[0].world, WorldRect{});
    EXPECT_TRUE(s.app.history.undo_steps.empty());
}

TEST(ViewMouse, AZoomTheWindowRefusesRingsTheBellAndChangesNothing) {
    // Each notch shrinks the window by 1.25: the 36th makes it narrower than
    // the window takes.
    Session s("wheel 240 248 40\nmove 600 300\n");
    s.run();
    EXPECT_EQ(s.devices.bells(), 1);
    EXPECT_EQ(s.app.view.requested, WorldRect{});
    EXPECT_EQ(s.app.view.windows[0].world, WorldRect{});
}

TEST(ViewMouse, AMiddleDragCarriesThePointUnderThePointerAndUndoesInOneStep) {
    Session s("panel 3\nmdrag 100 100 150 80\nmove 600 300\nkey ctrl+z\nkey ctrl+y\nmove 600 301\n");
    s.run();
    const std::pair<float, float> grabbed = world_at(ViewState{}, 100 - drawing_left, 100 - drawing_top);
    const std::pair<float, float> dropped = world_at(s.app.view, 150 - drawing_left, 80 - drawing_top);
    EXPECT_NEAR(dropped.first, grabbed.first, 1e-5);
    EXPECT_NEAR(dropped.second, grabbed.second, 1e-5);
    const WorldRect limits = s.app.view.requested;
    EXPECT_NEAR(limits.xmax - limits.xmin, 2, 1e-5);  // a pan keeps the size
    EXPECT_EQ(limits, s.app.view.windows[0].world);
    // The drag was one step: undone it gives the start window, redone this one.
    EXPECT_EQ(s.app.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.app.history.undo_steps.back().requested, WorldRect{});
}

// The pixel extent of the scene's wireframe as the session's view draws it now.
DrawTrace drawn_extent(Session& s, bool only_current) {
    DrawTrace extent;
    extent.extent_only = true;
    s.app.view.trace = &extent;
    for (const int i : s.app.scene.objects())
        if (!only_current || i == s.app.scene.current)
            draw_record(s.app.io, s.app.view, s.app.scene.record(i), s.app.meshes, s.app.scene.outside_reads);
    s.app.view.trace = &s.trace;
    return extent;
}

// A click in the middle of a view's name in the status line.
std::string click_on_view_name(std::string_view name) {
    const Session measure;
    const Graphics& g = measure.app.io.gfx;
    const std::string before = "P G S Iso YX YZ ZX ";
    const int x =
        status_line_x + g.textwidth(before.substr(0, before.find(std::string(name) + " "))) + g.textwidth(name) / 2;
    const int y = status_line_y + g.textheight(name) / 2;
    return "click " + std::to_string(x) + " " + std::to_string(y);
}

TEST(ViewMouse, HomeFitsTheSceneAndShiftHomeTheCurrentObjectInEveryView) {
    const std::string on_yx = click_on_view_name("YX");
    const struct {
        const char* view;
        std::string keys;
        bool only_current;
    } cases[] = {
        {"panel 2", "key home", false},      {"panel 3", "key home", false},
        {"panel 4", "key home", false},      {"panel 5", "key home", false},
        {"panel 2", "key shift+home", true}, {"panel 3", "key shift+home", true},
        {"panel 4", "key shift+home", true}, {"panel 5", "key shift+home", true},
        {"panel 3", on_yx, false},  // the current view's name
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.view) + ", " + c.keys;
        Session s(two_spheres + c.view + "\n" + c.keys + "\nmove 600 300\n");
        s.run();
        ASSERT_EQ(s.app.scene.count, 2) << name;
        const DrawTrace drawn = drawn_extent(s, c.only_current);
        ASSERT_FALSE(drawn.empty()) << name;
        // Inside the area with a margin, centred, and the larger side
        // filling most of it (0.8 of 476 across or of 461 down, less a pixel).
        const int width = drawn.right - drawn.left, height = drawn.bottom - drawn.top;
        EXPECT_GE(drawn.left, 476 / 20) << name;
        EXPECT_LE(drawn.right, 476 - 476 / 20) << name;
        EXPECT_GE(drawn.top, 461 / 20) << name;
        EXPECT_LE(drawn.bottom, 461 - 461 / 20) << name;
        EXPECT_GE(std::max(width / 476.0, height / 461.0), 0.8 - 2.0 / 461) << name;
        EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 238, 3) << name;
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, 230.5, 3) << name;
        // The same world size across and down: nothing is stretched.
        const WorldRect limits = s.app.view.requested;
        EXPECT_FLOAT_EQ(limits.xmax - limits.xmin, limits.ymax - limits.ymin) << name;
        EXPECT_EQ(limits, s.app.view.windows[0].world) << name;
        EXPECT_EQ(s.app.history.undo_steps.size(), 3u) << name;  // two spheres and the fit
        EXPECT_EQ(s.devices.bells(), 0) << name;
    }
}

TEST(ViewMouse, HomeKeepsAMirroredWindowMirrored) {
    // Mirrored left to right.
    Session s("menu 7 2\nanswer 5\nanswer -5\nanswer -5\nanswer 5\n" + two_spheres + "key home\nmove 600 300\n");
    s.run();
    const WorldRect limits = s.app.view.requested;
    EXPECT_GT(limits.xmin, limits.xmax);
    EXPECT_LT(limits.ymin, limits.ymax);
    const DrawTrace drawn = drawn_extent(s, false);
    EXPECT_GE(drawn.left, 476 / 20);
    EXPECT_LE(drawn.right, 476 - 476 / 20);
}

TEST(ViewMouse, NothingToFitRingsTheBellAndChangesNothing) {
    const struct {
        const char* name;
        std::string script;
        int bells;
    } cases[] = {
        {"Home on an empty scene", "key home\n", 1},
        {"Shift+Home with no current object", "key shift+home\n", 1},
        {"a click on another view's name than the current one", click_on_view_name("YX") + "\n", 0},
    };
    for (const auto& c : cases) {
        Session s(c.script + "move 600 300\n");
        s.run();
        EXPECT_EQ(s.app.view.requested, WorldRect{}) << c.name;
        EXPECT_TRUE(s.app.history.undo_steps.empty()) << c.name;
        EXPECT_EQ(s.devices.bells(), c.bells) << c.name;
    }
}

TEST(ViewMouse, AFittedWindowIsSavedInTheWorldFile) {
    testing::TempDir dir;
    dir.enter();
    Session s(two_spheres + "key home\nmenu 0 4\nanswer fit\n");
    s.run();
    WorldRect saved{};
    ASSERT_EQ(read_world_limits(dir.file("fit.WRL"), saved), 4);
    // The file holds each limit as "%g" writes it.
    const WorldRect limits = s.app.view.requested;
    EXPECT_NEAR(saved.xmin, limits.xmin, 1e-4);
    EXPECT_NEAR(saved.ymin, limits.ymin, 1e-4);
    EXPECT_NEAR(saved.xmax, limits.xmax, 1e-4);
    EXPECT_NEAR(saved.ymax, limits.ymax, 1e-4);
    EXPECT_GT(saved.xmax - saved.xmin, 10);  // the far sphere is in it
}

}  // namespace
}  // namespace molvex::view_mouse_test
