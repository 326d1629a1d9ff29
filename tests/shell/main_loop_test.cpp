// The main screen and the main loop: the start screen's layout, and how the
// loop routes presses to the drawing area, the slider, the side panel and
// the menu bar.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include "shell/command_line.h"
#include "tests/support/pixels.h"
#include "tests/support/png_reader.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

using testing::Session;

std::vector<uint8_t> screen_of(const App& app) {
    return {app.io.gfx.data(), app.io.gfx.data() + screen_width * screen_height};
}

TEST(MainScreen, StartScreenLaysOutTitlesDrawingAreaPanelAndStatusLine) {
    testing::TempDir dir;
    const std::string script = dir.write("s.txt", "move 600 300\n");
    const std::string shot = dir.file("start.png");
    ASSERT_EQ(run_molvex({"--headless", "--script", script, "--screenshot", shot}), 0);
    testing::RgbImage image;
    ASSERT_TRUE(testing::read_png(shot, image));
    auto colour = [&](int x, int y) {
        for (int c = 0; c < 16; ++c)
            if (vga_palette[c] == image.at(x, y)) return c;
        return -1;
    };
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(colour(56 * i, 8), white) << "bevel of title " << i;
        EXPECT_EQ(colour(56 * i + 55, 8), black) << "shadow edge of title " << i;
        EXPECT_EQ(colour(56 * i + 50, 12), light_grey) << "face of title " << i;
    }
    EXPECT_EQ(colour(0, 200), white);    // the drawing area's frame
    EXPECT_EQ(colour(479, 200), white);
    EXPECT_EQ(colour(200, 16), white);
    EXPECT_EQ(colour(200, 479), white);
    EXPECT_EQ(colour(100, 420), black);  // its black field
    EXPECT_EQ(colour(482, 35), white);   // side panel button 0's bevel
    EXPECT_EQ(colour(559, 95), white);   // button 9 beside button 3
    EXPECT_EQ(colour(600, 330), light_grey);

    // "Iso " is white on the status line, "YX " black.
    Graphics g;
    g.settextstyle(small_font, horiz_dir, 4);
    const int iso_x = 485 + g.textwidth("P G S ");
    const int yx_x = iso_x + g.textwidth("Iso ");
    int iso_white = 0, yx_white = 0, yx_black = 0;
    for (int y = 267; y < 277; ++y) {
        for (int x = iso_x; x < yx_x; ++x) iso_white += colour(x, y) == white;
        for (int x = yx_x; x < yx_x + g.textwidth("YX"); ++x) {
            yx_white += colour(x, y) == white;
            yx_black += colour(x, y) == black;
        }
    }
    EXPECT_GT(iso_white, 8);
    EXPECT_EQ(yx_white, 0);
    EXPECT_GT(yx_black, 8);
}

// Every pull-down opened and closed, the slider stepped both ways, no prompt:
// the session ends with code 0 on exactly the start screen.
TEST(MainScreen, MenusOpenedAndClosedAndSliderSteppedLeaveTheStartScreen) {
    testing::TempDir dir;
    std::string browse;
    for (int menu : {0, 1, 2, 3, 7, 9}) browse += "menu " + std::to_string(menu) + "\nclick 300 300\n";
    browse += "click 489 397\nclick 489 422\nmove 300 300\n";
    const std::string browsed_png = dir.file("browsed.png"), start_png = dir.file("start.png");
    ASSERT_EQ(run_molvex({"--headless", "--script", dir.write("a.txt", browse), "--screenshot", browsed_png}), 0);
    ASSERT_EQ(run_molvex({"--headless", "--script", dir.write("b.txt", "move 300 300\n"), "--screenshot", start_png}),
              0);
    testing::RgbImage browsed, start;
    ASSERT_TRUE(testing::read_png(browsed_png, browsed));
    ASSERT_TRUE(testing::read_png(start_png, start));
    EXPECT_TRUE(browsed.rgb == start.rgb);
}

TEST(MainScreen, LeftPressEntersAPointOnlyInsideTheDrawingArea) {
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

TEST(MainScreen, RightPressOnTitlesAndPanelDoesNothing) {
    Session quiet("move 300 300\n");
    quiet.run();
    Session pressed("rclick 195 7\nrclick 512 162\nrclick 27 7\nmove 300 300\n");
    pressed.run();
    EXPECT_EQ(pressed.app.scene.count, 0);
    EXPECT_EQ(pressed.app.view.point_entry_flag, 0);
    EXPECT_EQ(pressed.devices.delays(), 0);  // no flash
    EXPECT_EQ(screen_of(pressed.app), screen_of(quiet.app));
}

TEST(MainScreen, PulldownOpenedAndClosedLeavesTheScreenAsBefore) {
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

TEST(MainScreen, PressOnAnotherTitleOpensThatMenuAtOnce) {
    // The script ends while the Edit pull-down waits for its press.
    Session s("menu 0\nclick 83 7\n");
    s.run();
    const Graphics& g = s.app.io.gfx;
    EXPECT_EQ(s.devices.delays(), 2);                 // File, then Edit flashed
    EXPECT_EQ(g.pixel(30, 150), black);               // File's column is gone
    EXPECT_EQ(g.pixel(110, 40), light_grey);          // Edit's column is open
    EXPECT_EQ(g.pixel(110, 90), black);               // below its four items
    ASSERT_TRUE(s.app.io.save_under.has_value());
    EXPECT_EQ(s.app.io.save_under->height, 4 * 16 - 1 + 1);
}

TEST(MainScreen, MenuItemsAndPanelButtonsReachTheirCommands) {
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

TEST(MainScreen, SliderStepsTheCurrentObjectWithinTheScene) {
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

TEST(MainScreen, NewShowsTheIsoViewWhateverWasShownBefore) {
    Session s("panel 3\nmenu 0 0\nmove 300 300\n");
    s.run();
    EXPECT_EQ(s.app.view.view_code, ViewCode::iso);
    EXPECT_FLOAT_EQ(s.app.view.windows[0].angle_a, 0.4f);
}

}  // namespace
}  // namespace molvex
