// Escape and the keys typed where no prompt waits. Escape at every prompt
// and dialog of every command ends the command as if it had not been
// started: the scene, the view and the folder as before, no bell, the
// screen painted from that state. A key typed while the program waits for
// the mouse (the main screen, a pull-down, the browser, a list) never
// reaches a later prompt, unless it is one of the main screen's keys: the
// File menu's shortcuts run its items as the menu does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::escape_and_stray_keys_test {
namespace {

using testing::Session;

// The scene, the view and the folder as text, so that a failure shows what
// differs: the counters and file name, the limits and window bit for bit,
// the view's settings and entered points, every slot in use, and every
// file of the folder with its bytes.
std::string state_of(const App& app, const testing::TempDir& dir) {
    const SceneList& scene = app.scene;
    const ViewState& view = app.view;
    const ViewWindow& window = view.windows[0];
    char text[500];
    std::snprintf(text, sizeof text,
                  "count %d, current %d, csg_depth %d, file '%s'\nlimits %a %a %a %a, window %a %a %a %a\n"
                  "view %d, zoom %d, pan %a, grid %d, flags %d%d%d, points %d\n",
                  scene.count, scene.current, scene.csg_depth, scene.scene_file_name.c_str(),
                  static_cast<double>(view.requested.xmin), static_cast<double>(view.requested.ymin),
                  static_cast<double>(view.requested.xmax), static_cast<double>(view.requested.ymax),
                  static_cast<double>(window.world.xmin), static_cast<double>(window.world.ymin),
                  static_cast<double>(window.world.xmax), static_cast<double>(window.world.ymax),
                  static_cast<int>(view.view_code), view.zoom_factor, static_cast<double>(view.pan_step),
                  view.grid_count, view.grid_flag, view.snap_flag, view.point_entry_flag, view.entered_count);
    std::string state = text;
    for (int i = 0; i < view.entered_count; ++i) {
        const Point3 p = view.entered_points[static_cast<std::size_t>(i)];
        std::snprintf(text, sizeof text, "point %a %a %a\n", static_cast<double>(p.x), static_cast<double>(p.y),
                      static_cast<double>(p.z));
        state += text;
    }
    for (std::size_t i = 0; i < scene.records.size(); ++i) {
        if (scene.records[i].empty() && scene.textures[i].empty()) continue;
        state += std::to_string(i) + ": " + scene.records[i] + " [" + scene.textures[i] + "]\n";
    }
    for (const std::string& name : dir.entries()) {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        state += "file " + name + ": " + bytes.str() + "\n";
    }
    return state;
}

struct Played {
    std::string state;
    int bells = 0;
    std::vector<uint8_t> screen;
    bool finished = false;
};

// Plays a whole session in a fresh folder holding a scene and a path file;
// with repaint, the screen is painted anew from the state at the end.
Played play(const std::string& script, bool repaint = false) {
    testing::TempDir dir;
    dir.write("SCENE.CAD", "\"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3\"\r\n\"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    dir.write("SCENE.TEX", "\"Jade\"\r\n\"Gold_Metal\"\r\n");
    dir.write("SCENE.WRL", "-3 -2\r\n3 2\r\n");
    dir.write("SPIRAL.PTH", "0 0 0\r\n1 1 0\r\n2 0 0\r\n");
    dir.enter();
    Session s(script);
    s.run();
    if (repaint) repaint_main_screen(s.app);
    return {state_of(s.app, dir), s.devices.bells(), testing::screen_copy(s.app.io.gfx), s.devices.finished()};
}

// The YX view, a sphere of radius 0.2 at (0.5, 0, 0), a light at the
// origin, current, and two points entered for a path or a profile.
const std::string setup = "panel 3\nmenu 2 5\nanswer 0.2\nanswer 0.5\nanswer\nanswer\n"
                          "menu 10\nanswer\nanswer\nanswer\npanel 6\nclick 238 248\nclick 357 132\n";
constexpr const char* yes = "click 207 207\n";
constexpr const char* no = "click 322 207\n";
// The transform dialog: the value button of rotation z, then OK.
constexpr const char* rotation_z = "click 105 147\n";
constexpr const char* ok = "click 405 107\n";
// The end of every session: the pointer where the readout shows it.
constexpr const char* end = "move 300 300\n";

struct EscapeCase {
    const char* what;
    // The click that starts the command, then what answers each of its
    // prompts and dialogs in turn.
    std::string start;
    std::vector<std::string> answers;
};

const EscapeCase escape_cases[] = {
    {"File/New", "menu 0 0\n", {no}},
    {"File/Open", "menu 0 1\n", {"click 270 141\n", no}},
    {"File/Merge", "menu 0 2\n", {"click 270 141\n"}},
    {"File/Save, untitled", "menu 0 3\n", {"answer NEW\n"}},
    {"File/Save As", "menu 0 4\n", {"answer NEW\n"}},
    {"File/Del All", "menu 0 5\n", {yes}},
    {"File/Export to POV-Ray", "menu 0 6\n", {"click 207 207\n", "answer OUT.POV\n"}},
    {"File/Export to Polyray", "menu 0 6\n", {"click 272 207\n", "answer OUT.PI\n"}},
    {"Edit/Select", "menu 1 0\n", {"click 200 129\n"}},
    {"Edit/Del", "menu 1 1\n", {yes}},
    {"Edit/Copy", "menu 1 2\n", {rotation_z, "answer 45\n", ok}},
    {"Cylinder", "menu 2 3\n", {"answer 2\n", "answer 3.5\n"}},
    {"Cone", "menu 2 4\n", {"answer 1\n", "answer 2\n"}},
    {"Sphere", "menu 2 5\n", {"answer 1\n", "answer 2\n", "answer 3\n", "answer 4\n"}},
    {"Ellips", "menu 2 6\n", {"answer 1\n", "answer 2\n", "answer 3\n"}},
    {"Torus", "menu 2 7\n", {"answer 0.5\n", "answer 2\n"}},
    {"Box", "menu 2 8\n", {"answer 1\n", "answer 2\n", "answer 3\n"}},
    {"Hght_Fld", "menu 2 9\n", {"answer ROCKS.TGA\n"}},
    {"RAW", "menu 2 10\n", {"answer CUP.RAW\n"}},
    {"Sweep", "menu 2 11\n", {"answer VASE.SWP\n", "answer 90\n", "answer 2\n"}},
    {"Extrude", "menu 2 12\n", {"answer BAND.RAW\n", "answer 2\n"}},
    {"XForm", "menu 4\n", {rotation_z, "answer 45\n", ok}},
    {"Texture", "menu 5\n", {"click 200 141\n"}},
    {"Colors", "menu 6\n", {"click 200 153\n"}},
    {"View/World", "menu 7 2\n", {"answer -4\n", "answer -3\n", "answer 4\n", "answer 3\n"}},
    {"View/Zoom_In", "menu 7 7\n", {"answer 3\n"}},
    {"View/Zoom_Out", "menu 7 8\n", {"answer 3\n"}},
    {"View/Pan Step", "menu 7 9\n", {"answer 2\n"}},
    {"View/Grid Size", "menu 7 10\n", {"answer 7\n"}},
    {"Session", "menu 8\n", {"click 200 129\n"}},
    {"Path/Load", "menu 9 0\n", {"answer SPIRAL.PTH\n"}},
    {"Path/FreeHand", "menu 9 2\n", {"answer HAND.TXT\n"}},
    {"Path/Linear", "menu 9 3\n", {"answer LINE.TXT\n", "answer 4\n"}},
    {"Path/Circular", "menu 9 4\n", {"answer ARC.TXT\n", "answer 2\n", "answer 60\n", "answer 2\n"}},
    {"Path/Parabol", "menu 9 5\n", {"answer PARA.TXT\n", "answer 0.5\n", "answer 2\n", "answer 2\n"}},
    {"Path/Helix", "menu 9 6\n", {"answer HELIX.TXT\n", "answer 1\n", "answer 2\n", "answer 8\n"}},
    {"Light", "menu 10\n", {"answer 1\n", "answer 2\n", "answer 3\n"}},
    {"pop-up Move", "rclick 300 250\n", {"click 115 107\n"}},
    {"pop-up Copy/Rotate", "rclick 300 250\n", {"click 277 107\n", "answer 90\n", "answer 3\n"}},
    {"pop-up Copy/Trans",
     "rclick 300 250\n",
     {"click 358 107\n", "answer 1\n", "answer 1\n", "answer 1\n", "answer 2\n"}},
    {"pop-up Delete", "rclick 300 250\n", {"click 115 127\n", yes}},
};

// Each command answered whole changes the scene, the view or the folder (so
// the answers of the table reach every prompt); Escape in place of any one
// of its answers leaves all three as the setup left them, rings no bell, and
// leaves the screen as the setup's state painted anew. The session then
// goes on: the script's last line is read.
TEST(Escape, EveryPromptAndDialogOfEveryCommandCancelsIt) {
    const Played before = play(setup + end, true);
    for (const EscapeCase& c : escape_cases) {
        SCOPED_TRACE(c.what);
        std::string answered = setup + c.start;
        for (const std::string& answer : c.answers) answered += answer;
        EXPECT_NE(play(answered + end).state, before.state) << "the answers change nothing";
        for (std::size_t k = 0; k < c.answers.size(); ++k) {
            SCOPED_TRACE("Escape in place of answer " + std::to_string(k + 1));
            std::string script = setup + c.start;
            for (std::size_t i = 0; i < k; ++i) script += c.answers[i];
            // Characters typed before Escape go with the command.
            const Played escaped = play(script + "type 12\nkey escape\n" + end);
            EXPECT_EQ(escaped.state, before.state);
            EXPECT_EQ(escaped.bells, before.bells);
            EXPECT_TRUE(escaped.finished);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < before.screen.size(); ++i)
                differing += escaped.screen[i] != before.screen[i];
            EXPECT_EQ(differing, 0u) << "pixels differ from the state before, painted anew";
        }
    }
}

