// Files dropped on the window, played through the script's drop line and
// the main loop: a model imported and a triangle file named or brought in
// as Object/RAW takes them, a scene opened as File/Open opens one in another
// folder (the question about unsaved work first), several files at once (the
// scene first, the rest into it), and the refusals, each with the bell and a
// notice naming the file. Each change is one step for undo.
#include "commands/program/dropped_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/history.h"
#include "tests/path/model_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/notice.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::dropped_files_test {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

using DropSession = testing::BasicSession<testing::ScreenAtEachPress>;

std::string raw_record(const std::string& file) { return "RAW " + file + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"; }
const std::string table_record = "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
const std::string second_record = "CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";

std::string mesh_text(const std::vector<Triangle>& triangles) {
    std::string text;
    for (const Triangle& t : triangles) text += testing::mesh_line(t);
    return text;
}

// The tetrahedron as another tool may write a triangle file: LF line ends,
// numbers as it likes them, the triangles' corners over several lines.
std::string loose_tetrahedron_text() {
    std::string text;
    char number[32];
    for (const Triangle& t : testing::tetrahedron()) {
        for (float f : {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z}) {
            std::snprintf(number, sizeof number, "%.6f  ", double(f));
            text += number;
        }
        text += "\n";
    }
    return text;
}

// The folder the session starts in, and beside it what a user drops: a
// model and triangle files here, a scene and a second one in other/, a
// triangle file and one named as a model in models/, and files that are
// none of those.
struct DropFolder {
    TempDir dir;
    DropFolder() {
        fs::create_directories(dir.path() / "start");
        fs::create_directories(dir.path() / "other");
        fs::create_directories(dir.path() / "models");
        fs::create_directories(dir.path() / "start" / "stuff");
        dir.write("start/part.stl", testing::binary_stl(testing::tetrahedron()));
        dir.write("start/tri.raw", mesh_text(testing::tetrahedron()));
        dir.write("start/a_very_long_triangle_file.raw", loose_tetrahedron_text());
        dir.write("start/my tri.raw", loose_tetrahedron_text());
        dir.write("start/notes.txt", "a note\r\n");
        dir.write("start/empty.raw", "no numbers here\r\n");
        dir.write("start/broken.cad", "\"" + std::string(100, 'X') + "\"\r\n");
        dir.write("other/TABLE.CAD", "\"" + table_record + "\"\r\n");
        dir.write("other/SECOND.CAD", "\"" + second_record + "\"\r\n");
        dir.write("models/far.raw", loose_tetrahedron_text());
        dir.write("models/nums.obj", loose_tetrahedron_text());
        previous = fs::current_path();
        fs::current_path(dir.path() / "start");
    }
    ~DropFolder() { fs::current_path(previous); }
    std::vector<std::string> entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path() / folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    fs::path previous;
};

std::vector<std::string> records_of(const App& app) {
    std::vector<std::string> records;
    for (int i = 1; i <= app.scene.count; ++i) records.push_back(app.scene.records[static_cast<std::size_t>(i)]);
    return records;
}

// A drop brings each model or triangle file in as RAW does: a model
// imported into a triangle file beside the scene, a triangle file beside it
// named as it is, and one elsewhere, or one whose name no record holds,
// brought in as a new triangle file the way a model is, under a free name.
// The change is one step for undo, which takes the written file with it.
TEST(DroppedFiles, ModelsAndTriangleFilesComeInAsRawBringsThem) {
    const std::string tetra = mesh_text(testing::tetrahedron());
    const struct {
        const char* what;
        std::string script;
        std::string record;
        std::string written;  // the new triangle file in start/, "" for none
    } cases[] = {
        {"a model here", "drop part.stl\nclick 320 240\n", raw_record("part.RAW"), "part.RAW"},
        {"a model by its whole path", "drop START/../start/part.stl\nclick 320 240\n", raw_record("part.RAW"),
         "part.RAW"},
        {"a triangle file here", "drop tri.raw\n", raw_record("tri.raw"), ""},
        {"a triangle file elsewhere", "drop ../models/far.raw\nclick 320 240\n", raw_record("far.RAW"), "far.RAW"},
        {"a triangle file named as a model", "drop ../models/nums.obj\nclick 320 240\n", raw_record("nums.RAW"),
         "nums.RAW"},
        {"a name longer than a record's word", "drop a_very_long_triangle_file.raw\nclick 320 240\n",
         raw_record("a_very_long_tri.RAW"), "a_very_long_tri.RAW"},
        {"a name with a blank", "drop \"my tri.raw\"\nclick 320 240\n", raw_record("my_tri.RAW"), "my_tri.RAW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropFolder folder;
        const std::vector<std::string> before = folder.entries("start");
        std::string script = c.script;
        if (const std::size_t at = script.find("START"); at != std::string::npos)
            script.replace(at, 5, fs::current_path().string());
        DropSession s(script);
        s.devices.screen = &s.app.io.gfx;
        s.run();
        EXPECT_EQ(s.devices.bells(), 0);
        EXPECT_TRUE(s.devices.finished());
        EXPECT_EQ(records_of(s.app), std::vector<std::string>{c.record});
        std::vector<std::string> after = before;
        if (!c.written.empty()) {
            after.push_back(c.written);
            std::sort(after.begin(), after.end());
            EXPECT_EQ(testing::read_file(folder.file("start/" + c.written)), tetra);
            ASSERT_EQ(s.devices.screens.size(), 1u);
            const std::string notice = std::string("4 triangles into ") + c.written +
                                       (c.written.size() == 19 ? " (name cut to 19 characters)" : "") +
                                       ", size 1.625 x 4 x 2.8125; Shift+Home frames it";
            EXPECT_TRUE(testing::notice_box_shows(s.devices.screens[0], notice));
        }
        EXPECT_EQ(folder.entries("start"), after);
        EXPECT_EQ(folder.entries("models"), (std::vector<std::string>{"far.raw", "nums.obj"}));

        EXPECT_EQ(s.app.history.undo_steps.size(), 1u);
        ASSERT_TRUE(undo_change(s.app));
        EXPECT_EQ(s.app.scene.count, 0);
        EXPECT_EQ(folder.entries("start"), before) << "undo takes the written file with it";
    }
}

// A scene dropped opens as File/Open opens one picked in another folder:
// unsaved work is asked about first, Yes saving it where it was made; the
// scene's folder becomes the current one. Escape, or a save left unmade,
// keeps the work and ends the drop: the model that came with the scene is
// not taken either.
TEST(DroppedFiles, ASceneOpensInItsFolderOnceUnsavedWorkIsSettled) {
    const std::string sphere = "menu 2 5\nanswer 2\nanswer\nanswer\nanswer\n";
    const std::string sph = "SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const std::string drop = "drop ../other/TABLE.CAD part.stl\n";
    const std::string yes = "click 207 207\n", no = "click 322 207\n", notice_closed = "click 320 240\n";
    // Whether the question was asked, and how it was answered: a press on
    // its box shows it, Escape is read from the keyboard.
    enum class Asked { not_at_all, answered_by_press, escaped };
    const struct {
        const char* what;
        std::string script;
        Asked asked;
        std::vector<std::string> records;
        const char* folder;  // the current folder at the end
        std::vector<std::string> start_files;
    } cases[] = {
        {"nothing unsaved",
         drop + notice_closed,
         Asked::not_at_all,
         {table_record, raw_record("part.RAW")},
         "other",
         {}},
        {"No",
         sphere + drop + no + notice_closed,
         Asked::answered_by_press,
         {table_record, raw_record("part.RAW")},
         "other",
         {}},
        {"Yes, saved as BALL",
         sphere + drop + yes + "answer BALL\n" + notice_closed,
         Asked::answered_by_press,
         {table_record, raw_record("part.RAW")},
         "other",
         {"BALL.CAD", "BALL.TEX", "BALL.WRL"}},
        {"Escape", sphere + drop + "key escape\n", Asked::escaped, {sph}, "start", {}},
        {"Yes, then no name", sphere + drop + yes + "answer\n", Asked::answered_by_press, {sph}, "start", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropFolder folder;
        std::vector<std::string> start_files = folder.entries("start");
        start_files.insert(start_files.end(), c.start_files.begin(), c.start_files.end());
        std::sort(start_files.begin(), start_files.end());
        DropSession s(c.script);
        s.devices.screen = &s.app.io.gfx;
        s.run();
        EXPECT_EQ(s.devices.bells(), 0);
        EXPECT_TRUE(s.devices.finished());
        EXPECT_EQ(records_of(s.app), c.records);
        EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.dir.path() / c.folder));
        EXPECT_EQ(folder.entries("start"), start_files);
        if (c.folder == std::string("other")) {
            EXPECT_EQ(folder.entries("other"), (std::vector<std::string>{"SECOND.CAD", "TABLE.CAD", "part.RAW"}))
                << "the model comes into the scene's folder";
            EXPECT_EQ(s.app.scene.scene_file_name, "TABLE.CAD");
        }
        // The question stood while the user answered it.
        const bool question_shown =
            std::any_of(s.devices.screens.begin(), s.devices.screens.end(), [](const std::vector<uint8_t>& screen) {
                Graphics shown;
                std::copy(screen.begin(), screen.end(), const_cast<uint8_t*>(shown.data()));
                return bool(testing::shows_text(shown, 152, 152, 398, 196, "Save changes to untitled?", black,
                                                light_grey, {small_font, horiz_dir, 4}));
            });
        if (c.asked != Asked::escaped) {
            EXPECT_EQ(question_shown, c.asked == Asked::answered_by_press);
        }
    }
}

// Several files at once: the first scene first, wherever it stands, then
// the others into it and its folder; a second scene is refused with the
// bell and a notice and the rest still come. Each change is a step of its
// own.
TEST(DroppedFiles, SeveralFilesComeInTurnTheSceneFirst) {
    DropFolder folder;
    DropSession s("drop part.stl ../other/TABLE.CAD ../models/far.raw ../other/SECOND.CAD\n"
                  "click 320 240\nclick 320 240\nclick 320 240\n");
    s.devices.screen = &s.app.io.gfx;
    s.run();
    EXPECT_EQ(s.devices.bells(), 1);
    EXPECT_TRUE(s.devices.finished());
    EXPECT_EQ(records_of(s.app),
              (std::vector<std::string>{table_record, raw_record("part.RAW"), raw_record("far.RAW")}));
    EXPECT_EQ(folder.entries("other"), (std::vector<std::string>{"SECOND.CAD", "TABLE.CAD", "far.RAW", "part.RAW"}));
    ASSERT_EQ(s.devices.screens.size(), 3u);
    EXPECT_TRUE(testing::notice_box_shows(s.devices.screens[0], "SECOND.CAD: not opened, one scene at a time"));

    EXPECT_EQ(s.app.history.undo_steps.size(), 3u);
    ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(records_of(s.app), (std::vector<std::string>{table_record, raw_record("part.RAW")}));
    ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(records_of(s.app), std::vector<std::string>{table_record});
    EXPECT_EQ(folder.entries("other"), (std::vector<std::string>{"SECOND.CAD", "TABLE.CAD"}));
    ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(s.app.scene.count, 0);
}

// Anything else rings the bell with a notice naming it, changes nothing
// and leaves no step for undo; the files after it still come. A scene that
// cannot be opened ends the drop: the model after it is not taken.
TEST(DroppedFiles, AnythingElseIsRefusedWithTheBellAndANoticeNamingIt) {
    const struct {
        const char* dropped;
        const char* notice;
        bool taken_after;
    } cases[] = {
        {"notes.txt", "notes.txt: not a scene, a model or a triangle file", true},
        {"stuff", "stuff: a folder, not a scene, a model or a triangle file", true},
        {"missing.stl", "missing.stl: no such file", true},
        {"empty.raw", "empty.raw: holds no triangles", true},
        {"broken.cad", "broken.cad: not a readable scene of at most 100 objects", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        DropFolder folder;
        const std::vector<std::string> before = folder.entries("start");
        DropSession s(std::string("drop ") + c.dropped + " tri.raw\nclick 320 240\n");
        s.devices.screen = &s.app.io.gfx;
        s.run();
        EXPECT_EQ(s.devices.bells(), 1);
        ASSERT_EQ(s.devices.screens.size(), 1u);
        EXPECT_TRUE(testing::notice_box_shows(s.devices.screens[0], c.notice));
        EXPECT_EQ(folder.entries("start"), before);
        EXPECT_EQ(records_of(s.app),
                  c.taken_after ? std::vector<std::string>{raw_record("tri.raw")} : std::vector<std::string>{});
        EXPECT_EQ(s.app.history.undo_steps.size(), c.taken_after ? 1u : 0u);
    }
}

// Escape during a long import ends it and the drop with it: nothing is
// written or added, and the triangle file dropped after the model is not
// taken either.
TEST(DroppedFiles, EscapeDuringAnImportEndsTheDrop) {
    DropFolder folder;
    folder.dir.write("start/star.obj", testing::one_face_obj(150'000));
    const std::vector<std::string> before = folder.entries("start");
    DropSession s("drop star.obj tri.raw\nkey escape\n");
    s.run();
    EXPECT_EQ(s.devices.bells(), 0);
    EXPECT_EQ(s.app.scene.count, 0);
    EXPECT_EQ(folder.entries("start"), before);
    EXPECT_TRUE(s.app.history.undo_steps.empty());
}

// What a handed file is, by its name and what it holds: the rule the drop
// and the command line share.
TEST(DroppedFiles, KindsOfHandedFiles) {
    DropFolder folder;
    const struct {
        const char* name;
        HandedFile kind;
    } cases[] = {
        {"../other/TABLE.CAD", HandedFile::scene},
        {"broken.cad", HandedFile::scene},
        {"PART.STL", HandedFile::model},
        {"tri.raw", HandedFile::triangle_file},
        {"TRI.RAW", HandedFile::triangle_file},
        {"../models/nums.obj", HandedFile::triangle_file},
        {"empty.raw", HandedFile::empty_triangle_file},
        {"stuff", HandedFile::folder},
        {"missing.stl", HandedFile::missing},
        {"notes.txt", HandedFile::other},
        {"/dev/null", HandedFile::other},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_of_handed_file(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace molvex::dropped_files_test
