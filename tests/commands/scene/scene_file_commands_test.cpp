// Tests of Open, Merge, Save and Save As on a session: a save and open
// round trip, files written by other tools (LF line ends, names in another
// case, no line end at the end), and every refusal: a scene too big, a line
// too long, a name too long, a file that cannot be written. A refusal rings
// the bell and changes nothing.
#include "commands/scene/scene_file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::scene_file_commands_test {
namespace {

namespace fs = std::filesystem;

// Row k of the scenes in the file browser (x 231 to 321), below ".." in
// its first row: its band k + 1.
std::string browser_row(int k) { return "click 270 " + std::to_string(117 + 12 * (k + 1)) + "\n"; }
const std::string browser_exit = "click 270 108\n";

struct Object {
    std::string record, texture;
};

class SceneFileCommands : public ::testing::Test {
protected:
    SceneFileCommands() { dir_.enter(); }

    // Runs a command on a session holding the objects; false when the
    // script ran out before the command ended.
    bool run(void (*command)(App&), const std::string& script, const std::vector<Object>& objects = {}) {
        session_ = std::make_unique<testing::Session>(script);
        for (const Object& o : objects) {
            append_record(scene(), o.record);
            EXPECT_TRUE(set_texture_name(scene(), scene().count, o.texture));
        }
        // The objects stand as if opened from files: Open replaces them
        // without asking about unsaved work.
        mark_scene_saved(session_->app);
        return session_->command(command);
    }
    SceneList& scene() { return session_->app.scene; }
    ViewState& view() { return session_->app.view; }
    int bells() const { return session_->devices.bells(); }
    std::vector<std::string> records() const { return testing::records_of(session_->app.scene); }
    std::vector<std::string> textures() const {
        const SceneList& s = session_->app.scene;
        return {s.textures.begin() + 1, s.textures.begin() + 1 + s.count};
    }

    testing::TempDir dir_;
    std::unique_ptr<testing::Session> session_;
};

const std::vector<Object> three = {
    {"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"},
    {"UNION", ""},
    {"BOX 0.0 0.0 30 0.0 0.0 0.0 2 2 2", "Red_Marble"},
};

TEST_F(SceneFileCommands, SavedScenesOpenAsTheyWereSaved) {
    ASSERT_TRUE(run(save_scene_as, "answer scene.old\n", three));
    EXPECT_EQ(scene().scene_file_name, "SCENE.CAD") << "remembered, shown in capitals";
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"scene.CAD", "scene.TEX", "scene.WRL"}));
    EXPECT_EQ(testing::read_file("scene.CAD"),
              "\"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1\"\r\n\"UNION\"\r\n\"BOX 0.0 0.0 30 0.0 0.0 0.0 2 2 2\"\r\n");
    EXPECT_EQ(testing::read_file("scene.TEX"), "\"Jade\"\r\n\"\"\r\n\"Red_Marble\"\r\n");
    EXPECT_EQ(testing::read_file("scene.WRL"), "-1.000000 -1.000000\r\n1.000000 1.000000\r\n");

    ASSERT_TRUE(run(open_scene, browser_row(1), {{"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold"}}));
    EXPECT_EQ(records(), (std::vector<std::string>{three[0].record, three[1].record, three[2].record}));
    EXPECT_EQ(textures(), (std::vector<std::string>{"Jade", "", "Red_Marble"}));
    EXPECT_EQ(scene().current, 3);
    EXPECT_EQ(scene().scene_file_name, "SCENE.CAD");
    EXPECT_EQ(view().windows[0].world.xmin, -1);

    // Saving again under the remembered name, whose case differs from the
    // files', replaces them rather than adding new ones.
    EXPECT_TRUE(set_texture_name(scene(), 2, "Gold"));
    ASSERT_TRUE(session_->command(save_scene));
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"scene.CAD", "scene.TEX", "scene.WRL"}));
    EXPECT_EQ(testing::read_file("scene.TEX"), "\"Jade\"\r\n\"Gold\"\r\n\"Red_Marble\"\r\n");
    EXPECT_EQ(bells(), 0);
}

