// The command table and the dispatcher: the labels drawn on the buttons, the
// CSG commands, pairs the table does not list, and Exit.
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script.h"
#include "shell/app.h"

namespace molvex {
namespace {

constexpr int csg_menu = 3;
constexpr int csg_union = 0, csg_diff = 1, csg_inter = 2, csg_compos = 3, csg_close = 4;

std::vector<std::string> records_of(const SceneList& scene) {
    std::vector<std::string> out;
    for (int i = 1; i <= scene.count; ++i) out.push_back(scene.records[i]);
    return out;
}

struct CommandTableTest : ::testing::Test {
    ScriptDevices devices = ScriptDevices::from_text("");
    App app{devices};
};

TEST(CommandLabels, TitlesAndCountsAgreeWithTheLabelLists) {
    const std::array<std::string_view, 11> titles = {
        "  File", "  Edit", " Object ", "  CSG", " XForm", " Texture",
        " Colors", "  View", " Session", "  Path", " Light"};
    EXPECT_EQ(menu_titles, titles);
    const std::array<int, 11> counts = {9, 4, 13, 5, 0, 0, 0, 11, 0, 7, 0};
    EXPECT_EQ(menu_item_counts, counts);
    for (int menu = 0; menu < 11; ++menu) {
        const auto labels = menu_item_labels(menu);
        EXPECT_EQ(labels.size(), static_cast<size_t>(counts[menu])) << menu;
        for (auto label : labels) EXPECT_FALSE(label.empty()) << menu;
    }
    EXPECT_TRUE(menu_item_labels(-1).empty());
    EXPECT_TRUE(menu_item_labels(20).empty());
}

// Leading blanks place a label on its button, so they are part of the label.
TEST(CommandLabels, LabelsKeepTheirLeadingBlanks) {
    struct Case {
        int menu, item;
        std::string_view label;
    };
    const std::vector<Case> cases = {
        {0, 0, "  New"},     {0, 4, " Save As"},  {0, 7, "  Exit"},    {0, 8, " About..."},
        {1, 3, "Del Pnts"},  {2, 0, " Plane_X"},  {2, 4, "  Cone"},    {2, 9, " Hght_Fld"},
        {2, 10, "  RAW"},    {2, 12, " Extrude"}, {3, 1, "  Diff"},    {3, 4, "  Close"},
        {7, 0, " ClrScrn"},  {7, 3, "  Iso"},     {7, 9, " Pan Step"}, {7, 10, "Grid Size"},
        {9, 0, "  Load"},    {9, 5, " Parabol"},  {9, 6, " Helix"},
    };
    for (const auto& c : cases) EXPECT_EQ(menu_item_labels(c.menu)[c.item], c.label);

    const std::array<std::string_view, 15> panel = {
        " Clr Scr", " Redraw", " Iso View", " YX View", " YZ View", " ZX View", " Points",
        " ZoomIn", " ZoomOut", " Snap", " Grid", " Left", " Right", " Up", " Down"};
    EXPECT_EQ(side_panel_labels, panel);
}

TEST_F(CommandTableTest, UnionObjectCloseBracketsTheObject) {
    dispatch_command(app, csg_menu, csg_union);
    EXPECT_EQ(app.scene.csg_depth, 1);
    ASSERT_TRUE(add_object(app, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
    dispatch_command(app, csg_menu, csg_close);

    EXPECT_EQ(records_of(app.scene),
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
    EXPECT_EQ(records_of(app.scene), (std::vector<std::string>{"UNION", "COMPS", "END", "ENDF"}));
    EXPECT_EQ(app.scene.csg_depth, 0);

    dispatch_command(app, csg_menu, csg_diff);
    dispatch_command(app, csg_menu, csg_inter);
    EXPECT_EQ(app.scene.records[5], "DIFFR");
    EXPECT_EQ(app.scene.records[6], "INTRS");
    EXPECT_EQ(app.scene.csg_depth, 2);
}

TEST_F(CommandTableTest, CloseWithNoOpenGroupAppendsNothing) {
    add_object(app, "UNION");  // an opener that the CSG menu did not count
    dispatch_command(app, csg_menu, csg_close);
    EXPECT_EQ(app.scene.count, 1);
    EXPECT_EQ(app.scene.csg_depth, 0);
    EXPECT_EQ(devices.bells(), 0);
}

TEST_F(CommandTableTest, FullSceneRefusesCsgRecordsWithTheBellAndKeepsTheDepth) {
    dispatch_command(app, csg_menu, csg_union);
    for (int i = 2; i <= max_objects; ++i)
        ASSERT_TRUE(add_object(app, "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));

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
    EXPECT_FALSE(add_object(app, std::string(100, 'x')));
    EXPECT_EQ(devices.bells(), 1);
    EXPECT_EQ(app.scene.count, 0);
}

TEST_F(CommandTableTest, PairsTheTableDoesNotListDoNothing) {
    add_object(app, "UNION");
    app.scene.csg_depth = 1;
    const std::vector<std::pair<int, int>> pairs = {
        {11, 0}, {15, 0}, {19, 0}, {21, 0}, {100, 0}, {-1, 0}, {-32768, 0},
        {0, 9},  {1, 4},  {2, 13}, {3, 5},  {3, -1},  {4, 1},  {10, 1},
        {7, 11}, {9, 7},  {20, 15}, {20, -1},
    };
    for (const auto& [menu, item] : pairs) dispatch_command(app, menu, item);
    EXPECT_EQ(records_of(app.scene), std::vector<std::string>{"UNION"});
    EXPECT_EQ(app.scene.csg_depth, 1);
    EXPECT_EQ(app.scene.current, 1);
    EXPECT_EQ(devices.bells(), 0);
}

TEST_F(CommandTableTest, ExitEndsTheProgramWithCodeZero) {
    add_object(app, "UNION");  // unsaved changes do not matter
    try {
        dispatch_command(app, 0, 7);
        FAIL() << "Exit returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

}  // namespace
}  // namespace molvex
