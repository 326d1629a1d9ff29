// Primitive creation driven by scripted answers: the record each command
// writes, the size loop, refusals, and the wireframe drawn at once.
#include "commands/model/create.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scene/scene_ops.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "ui/services.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex::create_test {
namespace {

using Command = std::function<void(App&)>;
using testing::Session;

// Counts pixels of the given colour inside the drawing area's bounds; a test compares it with
// count_on_screen to show that nothing of that colour lies outside the area.
int count_in_drawing_area(const Graphics& gfx, int colour) {
    return testing::count_colour(gfx, drawing_left, drawing_top, drawing_right, drawing_bottom, colour);
}

// Counts over the whole screen, so a count of zero white shows that no wireframe was drawn
// anywhere.
int count_on_screen(const Graphics& gfx, int colour) {
    return testing::count_colour(gfx, 0, 0, screen_width - 1, screen_height - 1, colour);
}

// A command and the script its Session plays to it, for cases that check only what is left
// afterwards, not a record's text.
struct ScriptedCommand {
    const char* name;
    Command command;
    std::string script;
};

// The expected record is the text at slot 2, because each case first adds a UNION at slot 1.
struct RecordCase {
    const char* name;
    Command command;
    std::string script;
    std::string record;
    int bells = 0;  // an answer refused for a blank rings the bell
};

TEST(CreatePrimitive, RecordsAreBuiltFromTheAnswersAsTyped) {
    // Answers are copied into the record as typed, such as 1e1 and -2, except that a centre
    // reading zero, whether typed as 0, -0, 0.000 or left empty, is written as 0.0. The torus asks
    // for the minor radius first but writes the major radius first. The box's lengths fill the
    // last three words, the scale.
    const std::vector<RecordCase> cases = {
        {"cylinder", create_cylinder, "answer 2\nanswer 3.5\n", "CYL 2 3.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"cone, 1e1 and -2 accepted as typed", create_cone, "answer 1e1\nanswer -2\n",
         "CON 1e1 -2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"sphere, centres reading 0 become 0.0", create_sphere, "answer 1\nanswer 0\nanswer\nanswer -3\n",
         "SPH 1 0.0 0.0 0.0 0.0 0.0 -3 1 1 1"},
        {"sphere, -0 and 0.000 read 0", create_sphere, "answer 2.5\nanswer -0\nanswer 0.000\nanswer 1.5\n",
         "SPH 2.5 0.0 0.0 0.0 0.0 0.0 1.5 1 1 1"},
        {"ellipsoid", create_ellipsoid, "answer 1\nanswer 2\nanswer 3\n", "ELI 1 2 3 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"torus, minor asked first, major written first", create_torus, "answer 0.5\nanswer 2\n",
         "TOR 2 0.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"box, lengths are the scale", create_box, "answer 1\nanswer 2\nanswer 3\n",
         "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3"},
        {"light, empty answer left as an empty word", create_light, "answer\nanswer 2\nanswer 3\n",
         "LTS 0.0 0.0 0.0  2 3 1 1 1"},
        {"light, 0 kept as typed", create_light, "answer 0\nanswer -1\nanswer 1e1\n",
         "LTS 0.0 0.0 0.0 0 -1 1e1 1 1 1"},
        {"height field", create_height_field, "answer ROCKS.TGA\n", "HFL ROCKS.TGA 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"height field name with a blank is asked again", create_height_field, "answer A B\nanswer AB.GIF\n",
         "HFL AB.GIF 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 1},
        {"raw mesh", create_raw_object, "answer CUP.RAW\n", "RAW CUP.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"plane X", [](App& a) { create_plane(a, 'X'); }, "", "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"plane Y", [](App& a) { create_plane(a, 'Y'); }, "", "PLN Y 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"plane Z", [](App& a) { create_plane(a, 'Z'); }, "", "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        // Every value that reads below 0.0005 in magnitude brings the prompt back.
        {"size loop repeats on 0, -, . and 0.0002", create_cylinder,
         "answer 0\nanswer -\nanswer .\nanswer 0.0002\nanswer 2\nanswer 0.0001\nanswer 3\n",
         "CYL 2 3 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"size loop takes 0.0005", create_cylinder, "answer 0.0005\nanswer -0.0005\n",
         "CYL 0.0005 -0.0005 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        // A numeric answer with a letter is rejected by the prompt itself.
        {"numeric prompt rejects letters", create_cylinder, "answer 2x\nanswer 2\nanswer 4\n",
         "CYL 2 4 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        add_object(s.app.scene, s.devices, "UNION");  // the new object goes after what is there
        c.command(s.app);
        // Records are numbered from 1, so the UNION holds slot 1 and the new object slot 2.
        ASSERT_EQ(s.app.scene.count, 2);
        EXPECT_EQ(s.app.scene.records[2], c.record);
        // The new object becomes the current one.
        EXPECT_EQ(s.app.scene.current, 2);
        EXPECT_EQ(s.app.scene.textures[2], "");
        // A finished script means every answer was consumed, so each command asked exactly as many
        // prompts as the case supplies.
        EXPECT_TRUE(s.devices.finished()) << "answers left over: a prompt was not asked";
        EXPECT_EQ(s.devices.bells(), c.bells);
    }
}

// An empty size answer cancels, but the remaining size prompts are still
// asked: the script is used up exactly, and nothing is created or drawn.
TEST(CreatePrimitive, EmptyAnswerCancelsAfterTheRemainingPrompts) {
    // Each script holds one answer for every prompt that is still asked after the empty one. The
    // sphere's empty radius ends the command before the centre prompts, so its script is one line.
    // The raw mesh's empty name opens a browser instead, and the click at (270, 108) presses its
    // Exit.
    const std::vector<ScriptedCommand> cases = {
        {"cylinder, empty radius", create_cylinder, "answer\nanswer 3\n"},
        {"cylinder, empty length after a repeat", create_cylinder, "answer 2\nanswer 0\nanswer\n"},
        {"cone, empty radius", create_cone, "answer\nanswer 0\nanswer 5\n"},
        {"sphere, empty radius asks no centre", create_sphere, "answer\n"},
        {"ellipsoid, empty y radius", create_ellipsoid, "answer 1\nanswer\nanswer 3\n"},
        {"torus, empty major radius", create_torus, "answer 1\nanswer\n"},
        {"box, empty x length", create_box, "answer\nanswer 2\nanswer 3\n"},
        {"height field, empty name", create_height_field, "answer\n"},
        {"raw mesh, empty name, Exit in the browser", create_raw_object, "answer\nclick 270 108\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        c.command(s.app);
        // No UNION is added first, so a count of 0 and a current of 0 mean that nothing was
        // created.
        EXPECT_EQ(s.app.scene.count, 0);
        EXPECT_EQ(s.app.scene.current, 0);
        EXPECT_TRUE(s.devices.finished()) << "answers left over";
        EXPECT_EQ(count_on_screen(s.app.io.gfx, white), 0);
    }
}

TEST(CreatePrimitive, SizeLoopAsksAgainUntilItGetsAnAnswer) {
    // Without a usable answer the prompt keeps coming back until the script
    // runs out, which ends the program.
    Session s("answer 0\nanswer 0.0001\n");
    // Both answers read below 0.0005 and are refused, so the cylinder asks again until the script
    // is used up and the session throws ProgramExit.
    EXPECT_THROW(create_cylinder(s.app), ProgramExit);
    EXPECT_EQ(s.app.scene.count, 0);
}

TEST(CreatePrimitive, OverlongRecordIsRefusedWithTheBell) {
    // The radius word has 34 characters, which makes the sphere too long to store. The UNION stays
    // the only record and remains current, and slot 2 stays empty.
    const std::string long_answer(34, '1');
    Session s("answer " + long_answer + "\nanswer 1\nanswer 2\nanswer 3\n");
    add_object(s.app.scene, s.devices, "UNION");
    create_sphere(s.app);
    EXPECT_EQ(s.devices.bells(), 1);
    EXPECT_EQ(s.app.scene.count, 1);
    EXPECT_EQ(s.app.scene.current, 1);
    EXPECT_EQ(s.app.scene.records[2], "");
    EXPECT_EQ(count_on_screen(s.app.io.gfx, white), 0);
}

TEST(CreatePrimitive, FullSceneRefusesWithTheBellAndDrawsNothing) {
    const std::vector<ScriptedCommand> cases = {
        {"plane", [](App& a) { create_plane(a, 'Y'); }, ""},
        {"height field", create_height_field, "answer HF.GIF\n"},
        {"light", create_light, "answer 1\nanswer 2\nanswer 3\n"},
        {"box", create_box, "answer 1\nanswer 2\nanswer 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        // Fills the list to max_objects with UNIONs, 100 of them according to the checks below.
        // Current is set to 7 so the test can show that a refused command does not move it.
        for (int i = 1; i <= max_objects; ++i) add_object(s.app.scene, s.devices, "UNION");
        s.app.scene.current = 7;
        c.command(s.app);
        EXPECT_EQ(s.devices.bells(), 1);
        EXPECT_EQ(s.app.scene.count, 100);
        EXPECT_EQ(s.app.scene.current, 7);
        EXPECT_EQ(s.app.scene.records[100], "UNION");
        EXPECT_EQ(count_on_screen(s.app.io.gfx, white), 0);
    }
}

TEST(CreatePrimitive, SphereIsDrawnInWhiteInTheDrawingArea) {
    // A radius of 1 and three empty centre answers give a sphere at the origin.
    Session s("answer 1\nanswer\nanswer\nanswer\n");
    const int cursor_level = s.app.io.cursor_level;
    create_sphere(s.app);
    ASSERT_EQ(s.app.scene.count, 1);

    const int white_inside = count_in_drawing_area(s.app.io.gfx, white);
    // More than 50 white pixels shows that a wireframe was drawn, not just a stray dot.
    EXPECT_GT(white_inside, 50);
    // Equal counts mean that every white pixel lies inside the drawing area.
    EXPECT_EQ(count_on_screen(s.app.io.gfx, white), white_inside) << "white outside the drawing area";
    // The drawing leaves the whole-screen viewport and the cursor as it found them.
    const ViewportSettings vp = s.app.io.gfx.getviewsettings();
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 479);
    EXPECT_EQ(s.app.io.cursor_level, cursor_level);
}

// What a command draws at once is what a redraw of its record draws later
// (the light is left out: it is shown smaller when it is created).
TEST(CreatePrimitive, ImmediateWireframeMatchesTheRecordsDrawing) {
    const std::vector<ScriptedCommand> cases = {
        {"sphere off centre", create_sphere, "answer 0.5\nanswer 0.25\nanswer -0.25\nanswer 0.1\n"},
        {"cylinder", create_cylinder, "answer 0.5\nanswer 1\n"},
        {"cone", create_cone, "answer 0.5\nanswer 1\n"},
        {"ellipsoid", create_ellipsoid, "answer 0.3\nanswer 0.6\nanswer 0.9\n"},
        {"torus", create_torus, "answer 0.2\nanswer 0.7\n"},
        {"box", create_box, "answer 0.3\nanswer 0.6\nanswer 0.9\n"},
        {"plane", [](App& a) { create_plane(a, 'X'); }, ""},
        {"height field", create_height_field, "answer H.GIF\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The created session runs the command. The redrawn session starts with a blank screen and
        // draws the stored record itself, with white colour and the drawing viewport set, then
        // goes back to the full screen as the command does.
        Session created(c.script);
        c.command(created.app);
        ASSERT_EQ(created.app.scene.count, 1);

        Session redrawn("");
        redrawn.app.io.gfx.setcolor(white);
        set_drawing_viewport(redrawn.app.view, redrawn.app.io.gfx);
        draw_record(redrawn.app.io, redrawn.app.view, created.app.scene.records[1], redrawn.app.meshes,
                    OutsideReads::allowed);
        full_screen_viewport(redrawn.app.io);

        // Guards against a match between two blank screens, which would prove nothing.
        EXPECT_GT(count_in_drawing_area(created.app.io.gfx, white), 0);
        int differences = 0;
        int first_x = -1, first_y = -1;
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x)
                if (created.app.io.gfx.pixel(x, y) != redrawn.app.io.gfx.pixel(x, y) && differences++ == 0) {
                    first_x = x;
                    first_y = y;
                }
        if (differences > 0) {
            // Takes a 17-by-17 patch that starts 8 pixels up and to the left of the first
            // difference, clamped to the screen. A first difference at (3, 100) gives left 0, top
            // 92, right 16 and bottom 108, so the patch is not centred near an edge.
            const int left = std::max(first_x - 8, 0), top = std::max(first_y - 8, 0);
            const int right = std::min(left + 16, screen_width - 1);
            const int bottom = std::min(top + 16, screen_height - 1);
            // Prints the same patch from both screens so the failure shows where the drawings
            // part.
            ADD_FAILURE() << differences << " pixels differ, the first at (" << first_x << ", " << first_y
                          << ")\ncreated:\n"
                          << testing::region_art(created.app.io.gfx, left, top, right, bottom) << "redrawn:\n"
                          << testing::region_art(redrawn.app.io.gfx, left, top, right, bottom);
        }
    }
}

}  // namespace
}  // namespace molvex::create_test
