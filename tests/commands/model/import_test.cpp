// Object/RAW answered with a model made by another tool: the triangle file
// written beside the scene, the record and the wireframe as for any RAW
// object, the notice, refusals that change nothing, triangle files that
// stay as they were, and the render of an imported model where the view
// draws it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/history.h"
#include "commands/model/create.h"
#include "commands/view/view_commands.h"
#include "export/pov_camera.h"
#include "export/pov_scene.h"
#include "path/point_files.h"
#include "shell/command_line.h"
#include "tests/path/model_fixtures.h"
#include "tests/support/child.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/png_reader.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "ui/notice.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex::import_test {
namespace {

namespace fs = std::filesystem;
using testing::Session;
using testing::TempDir;

std::string raw_record(const std::string& file) { return "RAW " + file + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"; }

std::string mesh_text(const std::vector<Triangle>& triangles) {
    std::string text;
    for (const Triangle& t : triangles) text += testing::mesh_line(t);
    return text;
}

struct ImportCase {
    const char* model;
    std::string bytes;
    const char* file;
    std::string text;  // the triangle file's text; empty: only its line count is known
    int lines;
};

TEST(ImportModel, RawWritesTheTriangleFileAndAddsItsRecord) {
    const std::vector<Triangle> tetra = testing::tetrahedron();
    const testing::GltfFixture gltf = testing::two_mesh_gltf();
    const std::vector<ImportCase> cases = {
        {"part.stl", testing::ascii_stl(tetra), "part.RAW", mesh_text(tetra), 4},
        {"Binary.STL", testing::binary_stl(tetra), "Binary.RAW", mesh_text(tetra), 4},
        {"scan.ply", testing::tetrahedron_ply(), "scan.RAW", mesh_text(tetra), 4},
        {"nodes.gltf", gltf.text, "nodes.RAW", mesh_text(gltf.world), 2},
        // The way the library cuts the polygons is its own: two triangles
        // for the quad and three for the pentagon.
        {"model.obj", testing::quad_and_pentagon_obj(), "model.RAW", "", 5},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.model);
        TempDir folder;
        folder.enter();
        folder.write(c.model, c.bytes);
        Session s(std::string("answer ") + c.model + "\nclick 320 240\n");
        ASSERT_TRUE(s.command(create_raw_object));
        EXPECT_EQ(s.devices.bells(), 0);
        ASSERT_EQ(s.app.scene.count, 1);
        EXPECT_EQ(s.app.scene.records[1], raw_record(c.file));
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{c.file, c.model}));
        const std::string written = testing::read_file(folder.file(c.file));
        if (!c.text.empty()) {
            EXPECT_EQ(written, c.text);
        }
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), c.lines);
        EXPECT_TRUE(s.devices.finished()) << "the notice waits for a press";
    }
}

