// The main screen: the start screen's layout, its controls and its repaint.
// The script's middles hit the buttons that the screen builds, and one
// repaint puts back the whole screen that a session of commands left.
#include "app/main_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "shell/command_table.h"
#include "tests/support/pixels.h"
#include "tests/support/png_reader.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::main_screen_test {
namespace {

// The screen a headless session starts on, read back from its screenshot.
TEST(MainScreenLayout, StartScreenLaysOutTitlesDrawingAreaPanelAndStatusLine) {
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
    EXPECT_EQ(colour(0, 200), white);  // the drawing area's frame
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

// Each middle lies inside the button it stands for, as the main loop hit-tests
// it, and where the script contract documents it.
TEST(MainScreenControls, ScriptMiddlesHitTheButtonsTheScreenBuilds) {
    const MainScreen screen = build_main_controls(main_screen_labels());
    const ScriptMiddles middles = main_screen_middles();
    ASSERT_EQ(middles.titles.size(), static_cast<size_t>(menu_count));
    ASSERT_EQ(middles.items.size(), static_cast<size_t>(menu_count));
    ASSERT_EQ(middles.panel.size(), static_cast<size_t>(side_panel_count));
    for (int m = 0; m < menu_count; ++m) {
        const PointerPosition title = middles.titles[m];
        EXPECT_EQ(title, (PointerPosition{56 * m + 27, 7})) << "title " << m;
        EXPECT_TRUE(button_hit(screen.menu_bar[m], title.x, title.y)) << "title " << m;
        ASSERT_EQ(middles.items[m].size(), static_cast<size_t>(max_pulldown_items));
        for (int i = 0; i < max_pulldown_items; ++i) {
            const PointerPosition item = middles.items[m][i];
            EXPECT_EQ(item, (PointerPosition{56 * m + 33, 25 + 16 * i})) << "item " << m << " " << i;
            if (i < menu_item_counts[m]) {
                EXPECT_TRUE(button_hit(screen.pulldowns[m][i], item.x, item.y)) << "item " << m << " " << i;
            }
        }
    }
    for (int b = 0; b < side_panel_count; ++b) {
        const PointerPosition middle = middles.panel[b];
        const PointerPosition documented =
            b <= 8 ? PointerPosition{512, 42 + 20 * b} : PointerPosition{589, 42 + 20 * (b - 6)};
        EXPECT_EQ(middle, documented) << "panel " << b;
        EXPECT_TRUE(button_hit(screen.side_panel[b], middle.x, middle.y)) << "panel " << b;
        for (int other = 0; other < side_panel_count; ++other) {
            if (other == b) continue;
            EXPECT_FALSE(button_hit(screen.side_panel[other], middle.x, middle.y)) << b << " " << other;
        }
    }
}

// Repainting puts back every pixel of the screen as the commands left it,
// whatever stood on the screen before.
TEST(MainScreenRepaint, PutsBackTheScreenThatTheCommandsLeft) {
    const std::string scripts[] = {
        "move 300 300\n",
        // Grid, snap and points on, two points entered, a sphere and a box in
        // a union, the YZ view, zoomed out and panned, the slider stepped.
        "panel 10\npanel 9\npanel 6\nclick 100 100\nclick 200 150\n"
        "menu 3 0\nmenu 2 5\nanswer 1\nanswer\nanswer\nanswer\nmenu 2 8\nanswer 1\nanswer 2\nanswer 3\n"
        "panel 4\npanel 8\npanel 12\nclick 489 397\nmove 250 260\n",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        testing::Session session(script);
        session.run();
        Graphics& gfx = session.app.io.gfx;
        const auto left = testing::screen_copy(gfx);
        const int cursor_level = session.app.io.cursor_level;

        gfx.setfillstyle(solid_fill, magenta);
        gfx.bar(0, 0, screen_width - 1, screen_height - 1);
        repaint_main_screen(session.app);
        testing::expect_screen_unchanged(gfx, left);
        EXPECT_EQ(session.app.io.cursor_level, cursor_level);
    }
}

// Each App keeps the mesh files it has read: an App draws a file again from
// what it read while the file's size and time are unchanged, and a fresh App
// reads the file anew, whatever another App holds of it.
TEST(MainScreenRepaint, AFreshAppReadsMeshFilesAnew) {
    testing::TempDir folder;
    folder.enter();
    const std::string mesh = folder.write("M.RAW", "0 0 0 5 0 0 0 5 0\r\n");
    auto drawn = [](testing::Session& session, std::string_view file) {
        EXPECT_TRUE(append_record(session.app.scene, "RAW " + std::string(file) + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
        redraw_drawing_area(session.app);
        return testing::screen_copy(session.app.io.gfx);
    };
    testing::Session first;
    const auto before = drawn(first, "M.RAW");

    // Other triangles, the same size and time.
    const auto time = std::filesystem::last_write_time(mesh);
    folder.write("M.RAW", "0 0 0 0 5 0 0 0 5\r\n");
    std::filesystem::last_write_time(mesh, time);
    folder.write("N.RAW", "0 0 0 0 5 0 0 0 5\r\n");
    testing::Session reference;
    const auto after = drawn(reference, "N.RAW");
    ASSERT_TRUE(after != before);

    redraw_drawing_area(first.app);
    EXPECT_TRUE(testing::screen_copy(first.app.io.gfx) == before) << "an unchanged file is read once";
    testing::Session second;
    EXPECT_TRUE(drawn(second, "M.RAW") == after) << "a fresh App reads the file anew";
}

}  // namespace
}  // namespace molvex::main_screen_test
