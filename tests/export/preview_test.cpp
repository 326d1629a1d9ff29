// The preview on F5: a scripted session writes preview.png, a render whose
// lit pixels lie where the view draws the scene; the screen, the scene and
// the history are as they were; the temporary folder goes. Escape ends the
// render. Every failure (an empty scene, no POV-Ray on the PATH, a render
// that fails) rings the bell, says why in a notice until the next press,
// and changes nothing. The failures and Escape are played against small
// stand-ins for POV-Ray, so they need no renderer; the renders are skipped
// where povray is not installed.
#include "export/preview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"
#include "tests/support/png_reader.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::ScreenAtEachPress;

// The YX view, then a sphere of radius 0.3 at (0.4, 0.2, 0), and the
// pointer moved off the controls, so that the screen stands still. A
// screenshot after F5 follows a move: a screenshot right after a key is
// taken when the loop next looks at the keyboard, while the render runs.
const std::string yx_sphere = "panel 3\nmenu 2 5\nanswer 0.3\nanswer 0.4\nanswer 0.2\nanswer 0\nmove 100 440\n";

// The records and the undo steps, as text.
std::string scene_state(const App& app) {
    std::string state = "steps " + std::to_string(app.history.undo_steps.size()) + "\n";
    for (const std::string& record : testing::records_of(app.scene)) state += record + "\n";
    return state;
}

// The notice's box stands from y = 200 about x = 350 inside a white frame;
// the text inside it, in the prompt's lettering.
::testing::AssertionResult notice_reads(const std::vector<uint8_t>& screen, std::string_view text) {
    Graphics g;
    std::copy(screen.begin(), screen.end(), const_cast<uint8_t*>(g.data()));
    int left = 350, right = 350, bottom = 201;
    while (left > 0 && g.pixel(left - 1, 205) != white) --left;
    while (right < screen_width - 1 && g.pixel(right + 1, 205) != white) ++right;
    while (bottom < screen_height - 1 && g.pixel(left, bottom + 1) != white) ++bottom;
    return testing::shows_text(g, left, 201, right, bottom, text, black, light_grey, {small_font, horiz_dir, 5});
}

// Whether two screenshots are the same picture, without printing their bytes.
bool same_file(const std::string& a, const std::string& b) {
    const std::string bytes = testing::read_file(a);
    return !bytes.empty() && bytes == testing::read_file(b);
}

// A stand-in for POV-Ray: a shell script named povray in a folder of its own.
std::string stand_in(const testing::TempDir& dir, const std::string& body) {
    const std::string path = dir.write("povray", "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return dir.path().string();
}

TEST(Preview, EveryFailureRingsTheBellSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::string script;
        const char* povray;  // the stand-in's body, or nullptr for no povray at all
        const char* notice;
    };
    const Case cases[] = {
        {"an empty scene", "move 100 440\n", "exit 0", "Nothing to render: the scene is empty"},
        {"no povray on the PATH", yx_sphere, nullptr, "POV-Ray is not installed: no povray on the PATH"},
        // POV-Ray wraps a long message onto lines that begin with a blank.
        {"a parse error", yx_sphere,
         "echo \"Parsing...\"; echo \"File '$3' line 9: Parse Error: No matching } in 'texture',\";"
         " echo \" undeclared identifier 'Cloth' found instead\"; echo \"Fatal error in parser\"; exit 1",
         "POV-Ray: Parse Error: No matching } in 'texture', undeclared identifier 'Cloth' found instead"},
        {"a render ended by a signal", yx_sphere, "kill -9 $$", "POV-Ray was ended by signal 9"},
        {"no picture made", yx_sphere, "exit 0", "POV-Ray made no picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir work, programs, temporary;
        const ScopedEnv path("PATH", c.povray ? stand_in(programs, c.povray) : programs.path().string());
        const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
        work.enter();
        // The press that takes the notice away lies in the drawing area,
        // where it would pick an object if it were not the notice's.
        testing::BasicSession<ScreenAtEachPress> session(c.script + "screenshot before.png\nkey f5\nclick 340 250\n"
                                                         "move 100 440\nscreenshot after.png\n");
        session.devices.screen = &session.app.io.gfx;
        session.run();
        EXPECT_EQ(session.devices.bells(), 1);
        ASSERT_FALSE(session.devices.screens.empty());
        EXPECT_TRUE(notice_reads(session.devices.screens.back(), c.notice));
        EXPECT_TRUE(same_file(work.file("after.png"), work.file("before.png")))
            << "the screen is as it was";
        EXPECT_EQ(work.entries(), (std::vector<std::string>{"after.png", "before.png"}));
        EXPECT_TRUE(temporary.entries().empty()) << "the temporary folder is gone";
        EXPECT_EQ(session.app.history.undo_steps.size(), c.script == yx_sphere ? 1u : 0u);
    }
}

TEST(Preview, EscapeEndsTheRender) {
    testing::TempDir work, programs, temporary;
    // A render that would take a while and then fail, which would ring the bell.
    const ScopedEnv path("PATH", stand_in(programs, "/bin/sleep 5"));
    const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    work.enter();
    testing::Session session(yx_sphere + "screenshot before.png\nkey f5\nkey escape\nmove 100 440\nscreenshot after.png\n");
    session.run();
    EXPECT_EQ(session.devices.bells(), 0);
    EXPECT_TRUE(same_file(work.file("after.png"), work.file("before.png")));
    EXPECT_EQ(work.entries(), (std::vector<std::string>{"after.png", "before.png"}));
    EXPECT_TRUE(temporary.entries().empty());
}

// The lit pixels of the render and the white pixels of the wireframe in
// the drawing area: the same box round them, and every wireframe pixel on
// a lit pixel or beside one.
void expect_render_on_wireframe(const testing::RgbImage& render, const testing::RgbImage& screen) {
    ASSERT_EQ(render.width, 477);
    ASSERT_EQ(render.height, 462);
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < render.width && y < render.height && render.at(x, y) != 0;
    };
    struct Box {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        void add(int x, int y) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    } lit_box, wire_box;
    int wire = 0, wire_off = 0;
    for (int y = 0; y < render.height; ++y) {
        for (int x = 0; x < render.width; ++x) {
            if (lit(x, y)) lit_box.add(x, y);
            if (screen.at(drawing_left + x, drawing_top + y) != 0xFFFFFF) continue;
            wire_box.add(x, y);
            ++wire;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || lit(x + dx, y + dy);
            wire_off += !near;
        }
    }
    ASSERT_GT(wire, 100);
    EXPECT_EQ(wire_off, 0) << "of " << wire << " wireframe pixels";
    EXPECT_NEAR(lit_box.left, wire_box.left, 1);
    EXPECT_NEAR(lit_box.right, wire_box.right, 1);
    EXPECT_NEAR(lit_box.top, wire_box.top, 1);
    EXPECT_NEAR(lit_box.bottom, wire_box.bottom, 1);
}

