// Tests of the object list and the file browser, pressed through a script:
// which object becomes current, and which name the browser returns from a
// folder of mixed-case names, more than 50 matches and a long name.
#include "ui/dialogs/list_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::list_dialogs_test {
namespace {

std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
// Band r of a list (the row of the entry shown r - 1 below the top), at the
// x of a point inside the list area. Band 0, the strip above the first row,
// is y 118 to 122.
std::string band(int x, int r) { return click(x, r == 0 ? 120 : 117 + 12 * r); }

// The name the file browser over "*.cad" gives for the presses; "unset" when
// the session could not run it.
std::string browsed(const std::string& presses) {
    testing::Session session(presses);
    std::string chosen = "unset";
    EXPECT_TRUE(session.command([&](App& app) { chosen = browse_files(app.io, "*.cad", [] {}); }));
    return chosen;
}

TEST(ObjectList, ThePressedLineBecomesCurrent) {
    // The object list: x 100 to 340, its scroll bar's middle at x 350.
    const std::string page_down = click(350, 375);
    struct Case {
        const char* what;
        int objects;
        std::string presses;
        int current;
    };
    const Case cases[] = {
        {"the second line", 3, band(200, 2), 2},
        {"below the third line", 3, band(200, 5), 3},
        {"Exit", 3, click(200, 108), 3},
        {"the strip above the first line", 3, band(200, 0), 0},
        {"45 objects, page down", 45, page_down + band(200, 1), 21},
        {"45 objects, page down, then up", 45, page_down + click(350, 124) + band(200, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session(c.presses);
        SceneList& scene = session.app.scene;
        for (int i = 1; i <= c.objects; ++i)
            append_record(scene, "SPH " + std::to_string(i) + " 0.0 0.0 0.0 0 0 0 1 1 1");
        scene.current = 3;
        int repaints = 0;
        ASSERT_TRUE(
            session.command([&](App& app) { select_object_from_list(app.io, app.scene, [&] { ++repaints; }); }));
        EXPECT_EQ(scene.current, c.current);
        EXPECT_EQ(repaints, 1);
    }
}

TEST(ObjectList, AnEmptySceneShowsNothing) {
    testing::Session session(band(200, 1));
    const std::vector<uint8_t> before =
        std::vector<uint8_t>(session.app.io.gfx.data(), session.app.io.gfx.data() + screen_width * screen_height);
    int repaints = 0;
    ASSERT_TRUE(session.command([&](App& app) { select_object_from_list(app.io, app.scene, [&] { ++repaints; }); }));
    EXPECT_EQ(repaints, 0);
    EXPECT_FALSE(session.devices.finished()) << "no press was awaited";
    EXPECT_EQ(
        std::vector<uint8_t>(session.app.io.gfx.data(), session.app.io.gfx.data() + screen_width * screen_height),
        before);
}

TEST(FileBrowser, ReturnsTheWholeNameOfAnyMatchingFile) {
    testing::TempDir dir;
    for (int i = 0; i < 55; ++i) dir.write("part" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".cad", "");
    for (const char* name : {"alpha.CAD", "Beta.Cad", "zz_a_scene_with_a_name_far_longer_than_any_dos_name.cad",
                             "notes.txt", ".hidden.cad"})
        dir.write(name, "");
    std::filesystem::create_directory(dir.path() / "folder.cad");
    dir.enter();

    // The browser: x 231 to 321, its scroll bar's middle at x 331. ".." and
    // "folder.cad/" come first, then the 58 names that match; page down
    // three times shows the last 20 (41 to 60).
    const std::string page_down = click(331, 375);
    struct Case {
        const char* what;
        std::string presses;
        std::string name;
    };
    const Case cases[] = {
        {"the first name", band(270, 3), "alpha.CAD"},
        {"the second name", band(270, 4), "Beta.Cad"},
        {"the last of 58, whole", page_down + page_down + page_down + band(270, 20),
         "zz_a_scene_with_a_name_far_longer_than_any_dos_name.cad"},
        {"past the 50th", page_down + page_down + band(270, 15), "part50.cad"},
        {"Exit", click(270, 108), ""},
        {"the strip above the first row", band(270, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(browsed(c.presses), c.name);
    }
}

TEST(FileBrowser, AFolderWithoutMatchesGivesAnEmptyListAndNoName) {
    testing::TempDir dir;
    dir.write("notes.txt", "");
    dir.enter();
    // ".." alone: a press on the empty row below it chooses nothing.
    EXPECT_EQ(browsed(band(270, 2) + click(270, 108)), "");
}

// The folders come first, ".." and then each subfolder marked by a "/";
// pressing one moves the browser there, and a file pressed comes back with
// the way to it from the current folder.
TEST(FileBrowser, FoldersAreListedFirstAndPressingOneMovesThere) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "home" / "Models" / "deep");
    std::filesystem::create_directory(dir.path() / "home" / ".hidden");
    std::filesystem::create_directory(dir.path() / "home" / "a_folder");
    dir.write("home/scene.cad", "");
    dir.write("home/Models/part.CAD", "");
    dir.write("top.cad", "");
    dir.enter();
    std::filesystem::current_path(dir.path() / "home");

    struct Case {
        const char* what;
        std::string presses;
        std::string name;
    };
    // In home: "..", "a_folder/", "Models/", "scene.cad". In Models: "..",
    // "deep/", "part.CAD". In the temporary folder: "..", "home/", "top.cad".
    const Case cases[] = {
        {"a scene of the folder", band(270, 4), "scene.cad"},
        {"a scene of a subfolder", band(270, 3) + band(270, 3), "Models/part.CAD"},
        {"a scene of the folder above", band(270, 1) + band(270, 3), "../top.cad"},
        {"down and back up", band(270, 3) + band(270, 1) + band(270, 4), "scene.cad"},
        {"an empty folder: a press below \"..\"", band(270, 2) + band(270, 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(browsed(c.presses), c.name);
    }
    // The browser's moves leave the current folder as it was.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path() / "home"));
}

}  // namespace
}  // namespace molvex::list_dialogs_test
