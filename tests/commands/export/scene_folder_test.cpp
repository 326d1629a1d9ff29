// The border of the scene's folder for a render: decided on the real path,
// whatever the spelling of the name (case, "\", "..", an absolute name, a
// link), and only ordinary files count.
#include "commands/export/scene_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;

TEST(SceneFolder, OnlyFilesWhoseRealPathLiesInsideCount) {
    testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "scene" / "Sub");
    fs::create_directories(root / "scene2");
    dir.write("scene/Sub/Hf.gif", "GIF");
    dir.write("outside.gif", "GIF");
    dir.write("scene2/near.gif", "GIF");
    fs::create_symlink("Sub/Hf.gif", root / "scene" / "in.gif");
    fs::create_symlink("../outside.gif", root / "scene" / "out.gif");
    fs::create_directory_symlink("..", root / "scene" / "up");
    ASSERT_EQ(::mkfifo((root / "scene" / "pipe.gif").c_str(), 0600), 0);
    const std::string scene = (root / "scene").string();
    const std::string inside = scene + "/Sub/Hf.gif";
    dir.enter();
    fs::current_path(root / "scene");

    struct Case {
        std::string name;
        bool inside;
    };
    const Case cases[] = {
        {"Sub/Hf.gif", true},
        {"SUB\\HF.GIF", true},
        {"sub/../sub/hf.gif", true},
        {"in.gif", true},
        {inside, true},
        {"out.gif", false},
        {"../outside.gif", false},
        {"..\\outside.gif", false},
        {"sub/../../outside.gif", false},
        {"up/outside.gif", false},
        {(root / "outside.gif").string(), false},
        // A folder whose name begins as the scene's does is another folder.
        {"../scene2/near.gif", false},
        {"missing.gif", false},
        {"Sub", false},
        {"pipe.gif", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> real = record_file_inside_scene_folder(c.name, scene);
        EXPECT_EQ(real.has_value(), c.inside) << c.name;
        if (real) {
            EXPECT_EQ(*real, inside) << c.name;
        }
    }
}

}  // namespace
}  // namespace molvex
