// Edit/Del and File/Del All: what a Yes removes, what a No keeps, and the
// repaint that follows either answer.
#include "commands/scene/deletion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_screen.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "view/wireframes.h"

namespace molvex::deletion_test {
namespace {

using testing::Session;

// Screen positions of the Yes and No buttons in the confirmation box; each session script presses
// one of them once.
constexpr const char* yes = "click 207 207\n";
constexpr const char* no = "click 322 207\n";

// A sphere, a box and a light, so deleting the second record shows the third one moving down into
// its slot.
const std::vector<std::string> three_objects = {"SPH 0.2 0.0 0.0 0.0 -0.5 0.0 0.0 1 1 1",
                                                "BOX 0.0 0.0 0.0 0.0 0.5 0.0 0.1 0.1 0.1",
                                                "LTS 0.0 0.0 0.0 0.5 0.5 0.0 1 1 1"};

// Records are numbered from 1, so record i + 1 gets the texture for index i: Jade, Gold, White in
// turn. Setting a file name and drawing the Filename field lets the tests check whether a deletion
// clears it.
void fill(App& app, const std::vector<std::string>& records, int current) {
    const char* textures[] = {"Jade", "Gold", "White"};
    for (size_t i = 0; i < records.size(); ++i) {
        append_record(app.scene, records[i]);
        EXPECT_TRUE(set_texture_name(app.scene, static_cast<int>(i + 1), textures[i % 3]));
    }
    app.scene.current = static_cast<int16_t>(current);
    app.scene.scene_file_name = "ROOM.CAD";
    show_file_name(app);
}

// The screen of a session whose state was set up, then the drawing area
// repainted and the Filename field drawn.
std::vector<uint8_t> repainted(const std::vector<std::string>& records, int current, bool file_name_kept) {
    // A separate session builds the expected screen directly in its final state, without asking
    // anything, so its pixels can be compared with the session that answered the box.
    Session s;
    fill(s.app, records, current);
    // Clearing the name alone would leave the old text on screen, so the Filename field is drawn
    // again.
    if (!file_name_kept) {
        s.app.scene.scene_file_name.clear();
        show_file_name(s.app);
    }
    clear_drawing_area(s.app.io, s.app.view);
    redraw_scene(s.app.io, s.app.view, s.app.scene, s.app.meshes);
    return testing::screen_copy(s.app.io.gfx);
}

// With current = 2, Yes removes the box: record 3 and its texture move into slot 2, and slot 3
// becomes empty.
TEST(DeleteObject, YesRemovesTheCurrentObjectAndClosesTheGap) {
    Session s(yes);
    fill(s.app, three_objects, 2);
    delete_object(s.app);
    const SceneList& scene = s.app.scene;
    EXPECT_EQ(scene.count, 2);
    EXPECT_EQ(scene.current, 0);
    EXPECT_EQ(scene.records[1], three_objects[0]);
    EXPECT_EQ(scene.records[2], three_objects[2]);
    EXPECT_EQ(scene.records[3], "");
    EXPECT_EQ(scene.textures[1], "Jade");
    EXPECT_EQ(scene.textures[2], "White");
    EXPECT_EQ(scene.textures[3], "");
    EXPECT_EQ(scene.scene_file_name, "");
    // The box is gone, the removed object is no longer drawn and the
    // Filename field is empty.
    testing::expect_screen_unchanged(s.app.io.gfx, repainted({three_objects[0], three_objects[2]}, 0, false));
}

// Even after No, the screen must match a full repaint of all three objects with the file name
// still shown.
TEST(DeleteObject, NoChangesNothingButRepaintsTheDrawingArea) {
    Session s(no);
    fill(s.app, three_objects, 2);
    delete_object(s.app);
    EXPECT_EQ(s.app.scene.count, 3);
    EXPECT_EQ(s.app.scene.current, 2);
    EXPECT_EQ(s.app.scene.records[2], three_objects[1]);
    EXPECT_EQ(s.app.scene.textures[2], "Gold");
    EXPECT_EQ(s.app.scene.scene_file_name, "ROOM.CAD");
    testing::expect_screen_unchanged(s.app.io.gfx, repainted(three_objects, 2, true));
}

// The script has no presses, so the box never gets an answer and the session ends with
// ProgramExit. The box's text still shows which record was current.
TEST(DeleteObject, AsksForTheCurrentObjectByNumber) {
    Session s;
    fill(s.app, three_objects, 3);
    EXPECT_THROW(delete_object(s.app), ProgramExit);  // the box waits for an answer
    EXPECT_TRUE(testing::shows_text(s.app.io.gfx, 152, 152, 398, 196, "Delete object #3 ?", black, light_grey,
                                    s.app.io.gfx.gettextsettings()));
}

// current = 0 means nothing is asked. The unused Yes press (finished() stays false) shows that no
// box was opened.
TEST(DeleteObject, WithNoObjectCurrentNothingIsAskedOrDrawn) {
    Session s(yes);
    fill(s.app, three_objects, 0);
    const auto before = testing::screen_copy(s.app.io.gfx);
    delete_object(s.app);
    EXPECT_EQ(s.app.scene.count, 3);
    EXPECT_FALSE(s.devices.finished());
    testing::expect_screen_unchanged(s.app.io.gfx, before);
}

// Deleting everything clears every slot up to max_objects but leaves csg_depth at 1, so the open
// UNION group is kept.
TEST(DeleteAll, YesEmptiesTheSceneAndKeepsTheOpenGroup) {
    Session s(yes);
    fill(s.app, {"UNION", three_objects[0], three_objects[1]}, 3);
    s.app.scene.csg_depth = 1;
    delete_all(s.app);
    const SceneList& scene = s.app.scene;
    EXPECT_EQ(scene.count, 0);
    EXPECT_EQ(scene.current, 0);
    for (int i = 1; i <= max_objects; ++i) {
        EXPECT_EQ(scene.records[i], "") << i;
        EXPECT_EQ(scene.textures[i], "") << i;
    }
    EXPECT_EQ(scene.scene_file_name, "");
    EXPECT_EQ(scene.csg_depth, 1);
    testing::expect_screen_unchanged(s.app.io.gfx, repainted({}, 0, false));
}

TEST(DeleteAll, NoOrAnEmptySceneKeepsEverythingButRepaints) {
    Session answered_no(no);
    fill(answered_no.app, three_objects, 1);
    delete_all(answered_no.app);
    EXPECT_EQ(answered_no.app.scene.count, 3);
    EXPECT_EQ(answered_no.app.scene.scene_file_name, "ROOM.CAD");
    testing::expect_screen_unchanged(answered_no.app.io.gfx, repainted(three_objects, 1, true));

    // An empty scene opens no box, yet the screen still matches a fresh session's repaint, which
    // shows the same repaint still happens.
    Session empty(yes);
    delete_all(empty.app);
    EXPECT_FALSE(empty.devices.finished()) << "no box, so no press taken";
    Session blank;
    show_file_name(blank.app);
    clear_drawing_area(blank.app.io, blank.app.view);
    redraw_scene(blank.app.io, blank.app.view, blank.app.scene, blank.app.meshes);
    testing::expect_screen_unchanged(empty.app.io.gfx, testing::screen_copy(blank.app.io.gfx));
}

}  // namespace
}  // namespace molvex::deletion_test
