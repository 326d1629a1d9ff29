// Undo and redo through the keys of the main loop: every command and every
// action of the loop that changes the scene is undone to the state before it
// and redone to the state after it; a hundred steps each way; a new change
// drops the steps to redo; a command that changes nothing leaves no step;
// and the screen after an undo is the earlier state painted anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/history.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::undo_test {
namespace {

using testing::Session;

// Everything an undo must bring back, as text, so that a failure shows what
// differs: the counters, the file name, the limits bit for bit (as hex
// floats), and every slot that is not empty.
std::string scene_state(const App& app) {
    const SceneList& scene = app.scene;
    const ViewState& view = app.view;
    const WorldRect& window = view.windows[0].world;
    char text[400];
    std::snprintf(text, sizeof text,
                  "count %d, current %d, csg_depth %d, file '%s'\nlimits %a %a %a %a, window %a %a %a %a\n",
                  scene.count, scene.current, scene.csg_depth, scene.scene_file_name.c_str(),
                  static_cast<double>(view.requested.xmin), static_cast<double>(view.requested.ymin),
                  static_cast<double>(view.requested.xmax), static_cast<double>(view.requested.ymax),
                  static_cast<double>(window.xmin), static_cast<double>(window.ymin),
                  static_cast<double>(window.xmax), static_cast<double>(window.ymax));
    std::string state = text;
    for (std::size_t i = 0; i < scene.records.size(); ++i) {
        if (scene.records[i].empty() && scene.textures[i].empty()) continue;
        state += std::to_string(i) + ": " + scene.records[i] + " [" + scene.textures[i] + "]\n";
    }
    return state;
}

struct Played {
    std::string state;
    int bells = 0;
};

// Plays a whole session in a fresh folder holding a scene file, so that
// Open and Merge find it and files written stay out of the way.
Played play(const std::string& script) {
    testing::TempDir dir;
    dir.write("SCENE.CAD", "\"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3\"\r\n\"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    dir.write("SCENE.TEX", "\"Jade\"\r\n\"Gold_Metal\"\r\n");
    dir.write("SCENE.WRL", "-3 -2\r\n3 2\r\n");
    dir.enter();
    Session s(script);
    s.run();
    return {scene_state(s.app), s.devices.bells()};
}

// The YX view, then two spheres: A of radius 0.2 at (0.5, 0, 0), B of
// radius 0.1 at the origin, which is current. With the window from -1 to 1,
// screen (357, 247) is on A and (238, 247) on B.
const std::string sphere_a = "menu 2 5\nanswer 0.2\nanswer 0.5\nanswer\nanswer\n";
const std::string sphere_b = "menu 2 5\nanswer 0.1\nanswer\nanswer\nanswer\n";
const std::string two_spheres = "panel 3\n" + sphere_a + sphere_b;
// Two points entered for a path or a profile.
const std::string two_points = "panel 6\nclick 238 248\nclick 357 132\n";
constexpr const char* yes = "click 207 207\n";

struct ChangeCase {
    const char* what;
    std::string setup;
    std::string command;
};

TEST(Undo, EveryChangeIsUndoneToTheStateBeforeAndRedoneToTheStateAfter) {
    const ChangeCase cases[] = {
        {"File/New", two_spheres, "menu 0 0\nclick 322 207\n"},
        {"File/Open", two_spheres, "menu 0 1\nclick 270 141\nclick 322 207\n"},
        {"File/Merge", two_spheres, "menu 0 2\nclick 270 141\n"},
        {"File/Del All", two_spheres, std::string("menu 0 5\n") + yes},
        {"Edit/Select", two_spheres, "menu 1 0\nclick 200 129\n"},
        {"Edit/Del", two_spheres, std::string("menu 1 1\n") + yes},
        {"Edit/Copy", two_spheres, "menu 1 2\nclick 405 107\n"},
        {"Plane_X", two_spheres, "menu 2 0\n"},
        {"Plane_Y", two_spheres, "menu 2 1\n"},
        {"Plane_Z", two_spheres, "menu 2 2\n"},
        {"Cylinder", "", "menu 2 3\nanswer 2\nanswer 3.5\n"},
        {"Cone", "", "menu 2 4\nanswer 1\nanswer 2\n"},
        {"Sphere", "", sphere_a},
        {"Ellips", "", "menu 2 6\nanswer 1\nanswer 2\nanswer 3\n"},
        {"Torus", "", "menu 2 7\nanswer 0.5\nanswer 2\n"},
        {"Box", "", "menu 2 8\nanswer 1\nanswer 2\nanswer 3\n"},
        {"Hght_Fld", "", "menu 2 9\nanswer ROCKS.TGA\n"},
        {"RAW", "", "menu 2 10\nanswer CUP.RAW\n"},
        {"Sweep", "panel 3\n" + two_points, "menu 2 11\nanswer VASE.SWP\nanswer 90\nanswer 2\n"},
        {"Extrude", "panel 3\n" + two_points, "menu 2 12\nanswer BAND.RAW\nanswer 2\n"},
        {"CSG Union", two_spheres, "menu 3 0\n"},
        {"CSG Diff", two_spheres, "menu 3 1\n"},
        {"CSG Inter", two_spheres, "menu 3 2\n"},
        {"CSG Compos", two_spheres, "menu 3 3\n"},
        {"CSG Close", "menu 3 0\n" + sphere_a, "menu 3 4\n"},
        {"XForm", two_spheres, "menu 4\nclick 105 127\nanswer 45\nclick 405 107\n"},
        {"Texture", two_spheres, "menu 5\nclick 200 141\n"},
        {"Colors", two_spheres, "menu 6\nclick 200 153\n"},
        {"View/World", two_spheres, "menu 7 2\nanswer -4\nanswer -3\nanswer 4\nanswer 3\n"},
        {"View/Zoom_In", two_spheres, "menu 7 7\nanswer\n"},
        {"View/Zoom_Out", two_spheres, "menu 7 8\nanswer 3\n"},
        {"Session", two_spheres, "menu 8\nclick 200 129\n"},
        {"Path/Load", "", "menu 9 0\nanswer SPIRAL.PTH\n"},
        {"Path/FreeHand", "panel 3\n" + two_points, "menu 9 2\nanswer HAND.TXT\n"},
        {"Path/Linear", "panel 3\n" + two_points, "menu 9 3\nanswer LINE.TXT\nanswer 4\n"},
        {"Path/Circular", "", "menu 9 4\nanswer ARC.TXT\nanswer 2\nanswer 60\nanswer 2\n"},
        {"Path/Parabol", "", "menu 9 5\nanswer PARA.TXT\nanswer 0.5\nanswer 2\nanswer 2\n"},
        {"Path/Helix", "", "menu 9 6\nanswer HELIX.TXT\nanswer 1\nanswer 2\nanswer 8\n"},
        {"Light", "", "menu 10\nanswer 1\nanswer 2\nanswer 3\n"},
        {"panel ZoomIn", two_spheres, "panel 7\n"},
        {"panel ZoomOut", two_spheres, "panel 8\n"},
        {"panel Left", two_spheres, "panel 11\n"},
        {"panel Right", two_spheres, "panel 12\n"},
        {"panel Up", two_spheres, "panel 13\n"},
        {"panel Down", two_spheres, "panel 14\n"},
        {"slider up", two_spheres, "click 489 397\n"},
        {"slider down", two_spheres + "click 489 397\n", "click 489 422\n"},
        {"a pick in the drawing area", two_spheres, "click 357 247\n"},
        {"pop-up Move", two_spheres, "rclick 100 300\nclick 115 107\n"},
        {"pop-up Copy", two_spheres, "rclick 100 300\nclick 196 107\n"},
        {"pop-up Copy/Rotate", two_spheres, "rclick 300 247\nclick 277 107\nanswer 90\nanswer 3\n"},
        {"pop-up Copy/Trans", two_spheres, "rclick 100 300\nclick 358 107\nanswer 0.25\nanswer\nanswer\nanswer 2\n"},
        {"pop-up Delete", two_spheres, std::string("rclick 100 300\nclick 115 127\n") + yes},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Played before = play(c.setup);
        const Played after = play(c.setup + c.command);
        ASSERT_NE(after.state, before.state) << "the command changed nothing";
        const Played undone = play(c.setup + c.command + "key ctrl+z\n");
        EXPECT_EQ(undone.state, before.state);
        EXPECT_EQ(undone.bells, after.bells) << "the undo was refused";
        for (const char* redo : {"key ctrl+y\n", "key ctrl+shift+z\n"}) {
            const Played redone = play(c.setup + c.command + "key ctrl+z\n" + redo);
            EXPECT_EQ(redone.state, after.state) << redo;
            EXPECT_EQ(redone.bells, after.bells) << redo;
        }
    }
}

// Each command below changes nothing, so the undo after it takes back the
// change before it: the second sphere.
TEST(Undo, ACommandThatChangesNothingLeavesNoStep) {
    const ChangeCase cases[] = {
        {"File/Save As", "", "menu 0 4\nanswer kept\n"},
        {"File/Export", "", "menu 0 6\nclick 207 207\nanswer out.pov\n"},
        {"File/About", "", "menu 0 8\nclick 300 300\n"},
        {"Edit/Del answered No", "", "menu 1 1\nclick 322 207\n"},
        {"Edit/Del Pnts", "", "menu 1 3\n"},
        {"Sphere cancelled", "", "menu 2 5\nanswer\n"},
        {"CSG Close with no group open", "", "menu 3 4\n"},
        {"XForm cancelled", "", "menu 4\nclick 105 127\nanswer 45\nclick 405 127\n"},
        {"View/Pan Step", "", "menu 7 9\nanswer 2\n"},
        {"View/Grid Size", "", "menu 7 10\nanswer 5\n"},
        {"Path/Save", "", "menu 9 1\n"},
        {"the view and display buttons", "", "panel 0\npanel 1\npanel 2\npanel 4\npanel 5\npanel 9\npanel 10\n"},
        {"Points on and a point entered", "", "panel 6\nclick 238 248\n"},
        {"a pick that finds nothing", "", "click 20 460\n"},
        {"the slider at the last object", "", "click 489 422\n"},
        {"a stray key", "", "type q\nkey ctrl+a\n"},
    };
    const Played first_sphere = play("panel 3\n" + sphere_a);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Played undone = play(two_spheres + c.command + "key ctrl+z\n");
        EXPECT_EQ(undone.state, first_sphere.state);
    }
}