// A scene picked in a subfolder opens as one named on the command line:
// its folder becomes the current one. One that does not open leaves the
// folder as it was; Merge takes a scene from there without moving.
TEST_F(SceneFileCommands, AScenePickedInAnotherFolderOpensThere) {
    fs::create_directory(dir_.path() / "sub");
    dir_.write("sub/inner.cad", "\"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1\"\r\n");
    dir_.write("sub/inner.tex", "\"Jade\"\r\n");
    dir_.write("sub/long.cad", "\"SPH 1 " + std::string(120, '1') + "\"\r\n");
    // Here: "..", "sub/". In sub: "..", "inner.cad", "long.cad".
    const std::string to_sub = browser_row(1);

    ASSERT_TRUE(run(merge_scene, to_sub + browser_row(1), three));
    EXPECT_EQ(records().back(), "SPH 1 0.0 0.0 0.0 1 2 3 1 1 1");
    EXPECT_EQ(textures().back(), "Jade");
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.path()));

    ASSERT_TRUE(run(open_scene, to_sub + browser_row(2), three));
    EXPECT_EQ(bells(), 1) << "a line too long for a record";
    EXPECT_EQ(records().size(), 3u);
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.path()));

    ASSERT_TRUE(run(open_scene, to_sub + browser_row(1), three));
    EXPECT_EQ(records(), (std::vector<std::string>{"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1"}));
    EXPECT_EQ(textures(), (std::vector<std::string>{"Jade"}));
    EXPECT_EQ(scene().scene_file_name, "INNER.CAD");
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_.path() / "sub"));
}

TEST_F(SceneFileCommands, FilesWrittenByOtherToolsOpenAsTheyStand) {
    dir_.write("old.cad", "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\nBOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3");
    dir_.write("OLD.tex", "\"Jade\"\n\"Gold\"");
    dir_.write("Old.Wrl", "-10 -5\n10 5\n");
    ASSERT_TRUE(run(open_scene, browser_row(1)));
    EXPECT_EQ(records(),
              (std::vector<std::string>{"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3"}))
        << "the last line without a line end is kept";
    EXPECT_EQ(textures(), (std::vector<std::string>{"Jade", "Gold"}));
    const WorldRect& window = view().windows[0].world;
    EXPECT_EQ((std::vector<float>{window.xmin, window.ymin, window.xmax, window.ymax}),
              (std::vector<float>{-10, -5, 10, 5}));
    EXPECT_EQ(view().requested.xmax, 10);
    EXPECT_EQ(scene().scene_file_name, "OLD.CAD");
}

TEST_F(SceneFileCommands, ScenesWhoseNamesDifferOnlyInCaseStayApart) {
    // Two scenes in one folder; the browser lists "A.CAD" first, then "a.cad".
    const std::vector<std::pair<std::string, std::string>> big = {{"A.CAD", "\"BOX 1\"\r\n\"BOX 2\"\r\n"},
                                                                  {"A.TEX", "\"Gold\"\r\n\"Ruby\"\r\n"},
                                                                  {"A.WRL", "-9 -9\r\n9 9\r\n"}};
    const std::vector<std::pair<std::string, std::string>> small = {
        {"a.cad", "\"SPH 1\"\r\n"}, {"a.tex", "\"Jade\"\r\n"}, {"a.wrl", "-2 -3\r\n2 3\r\n"}};
    auto expect_unchanged = [&](const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, bytes] : files) EXPECT_EQ(testing::read_file(name), bytes) << name;
    };
    struct Case {
        const char* what;
        bool small_has_companions;
    };
    const Case cases[] = {{"each scene with its companions", true}, {"the small scene alone", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : dir_.entries()) fs::remove(dir_.path() / name);
        for (const auto& [name, bytes] : big) dir_.write(name, bytes);
        for (const auto& [name, bytes] : small)
            if (c.small_has_companions || name == "a.cad") dir_.write(name, bytes);

        ASSERT_TRUE(run(open_scene, browser_row(2), three));
        EXPECT_EQ(records(), std::vector<std::string>{"SPH 1"});
        EXPECT_EQ(textures(), std::vector<std::string>{c.small_has_companions ? "Jade" : ""});
        EXPECT_EQ(view().requested.xmax, c.small_has_companions ? 2 : 1);

        ASSERT_TRUE(run(merge_scene, browser_row(2), {three[0]}));
        EXPECT_EQ(textures(), (std::vector<std::string>{"Jade", c.small_has_companions ? "Jade" : ""}));

        // Opened, changed and saved: only the small scene's files change.
        ASSERT_TRUE(run(open_scene, browser_row(2)));
        append_record(scene(), "CYL 3");
        EXPECT_TRUE(set_texture_name(scene(), 2, "Pine"));
        ASSERT_TRUE(session_->command(save_scene));
        EXPECT_EQ(bells(), 0);
        expect_unchanged(big);
        EXPECT_EQ(testing::read_file("a.cad"), "\"SPH 1\"\r\n\"CYL 3\"\r\n");
        const std::string tex = c.small_has_companions ? "a.tex" : "a.TEX";
        EXPECT_EQ(testing::read_file(tex),
                  (c.small_has_companions ? "\"Jade\"\r\n" : "\"\"\r\n") + std::string("\"Pine\"\r\n"));
        EXPECT_EQ(dir_.entries().size(), 6u);

        // Opening the other scene still finds it whole.
        ASSERT_TRUE(run(open_scene, browser_row(1)));
        EXPECT_EQ(textures(), (std::vector<std::string>{"Gold", "Ruby"}));
        EXPECT_EQ(view().requested.xmax, 9);

        // A name typed in the small scene's case means the small scene.
        ASSERT_TRUE(run(save_scene_as, "answer a\n", {three[0]}));
        EXPECT_EQ(bells(), 0);
        expect_unchanged(big);
        EXPECT_EQ(testing::read_file("a.cad"), "\"" + three[0].record + "\"\r\n");
        EXPECT_EQ(testing::read_file(tex), "\"Jade\"\r\n");
        EXPECT_EQ(dir_.entries().size(), 6u);
    }
}