// A key that arrives while the program waits for the mouse is dropped (the
// undo, redo and F5 keys aside): the sphere made after it is the one its
// own answers give, as if no key had been typed.
TEST(StrayKeys, AKeyTypedWhileTheProgramWaitsForTheMouseReachesNoLaterPrompt) {
    const std::string sphere = "menu 2 5\nanswer 2\nanswer 1\nanswer\nanswer\n";
    const std::string keys = "type 7x\nkey enter\nkey backspace\nkey ctrl+b\nkey f1\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"at the main screen", keys},
        {"in an open pull-down", "menu 2\n" + keys + "click 300 300\n"},
        {"in the file browser", "menu 0 1\n" + keys + "click 270 108\n"},
        // Letters and Enter there pick a name (the list's own keys).
        {"in the texture list", "menu 5\nkey backspace\nkey ctrl+b\nkey f1\nkey enter\nclick 200 106\n"},
        {"in the object list", "menu 1 0\n" + keys + "click 200 106\n"},
        {"in the Yes/No box", "menu 0 5\n" + keys + "click 322 207\n"},
        {"in the pop-up", "rclick 300 250\n" + keys + "click 236 127\n"},
    };
    const Played plain = play(setup + sphere + end);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played typed = play(setup + c.script + sphere + end);
        EXPECT_EQ(typed.state, plain.state);
        EXPECT_EQ(typed.bells, plain.bells);
        EXPECT_TRUE(typed.finished);
    }
}

