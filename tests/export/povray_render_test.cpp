// The exported text handed to a real POV-Ray: a scene with every record type,
// a swept and an extruded mesh among them, must parse and render. Skipped
// where povray is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/pov_scene.h"
#include "path/path_geometry.h"
#include "path/point_files.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace molvex::povray_render_test {
namespace {

namespace fs = std::filesystem;

// A 2 × 2 GIF89a of two colours. A clear code before every pixel keeps the
// LZW table empty, so every code is 3 bits wide and no compression is needed.
std::vector<uint8_t> tiny_gif() {
    std::vector<uint8_t> gif = {'G',  'I', 'F', '8', '9', 'a', 2,   0, 2, 0,  // screen width and height
                                0x80, 0,   0,                                 // a global table of two colours
                                0,    0,   0,   255, 255, 255, ',', 0, 0, 0,
                                0,    2,   0,   2,   0,   0,  // the image, no local table
                                2};                           // LZW minimum code size
    const int clear = 4, end = 5;
    const int codes[] = {clear, 0, clear, 1, clear, 1, clear, 0, end};
    std::vector<uint8_t> data;
    unsigned bits = 0, held = 0;
    for (int code : codes) {
        bits |= unsigned(code) << held;
        held += 3;
        while (held >= 8) {
            data.push_back(uint8_t(bits));
            bits >>= 8;
            held -= 8;
        }
    }
    if (held > 0) data.push_back(uint8_t(bits));
    gif.push_back(uint8_t(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0);    // block terminator
    gif.push_back(';');  // trailer
    return gif;
}

TEST(PovrayRender, EveryRecordTypeParsesAndRenders) {
    MOLVEX_NEEDS_POVRAY();

    testing::TempDir folder;
    const fs::path dir = folder.path();
    {
        const std::vector<uint8_t> gif = tiny_gif();
        std::ofstream(dir / "land.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
        std::ofstream(dir / "mesh.raw", std::ios::binary) << "0 0 0 1 0 0 0 1 0\r\n0 0 0 0 1 0 0 0 1\r\n";
    }
    const std::string mesh = (dir / "mesh.raw").string();
    // A vase turned about y in twelve steps and a bent band pushed along z,
    // as Sweep and Extrude make them.
    std::vector<Point3> profile = {{0.5f, 0, 0}, {1, 0.5f, 0}, {0.6f, 1.5f, 0}, {0.8f, 2, 0}};
    const std::string swept = (dir / "vase.swp").string();
    const std::string extruded = (dir / "band.raw").string();
    MeshCache meshes;
    ASSERT_TRUE(write_mesh_file(meshes, swept,
                                sweep_triangles(profile, static_cast<float>(deg_to_rad(30)), 12, SweepAxis::y)));
    ASSERT_TRUE(
        write_mesh_file(meshes, extruded, extrude_triangles({{0, 0, 0}, {1, 0, 0}, {1.5f, 1, 0}}, {0, 0, 1})));

    const std::pair<std::string, std::string> objects[] = {
        {"LTS 0.0 0.0 0.0 5 10 -10 1 1 1", "White"},
        {"PLN Y 0.0 0.0 0.0 0.0 -3 0.0 1 1 1", "Jade"},
        {"PLN X 0.0 0.0 0.0 -9 0.0 0.0 1 1 1", "Jade"},
        {"PLN Z 0.0 0.0 0.0 0.0 0.0 20 1 1 1", "Jade"},
        {"CYL 1 2 90 0.0 0.0 0.0 0.0 5 1 1 1", "Jade"},
        {"CON 1 2 0.0 0.0 0.0 2 0.0 5 1 1 1", "Jade"},
        {"SPH 1 0.0 0.0 0.0 -2 0.0 5 2 1 1", "Jade"},
        {"ELI 1 2 0.5 0.0 45 0.0 0.0 1 6 1 1 1", "Jade"},
        {"TOR 3 1 0.0 0.0 0.0 0.0 0.0 8 1 1 1", "Jade"},
        {"BOX 0.0 0.0 30 1 1 6 2 2 2", "Jade"},
        {"HFL land.gif 0.0 0.0 0.0 -1 -1 4 4 1 4", "Jade"},
        {"RAW " + mesh + " 0.0 0.0 0.0 0.0 0.0 4 1 1 1", "Jade"},
        {"SWP " + mesh + " 0.0 90 0.0 0.0 0.0 4 2 2 2", "Jade"},
        {"SWP " + swept + " 0.0 0.0 0.0 3 -2 6 1 1 1", "Jade"},
        {"RAW " + extruded + " 0.0 45 0.0 -3 -2 6 1 1 1", "Jade"},
        {"UNION", ""},
        {"SPH 1 0.0 0.0 0.0 0.0 2 6 1 1 1", ""},
        {"DIFFR", ""},
        {"BOX 0.0 0.0 0.0 0.0 2 6 1 1 1", ""},
        {"SPH 1.2 0.0 0.0 0.0 0.0 2 6 1 1 1", ""},
        {"END", ""},
        {"HFL land.gif 0.0 0.0 0.0 0.0 2 6 1 1 1", ""},
        {"RAW " + mesh + " 0.0 0.0 0.0 0.0 2 6 1 1 1", ""},
        {"LTS 0.0 0.0 0.0 0.0 5 0.0 1 1 1", "White"},
        {"ENDF", "Jade"},
        {"COMPS", ""},
        {"SPH 1 0.0 0.0 0.0 3 3 8 1 1 1", "Jade"},
        {"INTRS", ""},
        {"BOX 0.0 0.0 0.0 3 3 8 1 1 1", ""},
        {"ELI 1 2 1 0.0 0.0 0.0 3 3 8 1 1 1", ""},
        {"END", ""},
        {"ENDF", ""},
        {"INTRS", ""},
        {"CYL 1 4 0.0 0.0 0.0 -3 3 8 1 1 1", ""},
        {"CON 2 4 0.0 0.0 0.0 -3 3 8 1 1 1", ""},
        {"ENDF", "Jade"},
    };
    SceneList scene;
    // The files lie in a folder of their own, by absolute names.
    scene.outside_reads = OutsideReads::allowed;
    for (const auto& [record, texture] : objects) {
        ++scene.count;
        scene.records[scene.count] = record;
        scene.textures[scene.count] = texture;
    }
    ASSERT_TRUE(write_pov_file((dir / "SCENE.OUT").string(), scene, "SCENE.OUT", CalendarDate{1, 2, 2026}));
    {
        // 2 triangles in each of the three records of mesh.raw, 2 per band
        // and step of the sweep (3 bands, 12 steps), 2 per band of the extrusion.
        std::ifstream exported(dir / "SCENE.OUT");
        int triangles = 0;
        for (std::string line; std::getline(exported, line);)
            triangles += line.find("triangle{") != std::string::npos;
        EXPECT_EQ(triangles, 3 * 2 + 72 + 4);
    }

    // The camera block is left commented out for the user, so POV-Ray's
    // default camera looks at the scene; the language version of the
    // templates is 1.0.
    const std::string command = "cd '" + dir.string() +
                                "' && povray +MV1.0 +W32 +H24 -D +FN +ISCENE.OUT +OSCENE.png"
                                " >povray.log 2>&1";
    const int status = std::system(command.c_str());
    std::ostringstream log;
    log << std::ifstream(dir / "povray.log").rdbuf();

    EXPECT_EQ(status, 0) << log.str();
    EXPECT_EQ(log.str().find("Parse Error"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("Possible Parse Error"), std::string::npos) << log.str();
    EXPECT_TRUE(fs::exists(dir / "SCENE.png") && fs::file_size(dir / "SCENE.png") > 0) << log.str();
}

}  // namespace
}  // namespace molvex::povray_render_test
