// The recent scenes on the screen: scenes opened and saved go to the top of
// the list, Ctrl+R opens one as File/Open opens a scene in another folder
// (unsaved work asked about first), and scenes gone are taken off with a
// notice.
#include "commands/scene/recent_scene_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/scene/scene_file_commands.h"
#include "scene/recent_scenes.h"
#include "tests/support/files.h"
#include "tests/support/notice.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::recent_scene_list_test {
namespace {

namespace fs = std::filesystem;

// Row k of the list (x 100 to 340), counted from 1.
std::string list_row(int k) { return "click 200 " + std::to_string(117 + 12 * k) + "\n"; }
// The press on No in the Yes/No box, which here answers the question about unsaved work.
const std::string no = "click 322 207\n";
// A change not saved: the sphere of radius 2.
const std::string sphere = "menu 2 5\nanswer 2\nanswer\nanswer\nanswer\n";
// The one record of there/OTHER.CAD, so a scene opened from the list can be told apart by its
// first record.
const std::string cylinder = "\"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n";

// A state folder and two folders of scenes, the session in the first.
class RecentSceneList : public ::testing::Test {
protected:
    // The folders are made while the session stands in the temp folder's root, and the session
    // moves into "here" last, so every test starts in "here" with the state file under the root.
    RecentSceneList() {
        dir_.enter();
        fs::create_directories(dir_.path() / "here");
        fs::create_directories(dir_.path() / "there");
        dir_.write("there/OTHER.CAD", cylinder);
        fs::current_path(dir_.path() / "here");
    }

    std::string state() const { return dir_.file("state/recent_scenes.txt"); }
    // Takes the root canonical, because the names are compared with what the list holds and with
    // the canonical current folder.
    std::string in(const std::string& folder, const std::string& name) const {
        return fs::canonical(dir_.path()).string() + "/" + folder + "/" + name;
    }
    // Points the recent list at the test's own state file and records the screen at each press
    // before the script runs.
    void play(testing::BasicSession<testing::ScreenAtEachPress>& s) {
        s.app.recent.file = state();
        s.devices.screen = &s.app.io.gfx;
        s.run();
    }

    testing::TempDir dir_;
};

// Trace: the list starts as [OTHER]; saving BALL in "here" gives [BALL, OTHER]; Ctrl+R row 2 opens
// OTHER and moves into "there", giving [OTHER, BALL]; saving COPY there gives [COPY, OTHER, BALL].
TEST_F(RecentSceneList, ScenesSavedAndOpenedGoFirst) {
    testing::BasicSession<testing::ScreenAtEachPress> s(sphere + "menu 0 4\nanswer BALL\n" + "key ctrl+r\n" +
                                                        list_row(2) + "menu 0 4\nanswer COPY\n");
    ASSERT_TRUE(write_recent_scenes(state(), {in("there", "OTHER.CAD")}));
    play(s);
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.path() / "there")) << "the scene's folder is the current one";
    EXPECT_EQ(read_recent_scenes(state()),
              (std::vector<std::string>{in("there", "COPY.CAD"), in("there", "OTHER.CAD"), in("here", "BALL.CAD")}));
    // DOS text: the first "\n" in the file directly follows a "\r".
    EXPECT_EQ(testing::read_file(state()).find('\n'), testing::read_file(state()).find("\r\n") + 1) << "DOS text";
}

TEST_F(RecentSceneList, CtrlRAsksAboutUnsavedWorkBeforeTheSceneOpens) {
    ASSERT_TRUE(write_recent_scenes(state(), {in("there", "OTHER.CAD")}));
    const struct {
        const char* what;
        std::string answer;
        std::string first_record;
    } cases[] = {
        {"No opens the scene", no, "CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"Escape keeps the work", "key escape\n", "SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No in the case before opened OTHER and moved into "there", so each case starts again
        // from "here".
        fs::current_path(dir_.path() / "here");
        // The sphere is unsaved work, so picking row 1 asks first. No drops the sphere and opens
        // OTHER; Escape keeps the sphere of radius 2.
        testing::BasicSession<testing::ScreenAtEachPress> s(sphere + "key ctrl+r\n" + list_row(1) + c.answer);
        play(s);
        ASSERT_GE(s.app.scene.count, 1);
        EXPECT_EQ(s.app.scene.record(1), c.first_record);
    }
}

TEST_F(RecentSceneList, ScenesGoneAreTakenOffWithANotice) {
    dir_.write("there/GONE.CAD", cylinder);
    ASSERT_TRUE(write_recent_scenes(state(), {in("there", "GONE.CAD"), in("there", "OTHER.CAD")}));
    // GONE.CAD tops the list but is removed before the session, so Ctrl+R finds it missing. Click
    // 10 10 dismisses that notice, and row 1 is then OTHER.
    fs::remove(dir_.path() / "there" / "GONE.CAD");
    testing::BasicSession<testing::ScreenAtEachPress> s("key ctrl+r\nclick 10 10\n" + list_row(1));
    play(s);
    ASSERT_GE(s.devices.screens.size(), 1u);
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[0], "GONE.CAD is gone: taken off the recent scenes"));
    EXPECT_EQ(read_recent_scenes(state()), (std::vector<std::string>{in("there", "OTHER.CAD")}));
    EXPECT_EQ(s.app.scene.scene_file_name, "OTHER.CAD") << "the one left opens";

    // All gone: the list is empty, and says so with the bell.
    fs::remove(dir_.path() / "there" / "OTHER.CAD");
    // Screen 0 is the notice that OTHER is gone; the second click dismisses the notice that the
    // list is empty.
    testing::BasicSession<testing::ScreenAtEachPress> again("key ctrl+r\nclick 10 10\nclick 10 10\n");
    play(again);
    ASSERT_GE(again.devices.screens.size(), 2u);
    EXPECT_TRUE(
        testing::notice_reads(again.devices.screens[1], "No recent scenes: a scene opened or saved is kept here"));
    EXPECT_EQ(again.devices.bells(), 1);
    EXPECT_TRUE(read_recent_scenes(state()).empty());
}

TEST_F(RecentSceneList, AListThatCannotBeWrittenIsSaidOnceASession) {
    // A plain file named "state" keeps the list from being written. Two saves give only one bell,
    // and click 10 10 dismisses the notice after the first save.
    dir_.write("state", "a file where the state folder should be");
    testing::BasicSession<testing::ScreenAtEachPress> s(sphere + "menu 0 4\nanswer BALL\nclick 10 10\n" +
                                                        "menu 0 4\nanswer BALL2\n");
    play(s);
    EXPECT_EQ(s.devices.bells(), 1);
    EXPECT_TRUE(fs::exists("BALL.CAD") && fs::exists("BALL2.CAD")) << "the saves themselves are whole";
}

}  // namespace
}  // namespace molvex::recent_scene_list_test
