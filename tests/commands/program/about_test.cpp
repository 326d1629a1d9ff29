// The About box: what it shows, where, and what ends it.
#include "commands/program/program_commands.h"

#include <gtest/gtest.h>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "view/wireframes.h"

namespace molvex::about_test {
namespace {

using testing::Session;

constexpr const char* sphere = "SPH 0.5 0.0 0.0 0.0 0.2 0.1 0.0 1 1 1";

TEST(About, StaysUntilAPressAndNoKeyButEscapeEndsIt) {
    Session s("type q\nkey enter\nkey f1\n");
    append_record(s.app.scene, sphere);
    const auto before = testing::screen_copy(s.app.io.gfx);
    // The script runs out while the box still waits for a press.
    EXPECT_THROW(show_about(s.app), ProgramExit);
    const Graphics& g = s.app.io.gfx;

    // The title in white, embossed on its black shadow, names the program and
    // its version.
    Graphics title;
    title.settextstyle(small_font, horiz_dir, 4);
    title.outtextxy(157, 102, "MOLVEX 2.0a");
    EXPECT_EQ(testing::ink_of(g, 151, 101, 349, 299, white), testing::ink_of(title, 151, 101, 349, 299, white));

    // Everything the box drew lies on its panel.
    int outside = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (g.pixel(x, y) != before[y * screen_width + x] && (x < 150 || x > 350 || y < 100 || y > 300))
                ++outside;
    EXPECT_EQ(outside, 0);
}

TEST(About, APressOfEitherButtonRepaintsTheDrawingArea) {
    Session repainted;
    append_record(repainted.app.scene, sphere);
    clear_drawing_area(repainted.app.io, repainted.app.view);
    redraw_scene(repainted.app.io, repainted.app.view, repainted.app.scene, repainted.app.meshes);

    for (const char* script : {"type q\nclick 10 300\n", "rclick 400 400\n"}) {
        Session s(script);
        append_record(s.app.scene, sphere);
        show_about(s.app);
        testing::expect_screen_unchanged(s.app.io.gfx, testing::screen_copy(repainted.app.io.gfx));
        EXPECT_TRUE(s.devices.finished()) << script;
    }
}

// Keys typed while the box is shown are no answer to anything: they go with
// the box, and Escape closes it. A key typed before it opened answers no
// prompt either.
TEST(About, KeysTypedAtTheBoxGoWithIt) {
    const std::string about = "menu 0 8\n", sphere_menu = "menu 2 5\n";
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"Escape at the box", about + "key escape\n" + sphere_menu + "answer 2\n"},
        {"a number and Enter at the box", about + "type 7\nkey enter\nclick 10 300\n" + sphere_menu + "answer 2\n"},
        {"keys typed before the box", "type 7\nkey enter\n" + about + "click 10 300\n" + sphere_menu + "answer 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.script + "answer\nanswer\nanswer\n");
        s.run();
        EXPECT_EQ(s.app.scene.count, 1);
        EXPECT_EQ(s.app.scene.records[1].substr(0, 6), "SPH 2 ") << s.app.scene.records[1];
        EXPECT_TRUE(s.devices.finished());
    }
}

}  // namespace
}  // namespace molvex::about_test