// Each shortcut at the main screen does what its File menu item does,
// questions included; a sphere made afterwards shows that the session goes
// on (or, after Exit, that it has ended).
TEST(Shortcuts, EachRunsItsFileMenuItem) {
    const std::string after = "menu 2 5\nanswer 2\nanswer 1\nanswer\nanswer\n";
    const struct {
        const char* key;
        std::string item;
        std::string answers;
    } cases[] = {
        {"ctrl+n", "menu 0 0\n", no},
        {"ctrl+o", "menu 0 1\n", std::string("click 270 141\n") + no},
        {"ctrl+s", "menu 0 3\n", "answer NEW\n"},
        {"ctrl+shift+s", "menu 0 4\n", "answer NEW\n"},
        {"ctrl+e", "menu 0 6\n", "click 207 207\nanswer OUT.POV\n"},
        {"ctrl+q", "menu 0 7\n", no},
    };
    const Played untouched = play(setup + after + end);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Played by_menu = play(setup + c.item + c.answers + after + end);
        const Played by_key = play(setup + "key " + c.key + "\n" + c.answers + after + end);
        EXPECT_EQ(by_key.state, by_menu.state);
        EXPECT_EQ(by_key.bells, by_menu.bells);
        EXPECT_EQ(by_key.finished, by_menu.finished);
        EXPECT_NE(by_key.state, untouched.state);
    }
}

}  // namespace
}  // namespace molvex::escape_and_stray_keys_test
