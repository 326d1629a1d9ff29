// Whole-program sessions through the menus, the file browser and the picker:
// one session builds a scene, names its textures from the shipped
// definition files and saves it; a second opens and merges it through the
// browser, exports it and saves it again; a scene written by hand with LF
// line ends and lower-case names opens the same way. The export is checked
// against the writer's own text for the records expected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/material/picker.h"
#include "export/pov_scene.h"
#include "path/point_files.h"
#include "shell/command_line.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::scripted_scene_files_test {
namespace {

namespace fs = std::filesystem;

// A headless run of the script in the folder, on a fixed date.
int run_session(const testing::TempDir& dir, const std::string& script) {
    testing::TempDir scratch;
    const std::string script_file = scratch.write("session.txt", script);
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const int code = run_molvex({"--headless", "--script", script_file});
    unsetenv("SOURCE_DATE_EPOCH");
    fs::current_path(previous);
    return code;
}

std::vector<std::string> shipped(const char* file) {
    return read_definition_names(testing::read_file((fs::path(MOLVEX_BINARY).parent_path() / file).string()));
}

// The export of these objects, as the writer makes it on the sessions' date.
std::string export_of(const std::vector<std::pair<std::string, std::string>>& objects) {
    SceneList scene;
    for (const auto& [record, texture] : objects) {
        append_record(scene, record);
        EXPECT_TRUE(set_texture_name(scene, scene.count, texture));
    }
    testing::TempDir dir;
    MeshCache meshes;
    EXPECT_TRUE(write_pov_file(dir.file("expected.pov"), scene, "out.pov", CalendarDate{11, 14, 2023}));
    return testing::read_file(dir.file("expected.pov"));
}

// Open and Merge of the first file in the browser, the export as out.pov,
// and Save As "copy".
constexpr const char* open_merge_export_save = R"(menu 0 1
click 270 141
menu 0 2
click 270 141
menu 0 6
click 207 207
answer out.pov
menu 0 4
answer copy
)";

TEST(ScriptedSceneFiles, ASavedSceneOpensMergesAndExportsAsSaved) {
    const std::vector<std::string> textures = shipped("TEXTURES.DEF");
    const std::vector<std::string> colours = shipped("COLORS.DEF");
    ASSERT_GE(textures.size(), 2u);
    ASSERT_GE(colours.size(), 3u);

    testing::TempDir dir;
    // A sphere given the second texture, a box the third colour, world
    // limits of its own, saved as "scene".
    ASSERT_EQ(run_session(dir, R"(menu 2 5
answer 1.5
answer 1
answer
answer -2
menu 5
click 200 141
menu 2 8
answer 1
answer 2
answer 3
menu 6
click 200 153
menu 7 2
answer -4
answer -3
answer 4
answer 3
menu 0 4
answer scene
)"),
              0);
    const std::string sphere = "SPH 1.5 0.0 0.0 0.0 1 0.0 -2 1 1 1";
    const std::string box = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3";
    const std::string cad = "\"" + sphere + "\"\r\n\"" + box + "\"\r\n";
    const std::string tex = "\"" + textures[1] + "\"\r\n\"" + colours[2] + "\"\r\n";
    const std::string wrl = "-4.000000 -3.000000\r\n4.000000 3.000000\r\n";
    ASSERT_EQ(dir.entries(), (std::vector<std::string>{"scene.CAD", "scene.TEX", "scene.WRL"}));
    EXPECT_EQ(testing::read_file(dir.file("scene.CAD")), cad);
    EXPECT_EQ(testing::read_file(dir.file("scene.TEX")), tex);
    EXPECT_EQ(testing::read_file(dir.file("scene.WRL")), wrl);

    ASSERT_EQ(run_session(dir, open_merge_export_save), 0);
    EXPECT_EQ(testing::read_file(dir.file("out.pov")),
              export_of({{sphere, textures[1]}, {box, colours[2]}, {sphere, textures[1]}, {box, colours[2]}}));
    EXPECT_EQ(testing::read_file(dir.file("copy.CAD")), cad + cad);
    EXPECT_EQ(testing::read_file(dir.file("copy.TEX")), tex + tex);
    EXPECT_EQ(testing::read_file(dir.file("copy.WRL")), wrl);
}

TEST(ScriptedSceneFiles, AHandWrittenSceneWithLfAndLowerCaseNamesOpensTheSameWay) {
    testing::TempDir dir;
    dir.write("hand.cad", "CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\n\"LTS 0.0 0.0 0.0 5 5 -5 1 1 1\"");
    dir.write("hand.tex", "Jade\n\"White\"\n");
    dir.write("hand.wrl", "-2 -1\n2 1");
    ASSERT_EQ(run_session(dir, open_merge_export_save), 0);
    const std::string cylinder = "CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const std::string light = "LTS 0.0 0.0 0.0 5 5 -5 1 1 1";
    EXPECT_EQ(testing::read_file(dir.file("out.pov")),
              export_of({{cylinder, "Jade"}, {light, "White"}, {cylinder, "Jade"}, {light, "White"}}));
    const std::string cad = "\"" + cylinder + "\"\r\n\"" + light + "\"\r\n";
    EXPECT_EQ(testing::read_file(dir.file("copy.CAD")), cad + cad);
    EXPECT_EQ(testing::read_file(dir.file("copy.TEX")), "\"Jade\"\r\n\"White\"\r\n\"Jade\"\r\n\"White\"\r\n");
    EXPECT_EQ(testing::read_file(dir.file("copy.WRL")), "-2.000000 -1.000000\r\n2.000000 1.000000\r\n");
}

TEST(ScriptedSceneFiles, ARefusedOpenRingsTheBellOnStandardOutputAndKeepsTheScene) {
    testing::TempDir dir;
    std::string too_many;
    for (int i = 0; i < 101; ++i) too_many += "\"SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n";
    dir.write("big.cad", too_many);
    ::testing::internal::CaptureStdout();
    const int code = run_session(dir, R"(menu 2 5
answer 1
answer
answer
answer
menu 0 1
click 270 141
menu 0 6
click 207 207
answer out.pov
)");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::read_file(dir.file("out.pov")), export_of({{"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}}));
}

}  // namespace
}  // namespace molvex::scripted_scene_files_test