TEST_F(SceneFileCommands, ScenesWhoseExtensionsDifferOnlyInCaseStayApart) {
    // The browser lists "ball.CAD" first, then "ball.cad".
    const std::pair<std::string, std::string> files[] = {{"ball.CAD", "\"BOX 1\"\r\n"},
                                                         {"ball.cad", "\"SPH 1\"\r\n"}};
    for (int row = 1; row <= 2; ++row) {
        const auto& [name, bytes] = files[row - 1];
        const auto& [twin, twin_bytes] = files[2 - row];
        SCOPED_TRACE(name);
        for (const auto& [each, each_bytes] : files) dir_.write(each, each_bytes);
        ASSERT_TRUE(run(open_scene, browser_row(row)));
        EXPECT_EQ(records(), std::vector<std::string>{bytes.substr(1, 5)});
        append_record(scene(), "CYL 3");
        ASSERT_TRUE(session_->command(save_scene));
        EXPECT_EQ(bells(), 0);
        EXPECT_EQ(testing::read_file(name), bytes + "\"CYL 3\"\r\n");
        EXPECT_EQ(testing::read_file(twin), twin_bytes);
    }
}

TEST_F(SceneFileCommands, OpenWithoutCompanionsGivesEmptyNamesAndKeepsTheLimits) {
    dir_.write("bare.cad", "\"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    ASSERT_TRUE(run(open_scene, browser_row(1), {{"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold"}}));
    EXPECT_EQ(textures(), std::vector<std::string>{""});
    EXPECT_EQ(view().windows[0].world.xmax, 1);
    EXPECT_EQ(scene().current, 1);
}

TEST_F(SceneFileCommands, MergeAppendsAndKeepsTheCurrentObjectAndName) {
    dir_.write("two.cad", "\"SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n\"ENDF\"\r\n");
    dir_.write("two.tex", "\"Ruby\"\r\n");
    ASSERT_TRUE(run(merge_scene, browser_row(1), three));
    EXPECT_EQ(records().size(), 5u);
    EXPECT_EQ(records()[3], "SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    EXPECT_EQ(records()[4], "ENDF");
    EXPECT_EQ(textures(), (std::vector<std::string>{"Jade", "", "Red_Marble", "Ruby", ""}));
    EXPECT_EQ(scene().current, 3);
}

TEST_F(SceneFileCommands, WhatTheSceneCannotHoldIsRefusedWhole) {
    std::string hundred_and_one, ninety_nine;
    for (int i = 0; i < 101; ++i) (i < 99 ? ninety_nine : hundred_and_one) += "\"SPH 1\"\r\n";
    hundred_and_one += ninety_nine;
    const std::string long_name(40, 'n');
    dir_.write("big.cad", hundred_and_one);
    dir_.write("full.cad", ninety_nine);
    dir_.write("line.cad", "\"SPH 1\"\r\n\"" + std::string(100, 'x') + "\"\r\n");
    dir_.write("name.cad", "\"SPH 1\"\r\n");
    dir_.write("name.tex", "\"" + std::string(50, 't') + "\"\r\n");
    dir_.write(long_name + ".cad", "\"SPH 1\"\r\n");

    // Sorted: big, full, line, name, nnn…; Open and Merge see the same list.
    struct Case {
        const char* what;
        void (*command)(App&);
        int row;
    };
    const Case cases[] = {
        {"open 101 objects", open_scene, 1},
        {"merge 99 objects into 3", merge_scene, 2},
        {"open a line of 100 characters", open_scene, 3},
        {"merge a line of 100 characters", merge_scene, 3},
        {"open a texture name of 50 characters", open_scene, 4},
        {"open a base name of 40 characters", open_scene, 5},
        {"merge a base name of 40 characters", merge_scene, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(c.command, browser_row(c.row), three));
        EXPECT_EQ(bells(), 1);
        EXPECT_EQ(records(), (std::vector<std::string>{three[0].record, three[1].record, three[2].record}));
        EXPECT_EQ(textures(), (std::vector<std::string>{"Jade", "", "Red_Marble"}));
        EXPECT_EQ(scene().current, 3);
        EXPECT_EQ(scene().scene_file_name, "");
    }
    // Exactly full is not too full; one object more is.
    ASSERT_TRUE(run(merge_scene, browser_row(2), {three[0]}));
    EXPECT_EQ(scene().count, 100);
    EXPECT_EQ(bells(), 0);
    ASSERT_TRUE(run(merge_scene, browser_row(2), {three[0], three[1]}));
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(records(), (std::vector<std::string>{three[0].record, three[1].record}));
    EXPECT_EQ(textures(), (std::vector<std::string>{"Jade", ""}));
}

TEST_F(SceneFileCommands, TextureLinesBeyondTheObjectsAreIgnored) {
    // The lines after the last object would not fit a slot or the scene;
    // they are not read at all.
    dir_.write("more.cad", "\"SPH 1\"\r\n\"SPH 2\"\r\n");
    dir_.write("more.tex", "\"Jade\"\r\n\"Gold\"\r\n\"Ruby\"\r\n\"" + std::string(60, 't') + "\"\r\n");
    struct Case {
        const char* what;
        void (*command)(App&);
        std::vector<Object> before;
        std::vector<std::string> textures;
    };
    std::vector<std::string> after_98(98, "");
    after_98.insert(after_98.end(), {"Jade", "Gold"});
    const Case cases[] = {
        {"open", open_scene, three, {"Jade", "Gold"}},
        {"merge", merge_scene, {three[0]}, {"Jade", "Jade", "Gold"}},
        {"merge into a scene that has room for the objects only", merge_scene, std::vector<Object>(98, three[1]),
         after_98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(c.command, browser_row(1), c.before));
        EXPECT_EQ(bells(), 0);
        EXPECT_EQ(textures(), c.textures);
        EXPECT_EQ(records().back(), "SPH 2");
    }
}

TEST_F(SceneFileCommands, AFailedSaveRingsTheBellAndLeavesTheOldFiles) {
    dir_.write("KEEP.CAD", "old cad\r\n");
    dir_.write("KEEP.TEX", "old tex\r\n");
    dir_.write("KEEP.WRL", "old wrl\r\n");
    ::chmod("KEEP.WRL", 0444);
    ASSERT_TRUE(run(save_scene_as, "answer keep\nclick 340 250\n", three));
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(testing::read_file("KEEP.CAD"), "old cad\r\n");
    EXPECT_EQ(testing::read_file("KEEP.TEX"), "old tex\r\n");
    EXPECT_EQ(testing::read_file("KEEP.WRL"), "old wrl\r\n");
    EXPECT_EQ(scene().scene_file_name, "") << "the scene is not taken for saved there";
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"KEEP.CAD", "KEEP.TEX", "KEEP.WRL"}));
}

TEST_F(SceneFileCommands, SaveAsksForANameOnlyWhenThereIsNone) {
    // An empty answer writes nothing; an answer with a blank is asked again.
    ASSERT_TRUE(run(save_scene, "answer\n", three));
    EXPECT_TRUE(dir_.entries().empty());
    ASSERT_TRUE(run(save_scene, "answer a b\nanswer ab\n", three));
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"ab.CAD", "ab.TEX", "ab.WRL"}));

    // With a name remembered, Save asks nothing.
    session_ = std::make_unique<testing::Session>("answer other\n");
    scene().scene_file_name = "AB.CAD";
    append_record(scene(), "SPH 9 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    ASSERT_TRUE(session_->command(save_scene));
    EXPECT_FALSE(session_->devices.finished());
    EXPECT_EQ(testing::read_file("ab.CAD"), "\"SPH 9 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    EXPECT_EQ(dir_.entries().size(), 3u);

    // Exit in the browser opens nothing and keeps the scene.
    ASSERT_TRUE(run(open_scene, browser_exit, three));
    EXPECT_EQ(scene().count, 3);
}

}  // namespace
}  // namespace molvex::scene_file_commands_test