// The program as a user runs it headless, in the YX view and in the Iso
// view with a ZX-placed box beside the sphere.
TEST(Preview, ScriptedSessionWritesTheRenderWhereTheViewDrawsTheScene) {
    MOLVEX_NEEDS_POVRAY();
    struct Case {
        const char* what;
        std::string script;
    };
    const std::string box = "menu 2 8\nanswer -0.5\nanswer 0\nanswer 0.3\nanswer 0.2\nanswer 0.4\nanswer 0.3\n";
    const Case cases[] = {
        {"a sphere in the YX view", yx_sphere},
        {"a sphere and a box in the Iso view", yx_sphere + box + "panel 2\nmove 100 440\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir work, temporary;
        const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
        const std::string script =
            work.write("s.txt", c.script + "screenshot before.png\nkey f5\nmove 100 440\nscreenshot after.png\n");
        work.enter();
        ASSERT_EQ(run_molvex({"--headless", "--script", script}), 0);
        testing::RgbImage render, screen;
        ASSERT_TRUE(testing::read_png(work.file("preview.png"), render));
        ASSERT_TRUE(testing::read_png(work.file("before.png"), screen));
        expect_render_on_wireframe(render, screen);
        EXPECT_TRUE(same_file(work.file("after.png"), work.file("before.png")));
        EXPECT_EQ(work.entries(), (std::vector<std::string>{"after.png", "before.png", "preview.png", "s.txt"}));
        EXPECT_TRUE(temporary.entries().empty());
    }
}

// Runs a hook just before the main loop takes F5.
class HookAtF5 : public ScriptDevices {
public:
    explicit HookAtF5(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    std::optional<KeyStroke> poll_stroke() override {
        const std::optional<KeyStroke> stroke = ScriptDevices::poll_stroke();
        if (stroke && stroke->extended && stroke->code == key::scan_f5 && hook) hook();
        return stroke;
    }
    std::function<void()> hook;
};

// In the program's own state: the scene and its history are as they were,
// and the recovery copy, taken away just before F5, is not written again.
TEST(Preview, LeavesNoUndoStepAndNoRecoveryCopy) {
    MOLVEX_NEEDS_POVRAY();
    testing::TempDir work, state;
    work.enter();
    testing::BasicSession<HookAtF5> session(yx_sphere + "key f5\n");
    session.app.history.recovery = RecoveryCopy(state.path().string(), "test");
    const std::string copy = session.app.history.recovery.cad_path();
    std::string before;
    session.devices.hook = [&] {
        before = scene_state(session.app);
        EXPECT_TRUE(fs::remove(copy)) << "the sphere was copied";
    };
    session.run();
    ASSERT_TRUE(fs::exists(work.file("preview.png")));
    EXPECT_EQ(session.devices.bells(), 0);
    EXPECT_EQ(scene_state(session.app), before);
    EXPECT_EQ(session.app.history.undo_steps.size(), 1u) << "the sphere's step alone";
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace
}  // namespace molvex
