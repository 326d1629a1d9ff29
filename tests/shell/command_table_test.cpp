// The command table and the dispatcher: the labels drawn on the buttons, the
// CSG commands, pairs the table does not list, and Exit.
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/main_screen.h"

#include "platform/graphics.h"
#include "scene/scene_ops.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"

namespace molvex::command_table_test {
namespace {

constexpr int csg_menu = 3;
constexpr int csg_union = 0, csg_diff = 1, csg_inter = 2, csg_compos = 3, csg_close = 4;

using CommandTableTest = testing::SessionTest;

// Every label stands on the face of the button it is drawn on: the text,
// four pixels in from the button's left edge, ends before its right bevel.
TEST(CommandLabels, EveryLabelFitsTheFaceOfItsButton) {
    Graphics g;
    g.settextstyle(small_font, horiz_dir, 4);
    const MainScreen screen = build_main_controls(main_screen_labels());
    auto check = [&](const Button& b) { EXPECT_LE(4 + g.textwidth(b.label), b.width - 1) << "'" << b.label << "'"; };
    for (int menu = 0; menu < menu_count; ++menu) {
        check(screen.menu_bar[menu]);
        for (int item = 0; item < menu_item_counts[menu]; ++item) check(screen.pulldowns[menu][item]);
    }
    for (const Button& b : screen.side_panel) check(b);
    EXPECT_TRUE(menu_item_labels(-1).empty());
    EXPECT_TRUE(menu_item_labels(side_panel_menu).empty());
}

TEST_F(CommandTableTest, UnionObjectCloseBracketsTheObject) {
    dispatch_command(app, csg_menu, csg_union);
    EXPECT_EQ(app.scene.csg_depth, 1);
    ASSERT_TRUE(add_object(app.scene, devices, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
    dispatch_command(app, csg_menu, csg_close);

    EXPECT_EQ(testing::records_of(app.scene),
              (std::vector<std::string>{"UNION", "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "ENDF"}));
    EXPECT_EQ(app.scene.csg_depth, 0);
    EXPECT_EQ(app.scene.current, 3);
    EXPECT_EQ(devices.bells(), 0);
}

TEST_F(CommandTableTest, NestedGroupsCloseWithEndThenEndf) {
    dispatch_command(app, csg_menu, csg_union);
    dispatch_command(app, csg_menu, csg_compos);
    EXPECT_EQ(app.scene.csg_depth, 2);
    dispatch_command(app, csg_menu, csg_close);
    EXPECT_EQ(app.scene.csg_depth, 1);
    dispatch_command(app, csg_menu, csg_close);
    EXPECT_EQ(testing::records_of(app.scene), (std::vector<std::string>{"UNION", "COMPS", "END", "ENDF"}));
    EXPECT_EQ(app.scene.csg_depth, 0);

    dispatch_command(app, csg_menu, csg_diff);
    dispatch_command(app, csg_menu, csg_inter);
    EXPECT_EQ(app.scene.records[5], "DIFFR");
    EXPECT_EQ(app.scene.records[6], "INTRS");
    EXPECT_EQ(app.scene.csg_depth, 2);
}

TEST_F(CommandTableTest, CloseWithNoOpenGroupAppendsNothing) {
    add_object(app.scene, devices, "UNION");  // an opener that the CSG menu did not count
    dispatch_command(app, csg_menu, csg_close);
    EXPECT_EQ(app.scene.count, 1);
    EXPECT_EQ(app.scene.csg_depth, 0);
    EXPECT_EQ(devices.bells(), 0);
}

TEST_F(CommandTableTest, FullSceneRefusesCsgRecordsWithTheBellAndKeepsTheDepth) {
    dispatch_command(app, csg_menu, csg_union);
    for (int i = 2; i <= max_objects; ++i)
        ASSERT_TRUE(add_object(app.scene, devices, "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));

    dispatch_command(app, csg_menu, csg_compos);
    EXPECT_EQ(devices.bells(), 1);
    EXPECT_EQ(app.scene.csg_depth, 1);
    EXPECT_EQ(app.scene.count, 100);

    // The closer is refused too, and the group stays open.
    dispatch_command(app, csg_menu, csg_close);
    EXPECT_EQ(devices.bells(), 2);
    EXPECT_EQ(app.scene.csg_depth, 1);
    EXPECT_EQ(app.scene.count, 100);
    EXPECT_EQ(app.scene.records[100], "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
}

TEST_F(CommandTableTest, AddObjectRefusesARecordThatDoesNotFit) {
    EXPECT_FALSE(add_object(app.scene, devices, std::string(100, 'x')));
    EXPECT_EQ(devices.bells(), 1);
    EXPECT_EQ(app.scene.count, 0);
}

// The pairs next to the table's: the item before the first and after the
// last of every menu and of the panel, and menus on either side of those
// there are.
std::vector<std::pair<int, int>> pairs_next_to_the_table() {
    std::vector<std::pair<int, int>> pairs;
    for (int menu = 0; menu < menu_count; ++menu) {
        pairs.emplace_back(menu, -1);
        pairs.emplace_back(menu, std::max(menu_item_counts[menu], 1));
    }
    pairs.emplace_back(side_panel_menu, -1);
    pairs.emplace_back(side_panel_menu, side_panel_count);
    for (const int menu : {-32768, -1, menu_count, side_panel_menu - 1, side_panel_menu + 1, 100})
        pairs.emplace_back(menu, 0);
    return pairs;
}

TEST_F(CommandTableTest, PairsTheTableDoesNotListDoNothing) {
    add_object(app.scene, devices, "UNION");
    app.scene.csg_depth = 1;
    for (const auto& pair : pairs_next_to_the_table()) {
        // Plain names: clang 14 does not let the lambda below capture a
        // structured binding.
        const int menu = pair.first, item = pair.second;
        SCOPED_TRACE("menu " + std::to_string(menu) + " item " + std::to_string(item));
        // A command that ran would wait for input the empty script does not
        // hold, end the program, or draw.
        const std::vector<uint8_t> screen = testing::screen_copy(app.io.gfx);
        EXPECT_TRUE(command([&](App& a) { dispatch_command(a, menu, item); })) << "a command ran";
        testing::expect_screen_unchanged(app.io.gfx, screen);
        EXPECT_EQ(testing::records_of(app.scene), std::vector<std::string>{"UNION"});
        EXPECT_EQ(app.scene.csg_depth, 1);
        EXPECT_EQ(app.scene.current, 1);
        EXPECT_EQ(devices.bells(), 0);
    }
}

TEST_F(CommandTableTest, ExitEndsTheProgramWithCodeZero) {
    add_object(app.scene, devices, "UNION");  // unsaved changes do not matter
    try {
        dispatch_command(app, 0, 7);
        FAIL() << "Exit returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

}  // namespace
}  // namespace molvex::command_table_test