// What the command draws is the redraw of a RAW object naming the triangle
// file, and the notice over it tells the count and the size on each axis,
// and the limit of a name when the model's name was cut to it.
TEST(ImportModel, ViewShowsTheModelAsARawObjectUnderANotice) {
    const struct {
        const char* model;
        std::vector<Triangle> triangles;
        const char* file;
        const char* notice;
    } cases[] = {
        {"part.stl", testing::tetrahedron(), "part.RAW",
         "4 triangles into part.RAW, size 1.625 x 4 x 2.8125; Shift+Home frames it"},
        {"part.stl",
         {{{0, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}}},
         "part.RAW",
         "1 triangle into part.RAW, size 1 x 0.5 x 0; Shift+Home frames it"},
        {"rotate_extrude.stl",
         {{{0, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}}},
         "rotate_extrude.RAW",
         "1 triangle into rotate_extrude.RAW, size 1 x 0.5 x 0; Shift+Home frames it"},
        {"rotate_extrude_vase.stl",
         {{{0, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}}},
         "rotate_extrude.RAW",
         "1 triangle into rotate_extrude.RAW (name cut to 19 characters), size 1 x 0.5 x 0; Shift+Home frames it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        TempDir folder;
        folder.enter();
        folder.write(c.model, testing::binary_stl(c.triangles));
        testing::BasicSession<testing::ScreenAtEachPress> imported(std::string("answer ") + c.model +
                                                                   "\nclick 320 240\n");
        imported.devices.screen = &imported.app.io.gfx;
        ASSERT_TRUE(imported.command(create_raw_object));
        ASSERT_EQ(imported.devices.screens.size(), 1u);
        EXPECT_EQ(imported.app.scene.records[1], raw_record(c.file));

        Session redrawn;
        ASSERT_TRUE(append_record(redrawn.app.scene, raw_record(c.file)));
        redraw_scene(redrawn.app.io, redrawn.app.view, redrawn.app.scene, redrawn.app.meshes);
        EXPECT_FALSE(redrawn.trace.segments.empty());
        EXPECT_EQ(imported.trace.segments.size(), redrawn.trace.segments.size());
        EXPECT_EQ(testing::screen_copy(imported.app.io.gfx), testing::screen_copy(redrawn.app.io.gfx))
            << "the notice puts back what it covered";
        {
            const NoticeBox notice(redrawn.app.io, c.notice);
            EXPECT_EQ(imported.devices.screens[0], testing::screen_copy(redrawn.app.io.gfx));
        }
    }
}

// The key the notice names frames the model when it ends the notice, as
// it would once the notice is gone; Home frames the whole scene, and any
// other way to end the notice leaves the view as it was.
TEST(ImportModel, TheKeyTheNoticeNamesFramesTheModel) {
    std::vector<Triangle> far = testing::tetrahedron();
    for (Triangle& t : far)
        for (Point3* p : {&t.v1, &t.v2, &t.v3}) *p = {p->x + 40, p->y - 30, p->z + 5};
    const struct {
        const char* what;
        const char* ending;
        std::optional<FitTarget> fit;
    } cases[] = {
        {"Shift+Home frames the model", "key shift+home", FitTarget::current_object},
        {"Home frames the scene", "key home", FitTarget::scene},
        {"a click leaves the view", "click 320 240", std::nullopt},
        {"another key leaves the view", "key end", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        folder.enter();
        folder.write("part.stl", testing::binary_stl(far));
        // The move stands between: keys typed during the import are its own.
        Session imported(std::string("answer part.stl\nmove 320 240\n") + c.ending + "\n");
        // A cube at the origin, so that the scene and the model frame apart.
        ASSERT_TRUE(append_record(imported.app.scene, "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
        imported.app.scene.current = 1;
        ASSERT_TRUE(imported.command(create_raw_object));

        Session expected;
        ASSERT_TRUE(append_record(expected.app.scene, "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
        ASSERT_TRUE(append_record(expected.app.scene, raw_record("part.RAW")));
        expected.app.scene.current = 2;
        if (c.fit) fit_in_view(expected.app, *c.fit);
        EXPECT_EQ(imported.app.view.requested, expected.app.view.requested);
    }
}

// A name too long for a record's word is refused with a notice that says
// why: a model's path cut by the prompt names no file, and any other name
// does not fit the record. Nothing is added, nothing is written.
TEST(ImportModel, ANameTooLongForARecordIsRefusedWithTheReason) {
    const struct {
        const char* answer;
        const char* notice;
    } cases[] = {
        {"models/a_longer_folder_name/part.stl",
         "No file models/a_longer_folder_name/part.s: an answer holds 34 characters"},
        {"twenty_characters_x.raw", "twenty_characters_x.raw: a file name in a record holds 19 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir folder;
        folder.enter();
        fs::create_directories(folder.path() / "models" / "a_longer_folder_name");
        folder.write("models/a_longer_folder_name/part.stl", testing::binary_stl(testing::tetrahedron()));
        folder.write("twenty_characters_x.raw", "0 0 0 1 0 0 0 1 0\r\n");
        const std::vector<std::string> before = folder.entries();
        testing::BasicSession<testing::ScreenAtEachPress> refused(std::string("answer ") + c.answer +
                                                                  "\nclick 320 240\n");
        refused.devices.screen = &refused.app.io.gfx;
        ASSERT_TRUE(refused.command(create_raw_object));
        EXPECT_EQ(refused.devices.bells(), 1);
        EXPECT_EQ(refused.app.scene.count, 0);
        EXPECT_EQ(folder.entries(), before);
        ASSERT_EQ(refused.devices.screens.size(), 1u);
        Session shown;
        const NoticeBox notice(shown.app.io, c.notice);
        EXPECT_EQ(refused.devices.screens[0], testing::screen_copy(shown.app.io.gfx));
    }
}

// Script devices that keep a copy of the screen at each delay, when the
// picture is presented, and whether part.RAW was there then.
class ScreenAtEachDelay : public ScriptDevices {
public:
    explicit ScreenAtEachDelay(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    void delay(int delay_ms) override {
        if (screen) screens.push_back(testing::screen_copy(*screen));
        file_there.push_back(fs::exists("part.RAW"));
        ScriptDevices::delay(delay_ms);
    }
    const Graphics* screen = nullptr;
    std::vector<std::vector<uint8_t>> screens;
    std::vector<bool> file_there;
};

// Reading and writing a large model take seconds: the screen presented
// meanwhile says what is being done.
TEST(ImportModel, NoticeIsShownWhileTheModelIsImported) {
    TempDir folder;
    folder.enter();
    folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    testing::BasicSession<ScreenAtEachDelay> s("answer part.stl\nclick 320 240\n");
    std::vector<uint8_t> expected;
    {
        const NoticeBox notice(s.app.io, "Importing part.stl...  Escape cancels");
        expected = testing::screen_copy(s.app.io.gfx);
    }
    s.devices.screen = &s.app.io.gfx;
    ASSERT_TRUE(s.command(create_raw_object));
    ASSERT_FALSE(s.devices.screens.empty()) << "the picture is presented before the model is read";
    EXPECT_EQ(s.devices.screens.back(), expected);
    EXPECT_FALSE(s.devices.file_there.back()) << "the notice stands before the triangle file is written";
    EXPECT_TRUE(fs::exists(folder.path() / "part.RAW"));
}

// The processes of this one's that run (zombies left by other tests aside).
std::vector<pid_t> running_children() {
    std::vector<pid_t> running;
    for (const pid_t child : testing::children_of(::getpid()))
        if (testing::process_runs(child)) running.push_back(child);
    return running;
}

// A model the library takes minutes over: one face of 150,000 corners.
constexpr int long_import_corners = 150'000;

// Escape typed while a long import runs ends it at once: the importer is
// gone, nothing is written or added, no bell rings; the notice stood while
// it ran.
TEST(ImportModel, EscapeEndsALongImport) {
    TempDir folder;
    folder.enter();
    folder.write("star.obj", testing::one_face_obj(long_import_corners));
    testing::BasicSession<ScreenAtEachDelay> s("answer star.obj\nkey escape\n");
    std::vector<uint8_t> expected;
    {
        const NoticeBox notice(s.app.io, "Importing star.obj...  Escape cancels");
        expected = testing::screen_copy(s.app.io.gfx);
    }
    const std::vector<uint8_t> before = testing::screen_copy(s.app.io.gfx);
    s.devices.screen = &s.app.io.gfx;
    ASSERT_TRUE(s.command(create_raw_object));
    EXPECT_EQ(s.devices.bells(), 0);
    EXPECT_EQ(s.app.scene.count, 0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"star.obj"});
    EXPECT_EQ(running_children(), std::vector<pid_t>{}) << "the importer still runs";
    ASSERT_FALSE(s.devices.screens.empty());
    EXPECT_EQ(s.devices.screens.front(), expected) << "the notice stands while the import runs";
    EXPECT_EQ(testing::screen_copy(s.app.io.gfx), before) << "the notice went with the import";
    EXPECT_TRUE(s.devices.finished());
}

// SIGTERM and SIGHUP during a long import end the program as File/Exit does
// and the importer with it, and no triangle file is written; killed
// outright, the program takes the importer with it too.
TEST(ImportModel, TheImportEndsWithTheProgram) {
    const struct {
        int signal_number;
        const char* name;
        int code;
    } cases[] = {{SIGTERM, "SIGTERM", 0}, {SIGHUP, "SIGHUP", 0}, {SIGKILL, "SIGKILL", 128 + SIGKILL}};
    TempDir folder;
    folder.enter();
    folder.write("star.obj", testing::one_face_obj(long_import_corners));
    const std::string script = folder.write("s.txt", "menu 2 10\nanswer star.obj\nmove 300 300\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::StartedProgram molvex = testing::start_program({"--headless", "--script", script}, {}, "");
        std::vector<pid_t> importer;
        ASSERT_TRUE(testing::eventually(30, [&] { return !(importer = testing::children_of(molvex.pid)).empty(); }));
        ::kill(molvex.pid, c.signal_number);
        const testing::ChildResult run = testing::finish_program(molvex, 30);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE(testing::eventually(10, [&] { return !testing::process_runs(importer[0]); }))
            << "the importer outlived the program";
        ::kill(importer[0], SIGKILL);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"s.txt", "star.obj"}));
    }
}

TEST(ImportModel, TakenNamesAreLeftAloneAndANewNameIsChosen) {
    TempDir folder;
    folder.enter();
    folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    folder.write("PART.raw", "old");
    folder.write("part_2.RAW", "older");
    Session s("answer part.stl\nclick 320 240\n");
    ASSERT_TRUE(s.command(create_raw_object));
    EXPECT_EQ(s.app.scene.records[1], raw_record("part_3.RAW"));
    EXPECT_EQ(testing::read_file(folder.file("PART.raw")), "old");
    EXPECT_EQ(testing::read_file(folder.file("part_2.RAW")), "older");
    EXPECT_EQ(testing::read_file(folder.file("part_3.RAW")), mesh_text(testing::tetrahedron()));
}

// An import as the dispatcher runs it: one step for undo around it.
bool recorded_import(Session& s) {
    return s.command([](App& app) {
        const RecordedChange change(app);
        create_raw_object(app);
    });
}

// Undo takes an import back whole: the triangle file it wrote goes with its
// record, and redo brings both back, the file byte for byte; once the
// history forgets the step the file is gone for good. Two imports of one
// model undone leave the folder as it was.
TEST(ImportModel, UndoRemovesTheTriangleFileAndRedoWritesItBack) {
    TempDir folder;
    folder.enter();
    folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    Session s("answer part.stl\nclick 320 240\nanswer part.stl\nclick 320 240\n");
    ASSERT_TRUE(recorded_import(s));
    ASSERT_TRUE(recorded_import(s));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl", "part_2.RAW"}));
    const std::string written = testing::read_file(folder.file("part_2.RAW"));

    ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl"}));
    ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.stl"}));
    EXPECT_EQ(s.app.scene.count, 0);

    ASSERT_TRUE(redo_change(s.app));
    ASSERT_TRUE(redo_change(s.app));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl", "part_2.RAW"}));
    EXPECT_EQ(testing::read_file(folder.file("part_2.RAW")), written);
    EXPECT_EQ(s.app.scene.records[2], raw_record("part_2.RAW"));

    ASSERT_TRUE(undo_change(s.app));
    {
        const RecordedChange change(s.app);
        append_record(s.app.scene, "SPH 1 0 0 0 0 0 0 1 1 1");
    }
    EXPECT_TRUE(s.app.history.redo_steps.empty());
    EXPECT_EQ(s.app.history.imported_files.size(), 1u) << "the bytes of the forgotten file are dropped";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl"}));
}

// A file the import wrote stays where a record still names it: the saved
// scene's, or when it is no longer the import's file (replaced by another).
TEST(ImportModel, UndoLeavesATriangleFileThatIsStillNamedOrReplaced) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "the saved scene names it" : "another file took its name");
        TempDir folder;
        folder.enter();
        folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
        Session s("answer part.stl\nclick 320 240\n");
        ASSERT_TRUE(recorded_import(s));
        if (saved) {
            mark_scene_saved(s.app);
        } else {
            fs::remove(folder.file("part.RAW"));
            folder.write("part.RAW", "0 0 0 1 0 0 0 1 0\r\n");
        }
        const std::string before = testing::read_file(folder.file("part.RAW"));
        ASSERT_TRUE(undo_change(s.app));
        EXPECT_EQ(testing::read_file(folder.file("part.RAW")), before);
        ASSERT_TRUE(redo_change(s.app));
        EXPECT_EQ(testing::read_file(folder.file("part.RAW")), before);
    }
}

// The bytes kept aside stay within the history's budget: an undone import
// whose file would not fit is left in place, nothing deleted, and the redo
// after it still finds every file.
TEST(ImportModel, UndoKeepsAsideNoMoreThanTheBudget) {
    TempDir folder;
    folder.enter();
    folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    Session s("answer part.stl\nclick 320 240\nanswer part.stl\nclick 320 240\nanswer part.stl\nclick 320 240\n");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(recorded_import(s));
    const std::string written = testing::read_file(folder.file("part_3.RAW"));
    s.app.history.aside_budget = written.size() + written.size() / 2;

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl", "part_2.RAW"}))
        << "only the last import's file fits aside";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(redo_change(s.app));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl", "part_2.RAW", "part_3.RAW"}));
    EXPECT_EQ(testing::read_file(folder.file("part_3.RAW")), written);

    // Written back, its bytes leave the budget free for the next undo.
    ASSERT_TRUE(undo_change(s.app));
    ASSERT_TRUE(undo_change(s.app));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"part.RAW", "part.stl", "part_2.RAW"}));
}

