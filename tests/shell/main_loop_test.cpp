// The main loop: how it routes presses to the drawing area, the slider, the
// side panel and the menu bar, and the screen it leaves. The start screen's
// layout is tested with the main screen, in tests/app/main_screen_test.cpp.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include "shell/command_line.h"
#include "tests/support/pixels.h"
#include "tests/support/png_reader.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::main_loop_test {
namespace {

using testing::Session;

std::vector<uint8_t> screen_of(const App& app) {
    return {app.io.gfx.data(), app.io.gfx.data() + screen_width * screen_height};
}

// Every pull-down opened and closed, the slider stepped both ways, no prompt:
// the session ends with code 0 on exactly the start screen.
TEST(MainLoop, MenusOpenedAndClosedAndSliderSteppedLeaveTheStartScreen) {
    testing::TempDir dir;
    std::string browse;
    for (int menu : {0, 1, 2, 3, 7, 9}) browse += "menu " + std::to_string(menu) + "\nclick 300 300\n";
    browse += "click 489 397\nclick 489 422\nmove 300 300\n";
    const std::string browsed_png = dir.file("browsed.png"), start_png = dir.file("start.png");
    ASSERT_EQ(run_molvex({"--headless", "--script", dir.write("a.txt", browse), "--screenshot", browsed_png}), 0);
    ASSERT_EQ(
        run_molvex({"--headless", "--script", dir.write("b.txt", "move 300 300\n"), "--screenshot", start_png}), 0);
    testing::RgbImage browsed, start;
    ASSERT_TRUE(testing::read_png(browsed_png, browsed));
    ASSERT_TRUE(testing::read_png(start_png, start));
    EXPECT_TRUE(browsed.rgb == start.rgb);
}

TEST(MainLoop, LeftPressEntersAPointOnlyInsideTheDrawingArea) {
    const struct {
        const char* press;
        int points;
    } cases[] = {
        {"click 1 200", 0}, {"click 200 15", 0}, {"click 479 479", 1}, {"click 2 16", 1}, {"bclick 200 200", 0},
    };
    for (const auto& c : cases) {
        Session s(std::string("panel 6\n") + c.press + "\nmove 600 300\n");
        s.run();
        EXPECT_EQ(s.app.view.point_entry_flag, 1) << c.press;
        EXPECT_EQ(s.app.view.entered_count, c.points) << c.press;
    }
}

TEST(MainLoop, RightPressOnTitlesAndPanelDoesNothing) {
    Session quiet("move 300 300\n");
    quiet.run();
    Session pressed("rclick 195 7\nrclick 512 162\nrclick 27 7\nmove 300 300\n");
    pressed.run();
    EXPECT_EQ(pressed.app.scene.count, 0);
    EXPECT_EQ(pressed.app.view.point_entry_flag, 0);
    EXPECT_EQ(pressed.devices.delays(), 0);  // no flash
    EXPECT_EQ(screen_of(pressed.app), screen_of(quiet.app));
}

TEST(MainLoop, PulldownOpenedAndClosedLeavesTheScreenAsBefore) {
    Session quiet("move 300 300\n");
    quiet.run();
    // Escape closes a pull-down as a press outside it does.
    for (const char* script : {"menu 0\nclick 300 300\n", "menu 7\nclick 300 300\n", "menu 4\nmove 300 300\n",
                               "menu 0\nkey escape\nmove 300 300\n", "menu 9\nkey escape\nmove 300 300\n"}) {
        Session s(script);
        s.run();
        EXPECT_EQ(screen_of(s.app), screen_of(quiet.app)) << script;
        EXPECT_EQ(s.devices.delays(), 1) << script;  // one flash of the title
        EXPECT_FALSE(s.app.io.save_under.has_value()) << script;
        EXPECT_EQ(s.app.scene.count, 0) << script;
    }
}

TEST(MainLoop, PressOnAnotherTitleOpensThatMenuAtOnce) {
    // The script ends while the Edit pull-down waits for its press.
    Session s("menu 0\nclick 83 7\n");
    s.run();
    const Graphics& g = s.app.io.gfx;
    EXPECT_EQ(s.devices.delays(), 2);         // File, then Edit flashed
    EXPECT_EQ(g.pixel(30, 150), black);       // File's column is gone
    EXPECT_EQ(g.pixel(110, 40), light_grey);  // Edit's column is open
    EXPECT_EQ(g.pixel(110, 90), black);       // below its four items
    ASSERT_TRUE(s.app.io.save_under.has_value());
    EXPECT_EQ(s.app.io.save_under->height, 4 * 16 - 1 + 1);
}

TEST(MainLoop, MenuItemsAndPanelButtonsReachTheirCommands) {
    Session s("menu 3 0\nmenu 3 3\nmenu 3 4\nmenu 3 4\npanel 10\npanel 9\nmove 300 300\n");
    s.run();
    ASSERT_EQ(s.app.scene.count, 4);
    EXPECT_EQ(s.app.scene.records[1], "UNION");
    EXPECT_EQ(s.app.scene.records[2], "COMPS");
    EXPECT_EQ(s.app.scene.records[3], "END");
    EXPECT_EQ(s.app.scene.records[4], "ENDF");
    EXPECT_EQ(s.app.scene.current, 4);
    EXPECT_EQ(s.app.view.grid_flag, 1);
    EXPECT_EQ(s.app.view.snap_flag, 1);
}

TEST(MainLoop, SliderStepsTheCurrentObjectWithinTheScene) {
    const PointerPosition up{489, 397}, down{489, 422};
    auto click = [](PointerPosition at) {
        return "click " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    };
    const struct {
        int count, current;
        std::string presses;
        int expected;
    } cases[] = {
        {0, 0, click(up) + click(down), 0},
        {3, 0, click(up), 0},
        {3, 0, click(down), 1},
        {3, 1, click(up), 1},
        {3, 2, click(down) + click(down) + click(down), 3},
        {3, 3, click(up) + click(up), 1},
        {3, 2, "click 489 407\n", 2},  // between the arrows: the page ids do nothing
    };
    for (const auto& c : cases) {
        Session s(c.presses + "move 300 300\n");
        s.run([&](App& app) {
            for (int i = 0; i < c.count; ++i) append_record(app.scene, "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
            app.scene.current = static_cast<int16_t>(c.current);
        });
        EXPECT_EQ(s.app.scene.current, c.expected) << c.presses;
    }
}

TEST(MainLoop, NewShowsTheIsoViewWhateverWasShownBefore) {
    Session s("panel 3\nmenu 0 0\nmove 300 300\n");
    s.run();
    EXPECT_EQ(s.app.view.view_code, ViewCode::iso);
    EXPECT_FLOAT_EQ(s.app.view.windows[0].angle_a, 0.4f);
}

}  // namespace
}  // namespace molvex::main_loop_test
