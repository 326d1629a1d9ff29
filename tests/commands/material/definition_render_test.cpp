// Every name of the shipped definition files, used the way the export uses
// a picked name, must resolve in a real POV-Ray: each texture name as an
// object's texture, each colour name as an object's texture and as a
// light's colour. Skipped where povray is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/material/picker.h"
#include "export/pov_scene.h"
#include "path/point_files.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::definition_render_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> shipped_names(const char* file) {
    return read_definition_names(testing::read_file((fs::path(MOLVEX_BINARY).parent_path() / file).string()));
}

// Exports the scene and renders it; returns POV-Ray's log when it fails.
std::string render_failure(const testing::TempDir& dir, const SceneList& scene, int batch) {
    const std::string name = "NAMES" + std::to_string(batch) + ".OUT";
    MeshCache meshes;
    if (!write_pov_file(dir.file(name), scene, name, CalendarDate{1, 2, 2026})) return "not exported";
    const std::string command = "cd '" + dir.path().string() + "' && povray +MV1.0 +W16 +H12 -D +FN +I" + name +
                                " +Oout.png >povray.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = testing::read_file(dir.file("povray.log"));
    if (status != 0 || log.find("Parse Error") != std::string::npos) return log;
    return "";
}

TEST(ShippedNamesRender, EveryTextureAndColourNameResolves) {
    MOLVEX_NEEDS_POVRAY();
    const std::vector<std::string> textures = shipped_names("TEXTURES.DEF");
    const std::vector<std::string> colours = shipped_names("COLORS.DEF");
    ASSERT_FALSE(textures.empty());
    ASSERT_FALSE(colours.empty());

    // Up to 50 names a scene: a sphere each, and for a colour a light too.
    struct Use {
        std::string name;
        bool light;
    };
    std::vector<Use> uses;
    for (const std::string& name : textures) uses.push_back({name, false});
    for (const std::string& name : colours) uses.push_back({name, true});

    testing::TempDir dir;
    int batch = 0;
    for (std::size_t first = 0; first < uses.size(); first += 50, ++batch) {
        SceneList scene;
        append_record(scene, "LTS 0.0 0.0 0.0 0.0 10 -10 1 1 1");
        EXPECT_TRUE(set_texture_name(scene, scene.count, "White"));
        for (std::size_t i = first; i < uses.size() && i < first + 50; ++i) {
            const std::string x = std::to_string(int(i % 10) - 5), y = std::to_string(int(i / 10 % 5) - 2);
            append_record(scene, "SPH 0.4 0.0 0.0 0.0 " + x + " " + y + " 8 1 1 1");
            EXPECT_TRUE(set_texture_name(scene, scene.count, uses[i].name));
            if (uses[i].light) {
                append_record(scene, "LTS 0.0 0.0 0.0 " + x + " " + y + " -20 1 1 1");
                EXPECT_TRUE(set_texture_name(scene, scene.count, uses[i].name));
            }
        }
        ASSERT_LE(scene.count, max_objects);
        const std::string failure = render_failure(dir, scene, batch);
        EXPECT_EQ(failure, "") << "names " << first + 1 << " to " << std::min(first + 50, uses.size());
    }
}

}  // namespace
}  // namespace molvex::definition_render_test