TEST(Undo, AHundredStepsGoBackAndForth) {
    // Every step of the panel's Right moves the limits by the pan step.
    std::string script;
    for (int i = 0; i < 101; ++i) script += "panel 12\n";
    const Played first_step = play("panel 12\n");
    const Played last_step = play(script);
    std::string undos, redos;
    for (int i = 0; i < 100; ++i) undos += "key ctrl+z\n";
    for (int i = 0; i < 100; ++i) redos += "key ctrl+y\n";

    const Played undone = play(script + undos);
    EXPECT_EQ(undone.state, first_step.state);
    EXPECT_EQ(undone.bells, 0);
    EXPECT_EQ(play(script + undos + "key ctrl+z\n").bells, 1) << "the oldest step is one too many to keep";

    const Played redone = play(script + undos + redos);
    EXPECT_EQ(redone.state, last_step.state);
    EXPECT_EQ(redone.bells, 0);
    EXPECT_EQ(play(script + undos + redos + "key ctrl+y\n").bells, 1);
}

TEST(Undo, ANewChangeDropsTheStepsToRedo) {
    const std::string script = two_spheres + "key ctrl+z\n" + "menu 2 8\nanswer 1\nanswer 2\nanswer 3\n";
    const Played changed = play(script);
    const Played redo_tried = play(script + "key ctrl+y\n");
    EXPECT_EQ(redo_tried.state, changed.state);
    EXPECT_EQ(redo_tried.bells, changed.bells + 1);
    // The undo after it takes back the box, then sphere A: sphere B is gone.
    EXPECT_EQ(play(script + "key ctrl+z\n").state, play("panel 3\n" + sphere_a).state);
    EXPECT_EQ(play(script + "key ctrl+z\nkey ctrl+z\n").state, play("panel 3\n").state);
}

