// A whole session through the mouse and the menus in the YX view with snap
// on: points entered with clicks make a free-hand path, a linear path, an
// extrusion and a sweep; the three formula paths come from their prompts; a
// DOS-era path file is loaded; Save bakes every path; the scene is exported
// for POV-Ray and for Polyray. Every file it writes is written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/export_headers.h"
#include "tests/support/files.h"
#include "tests/support/headless.h"
#include "tests/support/mesh_text.h"
#include "tests/support/temp_dir.h"

namespace molvex::scripted_paths_test {
namespace {

// Clicks in the drawing area: the world position under screen (x, y) is
// u = -1 + 2x/476 across and v = 1 - 2(y - 17)/461 up, snapped to the 0.1
// grid; so x = 2, 119, 238, 357, 476 give u = -1, -0.5, 0, 0.5, 1 and
// y = 478, 363, 248, 132, 17 give v = -1, -0.5, 0, 0.5, 1.
constexpr const char* session = R"(# the YX view, snap on
panel 3
panel 9
# FreeHand from (-1, -1) and (-0.5, 0.5)
panel 6
click 2 478
click 119 132
menu 9 2
answer HAND.TXT
# Linear from (0, 0) to (1, 0.5) in 4 segments
panel 6
click 238 248
click 476 132
menu 9 3
answer LINE.TXT
answer 4
# Extrude (0, 0), (0.5, 0.5), (0.5, 1) by 2
panel 6
click 238 248
click 357 132
click 357 17
menu 2 12
answer BAND.RAW
answer 2
# Sweep (0.5, 0) and (0.5, 1) through 90 degrees in 2 steps
panel 6
click 357 248
click 357 17
menu 2 11
answer VASE.SWP
answer 90
answer 2
# The formula paths
menu 9 4
answer ARC.TXT
answer 2
answer 60
answer 2
menu 9 5
answer PARA.TXT
answer 0.5
answer 2
answer 2
menu 9 6
answer COIL.TXT
answer 0.5
answer 1
answer 4
# A path file of old, found whatever the case of its name
menu 9 0
answer old.pth
# Save, then both exports
menu 9 1
menu 0 6
click 207 207
answer SCENE.POV
menu 0 6
click 272 207
answer
)";

// The extrusion's and the sweep's triangles.
const testing::TriangleLines band = {
    "0.5 0.5 0 0 0 0 0 0 2",
    "0.5 0.5 2 0.5 0.5 0 0 0 2",
    "0.5 1 0 0.5 0.5 0 0.5 0.5 2",
    "0.5 1 2 0.5 1 0 0.5 0.5 2",
};
const testing::TriangleLines vase = {
    "0.5 1 0 0.5 0 0 0.353553 0 -0.353553",
    "0.353553 1 -0.353553 0.5 1 0 0.353553 0 -0.353553",
    "0.353553 1 -0.353553 0.353553 0 -0.353553 -1.09278e-08 0 -0.5",
    "-1.09278e-08 1 -0.5 0.353553 1 -0.353553 -1.09278e-08 0 -0.5",
};

struct WrittenFile {
    const char* name;
    std::string bytes;  // "\n" stands for CR LF
};

const WrittenFile written[] = {
    {"HAND.TXT", "-1  -1  0\n-0.5  0.5  0"},
    {"LINE.TXT", "0  0  0\n0.25  0.125  0\n0.5  0.25  0\n0.75  0.375  0\n1  0.5  0"},
    {"BAND.RAW", testing::triangle_file_text(band)},
    {"VASE.SWP", testing::triangle_file_text(vase)},
    {"ARC.TXT", "2  0  0\n1.73205  1  0\n1  1.73205  0"},
    {"PARA.TXT", "0  0  0\n1  0.5  0\n2  2  0"},
    {"COIL.TXT", "0.5  0  0\n3.06162e-17  0.5  0.25\n-0.5  6.12323e-17  0.5\n-9.18485e-17  -0.5  0.75\n"
                 "0.5  -1.22465e-16  1"},
    // Save: the same points, each followed by a line end; the loaded file is
    // its own output.
    {"HAND.pth", "-1  -1  0\n-0.5  0.5  0\n"},
    {"LINE.pth", "0  0  0\n0.25  0.125  0\n0.5  0.25  0\n0.75  0.375  0\n1  0.5  0\n"},
    {"ARC.pth", "2  0  0\n1.73205  1  0\n1  1.73205  0\n"},
    {"PARA.pth", "0  0  0\n1  0.5  0\n2  2  0\n"},
    {"COIL.pth", "0.5  0  0\n3.06162e-17  0.5  0.25\n-0.5  6.12323e-17  0.5\n-9.18485e-17  -0.5  0.75\n"
                 "0.5  -1.22465e-16  1\n"},
    {"OLD.PTH", "0  0  0\n1  1  0\n2  0  0\n"},
    {"SCENE.POV", testing::pov_header("SCENE.POV", 11, 14, 2023) + testing::pov_mesh_object(band) +
                      testing::pov_mesh_object(vase)},
    {"MOLVEX.PI", testing::polyray_header("MOLVEX.PI", 11, 14, 2023) + testing::polyray_mesh_object(band) +
                      testing::polyray_mesh_object(vase)},
};

TEST(ScriptedPaths, PointsPathsMeshesAndBothExportsFromTheMouseAndTheMenus) {
    testing::TempDir dir;
    dir.write("OLD.PTH", "0 0 0\r\n1 1 0\r\n2 0 0");
    EXPECT_EQ(testing::play_session(dir, session), 0);

    // The POV-Ray export's camera include stands beside it.
    std::vector<std::string> names = {"session.txt", "SCENE_C.INC"};
    for (const WrittenFile& file : written) {
        EXPECT_EQ(testing::read_file(dir.file(file.name)), testing::with_crlf(file.bytes)) << file.name;
        names.push_back(file.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.entries(), names) << "no other file is written";
}

}  // namespace
}  // namespace molvex::scripted_paths_test