// An empty answer, or one that names a folder, opens the browser over
// triangle files and models there: a model chosen in a subfolder is
// imported into the current folder, a triangle file chosen is named as
// typed; other files are not listed.
TEST(ImportModel, AnEmptyAnswerOrAFolderOpensTheBrowser) {
    const std::string row2 = "click 270 141\n", row3 = "click 270 153\n";
    struct Case {
        const char* what;
        std::string script;
        std::string record;
    };
    // Here: "..", "models/", "tri.RAW" (not notes.txt). In models: "..",
    // "part.stl".
    const Case cases[] = {
        {"a model in a subfolder", "answer\n" + row2 + row2 + "click 320 240\n", raw_record("part.RAW")},
        {"the browser opened in the folder named", "answer models\n" + row2 + "click 320 240\n",
         raw_record("part.RAW")},
        {"a triangle file here", "answer\n" + row3, raw_record("tri.RAW")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        folder.enter();
        fs::create_directory(folder.file("models"));
        folder.write("models/part.stl", testing::binary_stl(testing::tetrahedron()));
        folder.write("tri.RAW", mesh_text(testing::tetrahedron()));
        folder.write("notes.txt", "");
        Session s(c.script);
        ASSERT_TRUE(s.command(create_raw_object));
        EXPECT_EQ(s.devices.bells(), 0);
        ASSERT_EQ(s.app.scene.count, 1);
        EXPECT_EQ(s.app.scene.records[1], c.record);
    }
    // Exit in the browser adds nothing.
    TempDir folder;
    folder.enter();
    Session s("answer\nclick 270 108\n");
    ASSERT_TRUE(s.command(create_raw_object));
    EXPECT_EQ(s.app.scene.count, 0);
}

TEST(ImportModel, ModelInAnotherFolderGivesATriangleFileInTheCurrentOne) {
    TempDir folder;
    folder.enter();
    fs::create_directory(folder.path() / "models");
    folder.write("models/part.stl", testing::binary_stl(testing::tetrahedron()));
    Session s("answer models/part.stl\nclick 320 240\n");
    ASSERT_TRUE(s.command(create_raw_object));
    EXPECT_EQ(s.app.scene.records[1], raw_record("part.RAW"));
    EXPECT_TRUE(fs::exists(folder.path() / "part.RAW"));
    EXPECT_FALSE(fs::exists(folder.path() / "models" / "part.RAW"));
}

// A triangle file, whatever its name, is named as it is: no file is
// written, no notice waits for a press.
TEST(ImportModel, TriangleFilesAreNamedAsBefore) {
    const char* names[] = {"cup.raw", "CUP.RAW", "numbers.obj", "missing.raw", "plain"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TempDir folder;
        folder.enter();
        folder.write("cup.raw", "0 0 0 1 0 0 0 1 0\r\n");
        folder.write("numbers.obj", "0 0 0 1 0 0 0 1 0\r\n");
        const std::vector<std::string> before = folder.entries();
        Session s(std::string("answer ") + name + "\n");
        ASSERT_TRUE(s.command(create_raw_object));
        EXPECT_EQ(s.app.scene.records[1], raw_record(name));
        EXPECT_EQ(folder.entries(), before);
        EXPECT_EQ(s.devices.bells(), 0);
    }
}

// Every bad model sounds the bell, shows a reason until a press, and
// leaves the scene and the folder as they were.
TEST(ImportModel, BadModelsRingTheBellAndChangeNothing) {
    TempDir folder;
    folder.enter();
    fs::create_directory(folder.path() / "folder.stl");
    ASSERT_EQ(::mkfifo(folder.file("pipe.stl").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.path() / "zero.obj");
    std::string short_binary = testing::binary_stl(testing::tetrahedron());
    short_binary.resize(100);
    folder.write("empty.stl", "");
    folder.write("short.stl", short_binary);
    folder.write("header.stl", std::string(80, 'x'));
    folder.write("lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n");
    folder.write("flat.stl", testing::binary_stl({{{1, 1, 1}, {1, 1, 1}, {2, 2, 2}}}));
    folder.write("nothing.ply", "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nend_header\n");
    const std::vector<std::string> before = folder.entries();
    // (An answer naming a folder, folder.stl among them, opens the browser.)
    const char* names[] = {"pipe.stl",   "zero.obj",  "missing.stl", "empty.stl",  "short.stl",
                           "header.stl", "lines.obj", "flat.stl",    "nothing.ply"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Session s(std::string("answer ") + name + "\nclick 320 240\n");
        ASSERT_TRUE(s.command(create_raw_object));
        EXPECT_EQ(s.devices.bells(), 1);
        EXPECT_EQ(s.app.scene.count, 0);
        EXPECT_TRUE(s.devices.finished()) << "the reason waits for a press";
        EXPECT_EQ(folder.entries(), before);
    }
}

TEST(ImportModel, FullSceneIsRefusedBeforeTheFileIsWritten) {
    TempDir folder;
    folder.enter();
    folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    Session s("answer part.stl\nclick 320 240\n");
    for (int i = 0; i < max_objects; ++i)
        ASSERT_TRUE(append_record(s.app.scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
    ASSERT_TRUE(s.command(create_raw_object));
    EXPECT_EQ(s.devices.bells(), 1);
    EXPECT_EQ(s.app.scene.count, max_objects);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"part.stl"});
}

// The whole road a user takes, through the menus: RAW answered with an STL,
// the notice closed, a texture picked, the scene exported for POV-Ray.
TEST(ImportModel, ImportedModelIsTexturedAndExportedLikeAnyMesh) {
    TempDir folder;
    folder.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    const std::string script = folder.write("session.txt", "menu 2 10\nanswer part.stl\nclick 320 240\n"
                                                           "menu 5\nclick 200 129\n"
                                                           "menu 0 6\nclick 207 207\nanswer scene.pov\n");
    folder.enter();
    EXPECT_EQ(run_molvex({"--headless", "--script", script}), 0);
    const std::string exported = testing::read_file(folder.file("scene.pov"));
    ASSERT_NE(exported, "");
    for (const Triangle& t : testing::tetrahedron()) {
        char line[200];
        std::snprintf(line, sizeof line, "triangle{<%g %g %g> <%g %g %g> <%g %g %g>}", double(t.v1.x),
                      double(t.v1.y), double(t.v1.z), double(t.v2.x), double(t.v2.y), double(t.v2.z), double(t.v3.x),
                      double(t.v3.y), double(t.v3.z));
        EXPECT_NE(exported.find(line), std::string::npos) << line << "\n" << exported;
    }
    EXPECT_NE(exported.find("Jade"), std::string::npos) << exported;
}

// An imported plate seen face on in the YX view, textured and exported,
// fills in the render the pixels inside its outline in the view.
TEST(ImportModel, ImportedModelRendersWhereTheViewDrawsIt) {
    MOLVEX_NEEDS_POVRAY();
    TempDir folder;
    folder.enter();
    // x from 0.2 to 1.2, y from -0.5 to 2.5, in the plane z = 0.
    const Point3 a{0.2f, -0.5f, 0}, b{1.2f, -0.5f, 0}, c{1.2f, 2.5f, 0}, d{0.2f, 2.5f, 0};
    folder.write("plate.stl", testing::binary_stl({{a, b, c}, {a, c, d}}));
    Session s("answer plate.stl\nclick 320 240\n");
    s.use_view(ViewCode::yx);
    ASSERT_TRUE(set_world_window(s.app.view, {-2, -1, 3, 4}));
    ASSERT_TRUE(s.command(create_raw_object));
    ASSERT_EQ(s.app.scene.count, 1);
    s.app.scene.textures[1] = "Jade";
    const LocalPixel low = point_to_pixel(s.app.view, a);
    const LocalPixel high = point_to_pixel(s.app.view, c);

    const RenderSize area = drawing_area_render_size(s.app.view);
    ASSERT_TRUE(
        write_pov_export("SCENE.OUT", s.app.scene, s.app.meshes, s.app.view, "SCENE.OUT", CalendarDate{1, 2, 2026}));
    const std::string command = "povray +MV1.0 +HISCENE_C.INC +ISCENE.OUT +W" + std::to_string(area.width) + " +H" +
                                std::to_string(area.height) + " -D +FN +OSCENE.png >povray.log 2>&1";
    testing::RgbImage picture;
    ASSERT_TRUE(std::system(command.c_str()) == 0 && testing::read_png("SCENE.png", picture))
        << testing::read_file("povray.log");
    const testing::LitBox box = testing::lit_box(picture);
    EXPECT_NEAR(box.left, low.x, 1);
    EXPECT_NEAR(box.right, high.x, 1);
    EXPECT_NEAR(box.top, high.y, 1);
    EXPECT_NEAR(box.bottom, low.y, 1);
}

}  // namespace
}  // namespace molvex::import_test