TEST(Undo, NothingToUndoOrRedoRingsTheBell) {
    for (const char* key : {"key ctrl+z\n", "key ctrl+y\n", "key ctrl+shift+z\n"}) {
        const Played played = play(key);
        EXPECT_EQ(played.bells, 1) << key;
        EXPECT_EQ(played.state, play("").state) << key;
    }
}

// Keys that are not the loop's own are dropped: a prompt opened later never
// reads them, and the undo keys among them still work at once.
TEST(Undo, OtherKeysTypedOutsideAPromptAreDropped) {
    const Played typed_ahead =
        play("panel 3\ntype 2\nkey enter\nkey ctrl+z\nmenu 2 5\nanswer 2\nanswer 1\nanswer\nanswer\n");
    const Played typed_in_prompt = play("panel 3\nmenu 2 5\nanswer 2\nanswer 1\nanswer\nanswer\n");
    EXPECT_EQ(typed_ahead.state, typed_in_prompt.state);
    EXPECT_EQ(typed_ahead.bells, 1);  // the ctrl+z found nothing to undo
}

// The screen after an undo is the earlier state painted anew: the session
// that never made the change, repainted, shows the same pixels.
TEST(Undo, TheScreenIsPaintedAnewFromTheStateBefore) {
    const ChangeCase cases[] = {
        {"a sphere created", two_spheres, "menu 2 8\nanswer 1\nanswer 2\nanswer 3\n"},
        {"a scene opened", two_spheres, "menu 0 1\nclick 270 141\nclick 322 207\n"},
        {"the world limits asked for", two_spheres, "menu 7 2\nanswer -4\nanswer -3\nanswer 4\nanswer 3\n"},
        {"an object deleted", "menu 3 0\n" + sphere_a, std::string("menu 1 1\n") + yes},
        {"a texture picked", two_spheres, "menu 5\nclick 200 141\n"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        dir.write("SCENE.CAD", "\"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3\"\r\n");
        dir.enter();
        Session undone(c.setup + c.command + "move 300 300\nkey ctrl+z\n");
        undone.run();
        Session before(c.setup + "move 300 300\n");
        before.run();
        repaint_main_screen(before.app);
        testing::expect_screen_unchanged(undone.app.io.gfx, testing::screen_copy(before.app.io.gfx));
    }
}

}  // namespace
}  // namespace molvex::undo_test
