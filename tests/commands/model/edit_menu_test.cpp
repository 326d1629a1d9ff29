// The edit pop-up: the records each operation writes, the presses that
// choose nothing, the records it refuses to show, and the refusals at the
// limits of the list and of its slots. Clicks are placed in world units.
#include "commands/model/edit_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "view/wireframes.h"

namespace molvex::edit_menu_test {
namespace {

using testing::Session;

// The middles of the pop-up's buttons, as script lines.
constexpr const char* move = "click 115 107\n";
constexpr const char* copy = "click 196 107\n";
constexpr const char* copy_rotate = "click 277 107\n";
constexpr const char* copy_translate = "click 358 107\n";
constexpr const char* cancel = "click 236 127\n";
constexpr const char* remove = "click 115 127\n";

// One world unit per pixel of the drawing area: local pixel (x, y) is world
// (x - 238, 230 - y).
void set_up(Session& s, ViewCode view, const std::vector<std::string>& records) {
    s.use_view(view);
    ASSERT_TRUE(set_world_window(s.app.view, {-238, -231, 238, 230}));
    for (const std::string& record : records) append_record(s.app.scene, record);
    if (!records.empty()) {
        EXPECT_TRUE(set_texture_name(s.app.scene, s.app.scene.count, "Jade"));
    }
}

void right_click_at_world(App& app, float u, float v) {
    edit_menu(app, static_cast<int>(u + 238), static_cast<int>(230 - v));
}

TEST(EditMenu, EachOperationWritesItsRecords) {
    const struct {
        const char* name;
        ViewCode view;
        std::string record;
        float u, v;
        std::string script;
        std::vector<std::string> after;
    } cases[] = {
        {"Move in ZX keeps y, takes x and z from the click",
         ViewCode::zx,
         "SPH 1 0.0 0.0 0.0 1 2 3 1 1 1",
         5,
         7,
         move,
         {"SPH 1 0.0 0.0 0.0 5.000000 2.000000 7.000000 1 1 1"}},
        {"Copy goes to the click, the object stays",
         ViewCode::yx,
         "BOX 0.0 0.0 0.0 1 2 3 4 5 6",
         -4,
         9,
         copy,
         {"BOX 0.0 0.0 0.0 1 2 3 4 5 6", "BOX 0.0 0.0 0.0 -4.000000 9.000000 3.000000 4 5 6"}},
        {"Copy/Rotate in YX turns about z",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1",
         0,
         0,
         std::string(copy_rotate) + "answer 90\nanswer 2\n",
         {"SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1", "SPH 1 0.0 0.0 90.000000 0.000000 2.000000 5.000000 1 1 1",
          "SPH 1 0.0 0.0 180.000000 -2.000000 0.000000 5.000000 1 1 1"}},
        {"Copy/Rotate in ZX turns about y, right-handed",
         ViewCode::zx,
         "CYL 1 2 0.0 0.0 0.0 3 7 0.0 1 1 1",
         0,
         0,
         std::string(copy_rotate) + "answer 90\nanswer 1\n",
         {"CYL 1 2 0.0 0.0 0.0 3 7 0.0 1 1 1", "CYL 1 2 0.0 90.000000 0.0 0.000000 7.000000 -3.000000 1 1 1"}},
        {"Copy/Rotate in YZ turns about x, about a click off the origin",
         ViewCode::yz,
         "BOX 0.0 0.0 0.0 4 2 1 1 1 1",
         1,
         0,
         std::string(copy_rotate) + "answer 90\nanswer 1\n",
         {"BOX 0.0 0.0 0.0 4 2 1 1 1 1", "BOX 90.000000 0.0 0.0 4.000000 0.000000 3.000000 1 1 1"}},
        {"Copy/Rotate adds the angle to the rotation word unrounded",
         ViewCode::yx,
         "SPH 1 0.0 0.0 71.666664 0.0 0.0 0.0 1 1 1",
         0,
         0,
         std::string(copy_rotate) + "answer 33.3333333\nanswer 1\n",
         {"SPH 1 0.0 0.0 71.666664 0.0 0.0 0.0 1 1 1", "SPH 1 0.0 0.0 104.999996 0.000000 0.000000 0.000000 1 1 1"}},
        {"Copy/Rotate with an empty answer copies nothing",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1",
         0,
         0,
         std::string(copy_rotate) + "answer\nanswer 3\n",
         {"SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1"}},
        {"Copy/Rotate with no copies",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1",
         0,
         0,
         std::string(copy_rotate) + "answer 90\nanswer 0\n",
         {"SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1"}},
        {"Copy/Trans steps from the object, not the click; 3.9 copies are 3",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         50,
         60,
         std::string(copy_translate) + "answer 1\nanswer\nanswer\nanswer 3.9\n",
         {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "SPH 1 0.0 0.0 0.0 1.000000 0.000000 0.000000 1 1 1",
          "SPH 1 0.0 0.0 0.0 2.000000 0.000000 0.000000 1 1 1",
          "SPH 1 0.0 0.0 0.0 3.000000 0.000000 0.000000 1 1 1"}},
        {"Copy/Trans steps each axis by its own displacement",
         ViewCode::yx,
         "BOX 0.0 0.0 0.0 1 2 3 1 1 1",
         50,
         60,
         std::string(copy_translate) + "answer 0.5\nanswer -2\nanswer 3\nanswer 2\n",
         {"BOX 0.0 0.0 0.0 1 2 3 1 1 1", "BOX 0.0 0.0 0.0 1.500000 0.000000 6.000000 1 1 1",
          "BOX 0.0 0.0 0.0 2.000000 -2.000000 9.000000 1 1 1"}},
        {"Copy/Trans with no copies",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         0,
         0,
         std::string(copy_translate) + "answer 1\nanswer 1\nanswer 1\nanswer -2\n",
         {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"}},
        {"Cancel",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1",
         9,
         9,
         cancel,
         {"SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1"}},
        {"a press outside the buttons",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1",
         9,
         9,
         "click 300 140\n",
         {"SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1"}},
        {"Delete asks, and Yes removes",
         ViewCode::yx,
         "SPH 1 0.0 0.0 0.0 2 0.0 5 1 1 1",
         9,
         9,
         std::string(remove) + "click 207 207\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        set_up(s, c.view, {c.record});
        right_click_at_world(s.app, c.u, c.v);
        EXPECT_EQ(testing::records_of(s.app.scene), c.after);
        // The last copy is current; without copies the object stays current.
        EXPECT_EQ(s.app.scene.current, c.after.empty() ? 0 : static_cast<int>(c.after.size()));
        for (int i = 1; i <= s.app.scene.count; ++i) EXPECT_EQ(s.app.scene.textures[i], "Jade") << i;
        EXPECT_TRUE(s.devices.finished());
        EXPECT_EQ(s.devices.bells(), 0);
    }
}

// A count of copies is read in decimal whatever zeros lead it: "010" is
// ten, not eight, and "08" is eight, not nothing.
TEST(EditMenu, CopyCountsAreDecimalWhateverZerosLeadThem) {
    const std::pair<const char*, int> counts[] = {{"010", 10}, {"08", 8}, {"0009", 9}};
    // Each way of copying with the answers it asks before the count.
    const std::pair<const char*, const char*> ways[] = {{copy_rotate, "answer 10\n"},
                                                        {copy_translate, "answer 1\nanswer\nanswer\n"}};
    for (const auto& [copying, before_count] : ways) {
        for (const auto& [typed, copies] : counts) {
            SCOPED_TRACE(std::string(copying) + typed);
            Session s(std::string(copying) + before_count + "answer " + typed + "\n");
            set_up(s, ViewCode::yx, {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"});
            right_click_at_world(s.app, 0, 0);
            EXPECT_TRUE(s.devices.finished());
            EXPECT_EQ(s.app.scene.count, 1 + copies);
        }
    }
}

// Whatever is chosen, the pop-up goes and the scene is redrawn; a copy is
// drawn over it as the redraw would draw it, and a moved object leaves
// nothing of itself at its old place.
TEST(EditMenu, ThePopUpGoesAndTheSceneIsRedrawn) {
    for (const char* script : {cancel, "click 300 140\n", copy, move}) {
        Session s(script);
        set_up(s, ViewCode::yx, {"SPH 30 0.0 0.0 0.0 -100 0.0 0.0 1 1 1"});
        right_click_at_world(s.app, 100, 50);
        Session redrawn;
        set_up(redrawn, ViewCode::yx, testing::records_of(s.app.scene));
        clear_drawing_area(redrawn.app.io, redrawn.app.view);
        redraw_scene(redrawn.app.io, redrawn.app.view, redrawn.app.scene, redrawn.app.meshes);
        SCOPED_TRACE(script);
        testing::expect_screen_unchanged(s.app.io.gfx, testing::screen_copy(redrawn.app.io.gfx));
    }
}

// With snap on the click goes to the nearest lattice point, here of the
// window from -1 to 1 in 20 cells, also when no pointer move has computed
// the lattice before.
TEST(EditMenu, SnapPlacesTheClickOnTheLattice) {
    Session s(move);
    s.use_view(ViewCode::yx);
    s.app.view.snap_flag = 1;
    append_record(s.app.scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    edit_menu(s.app, 300, 100);  // world (0.2605, 0.5662)
    EXPECT_EQ(s.app.scene.records[1], "SPH 1 0.0 0.0 0.0 0.300000 0.600000 0.000000 1 1 1");
}

TEST(EditMenu, NoPopUpWithoutAnEditableCurrentObject) {
    const struct {
        const char* name;
        std::vector<std::string> records;
        int current;
    } cases[] = {
        {"empty scene", {}, 0},
        {"no object current", {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"}, 0},
        {"an opener", {"UNION"}, 1},
        {"a closer", {"UNION", "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "ENDF"}, 3},
        {"a record too short for a transform", {"XYZ 1 2 3 4 5 6 7 8"}, 1},
    };
    for (const auto& c : cases) {
        Session s(move);
        set_up(s, ViewCode::yx, c.records);
        s.app.scene.current = static_cast<int16_t>(c.current);
        const auto before = testing::screen_copy(s.app.io.gfx);
        right_click_at_world(s.app, 5, 5);
        EXPECT_FALSE(s.devices.finished()) << c.name;
        EXPECT_EQ(testing::records_of(s.app.scene), c.records) << c.name;
        testing::expect_screen_unchanged(s.app.io.gfx, before);
    }
}

// Copies are made while they fit; the first that does not, a full list, a
// word over 19 characters or a record over 99, is refused with one bell and
// ends the operation. A refused Move leaves the record as it was.
TEST(EditMenu, WhatWouldNotFitIsRefusedWithOneBell) {
    const std::string sphere = "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const std::string w19(19, '1');
    // 95 characters: three more "%f" translation words overflow it.
    const std::string long_record = "SPH " + w19 + " 0 0 0 0 0 0 " + w19 + " " + w19 + " " + w19;
    const struct {
        const char* name;
        int objects_before;
        std::string record;
        std::string script;
        int count_after;
        std::string last_after;
        int bells;
    } cases[] = {
        {"two of five copies fit the list", 97, sphere,
         std::string(copy_translate) + "answer 1\nanswer\nanswer\nanswer 5\n", 100,
         "SPH 1 0.0 0.0 0.0 2.000000 0.000000 0.000000 1 1 1", 1},
        {"Copy/Rotate on a full list", 99, sphere, std::string(copy_rotate) + "answer 10\nanswer 1\n", 100, sphere,
         1},
        {"a word of 20 characters", 0, sphere,
         std::string(copy_translate) + "answer -1e12\nanswer\nanswer\nanswer 2\n", 1, sphere, 1},
        {"a word of 19 characters fits", 0, sphere,
         std::string(copy_translate) + "answer 1e12\nanswer\nanswer\nanswer 1\n", 2,
         "SPH 1 0.0 0.0 0.0 999999995904.000000 0.000000 0.000000 1 1 1", 0},
        {"Move to a record over 99 characters", 0, long_record, move, 1, long_record, 1},
        {"Copy of a record over 99 characters", 0, long_record, copy, 1, long_record, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        for (int i = 0; i < c.objects_before; ++i) append_record(s.app.scene, "UNION");
        set_up(s, ViewCode::yx, {c.record});
        right_click_at_world(s.app, 0, 0);
        EXPECT_EQ(s.app.scene.count, c.count_after);
        EXPECT_EQ(s.app.scene.records[static_cast<size_t>(s.app.scene.count)], c.last_after);
        EXPECT_EQ(s.devices.bells(), c.bells);
        EXPECT_TRUE(s.devices.finished());
    }
}

}  // namespace
}  // namespace molvex::edit_menu_test
