// Tests of the camera include: its name, the picture POV-Ray renders through
// it (each view's axes the way round the view draws them, the window's
// framing, objects far along the view axis), the light it adds only to a
// scene without one, and the export and the include written as one save.
// The renders are skipped where povray is not installed.
#include "export/pov_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/pov_scene.h"
#include "path/point_files.h"
#include "platform/files/writing.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/png_reader.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::pov_camera_test {
namespace {

namespace fs = std::filesystem;
using testing::scene_of;

int count_of(const std::string& text, std::string_view word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(CameraInclude, NameComesFromTheExportsBaseNameInItsFolder) {
    struct Case {
        const char* export_name;
        const char* include;
    };
    const Case cases[] = {
        {"MOLVEX.OUT", "MOLVEX_C.INC"},
        {"scene.pov", "scene_C.INC"},
        {"STILLIFE_LONG_NAME.OUT", "STILLIFE_LONG_NAME_C.INC"},
        {"NOEXT", "NOEXT_C.INC"},
        {"a.b.pov", "a.b_C.INC"},
        {"out/MOLVEX.OUT", "out/MOLVEX_C.INC"},
        {"my.dir/scene", "my.dir/scene_C.INC"},
        {"/abs/path/X.OUT", "/abs/path/X_C.INC"},
    };
    for (const Case& c : cases) EXPECT_EQ(camera_include_name(c.export_name), c.include) << c.export_name;
}

// The export and its camera written into a folder and rendered there at
// the given size; the picture, or an empty one with the log's text in
// failure when POV-Ray fails.
// Declarations of the test's own are put ahead of the exported text.
testing::RgbImage render(const testing::TempDir& dir, const SceneList& scene, const ViewState& view, int width,
                         int height, const std::string& declarations = "") {
    testing::RgbImage picture;
    MeshCache meshes;
    if (!write_pov_export(dir.file("SCENE.OUT"), scene, meshes, view, "SCENE.OUT", CalendarDate{1, 2, 2026})) {
        ADD_FAILURE() << "the export was not written";
        return picture;
    }
    if (!declarations.empty()) dir.write("SCENE.OUT", declarations + testing::read_file(dir.file("SCENE.OUT")));
    const std::string command = "cd '" + dir.path().string() + "' && povray +MV1.0 +HISCENE_C.INC +ISCENE.OUT +W" +
                                std::to_string(width) + " +H" + std::to_string(height) +
                                " -D +FN +OSCENE.png >povray.log 2>&1";
    const bool rendered = std::system(command.c_str()) == 0 && testing::read_png(dir.file("SCENE.png"), picture);
    const std::string log = testing::read_file(dir.file("povray.log"));
    if (!rendered) ADD_FAILURE() << log;
    EXPECT_EQ(log.find("File 'SCENE_C.INC'"), std::string::npos) << "POV-Ray takes the camera without a word:\n"
                                                                 << log;
    return picture;
}

bool lit(const testing::RgbImage& picture, int x, int y) { return (picture.at(x, y) & 0xFFFFFF) != 0; }

// A sphere placed right of and above the centre of the world window, in
// each view, must be right of and above the centre of the render, where
// the view's own mapping puts it: the render is probed at the sphere's
// pixel and at its mirror images across the picture's middle lines. The
// windows are off the origin, one of them mirrored, and two spheres lie far
// along the view axis.
TEST(CameraInclude, EachViewRendersWhereItDraws) {
    MOLVEX_NEEDS_POVRAY();
    struct Case {
        const char* what;
        ViewCode view;
        float xmin, ymin, xmax, ymax;
        Point3 centre;
    };
    const Case cases[] = {
        {"YX: x across, y up", ViewCode::yx, -1, -1, 1, 1, {0.5f, 0.5f, 0}},
        {"YX, a window off the origin", ViewCode::yx, 1, -3, 5, 1, {4, 0, 0}},
        {"YX, a sphere far in front", ViewCode::yx, -1, -1, 1, 1, {0.5f, 0.5f, -40}},
        {"YX, the window mirrored across", ViewCode::yx, 1, -1, -1, 1, {-0.5f, 0.5f, 0}},
        {"YZ: z across, y up", ViewCode::yz, -1, -1, 1, 1, {0, 0.5f, 0.5f}},
        {"YZ, a sphere far along x", ViewCode::yz, -2, -2, 2, 2, {30, 1, 1}},
        {"ZX: x across, z up", ViewCode::zx, -1, -1, 1, 1, {0.5f, 0, 0.5f}},
        {"ZX, a window off the origin", ViewCode::zx, -4, 2, 0, 6, {-1, 3, 5}},
        {"Iso", ViewCode::iso, -1, -1, 1, 1, {0.6f, 0.5f, 0}},
        {"Iso, a window off the origin", ViewCode::iso, 0, 0, 4, 4, {3, 3, 2}},
    };
    constexpr int size = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session;
        session.use_view(c.view);
        ASSERT_TRUE(set_world_window(session.app.view, {c.xmin, c.ymin, c.xmax, c.ymax}));
        const float radius = 0.1f * std::fabs(c.xmax - c.xmin);
        char record[100];
        std::snprintf(record, sizeof record, "SPH %g 0.0 0.0 0.0 %g %g %g 1 1 1", radius, c.centre.x, c.centre.y,
                      c.centre.z);
        const SceneList scene = scene_of({{record, ""}});

        // Where the view draws the sphere's centre, in the render's pixels.
        const LocalPixel at = point_to_pixel(session.app.view, c.centre);
        const RenderSize area = drawing_area_render_size(session.app.view);
        const int x = static_cast<int>((at.x + 0.5) * size / area.width);
        const int y = static_cast<int>((at.y + 0.5) * size / area.height);
        ASSERT_GT(x, size / 2 + 2) << "the case puts the sphere right of the centre";
        ASSERT_LT(y, size / 2 - 2) << "the case puts the sphere above the centre";

        testing::TempDir dir;
        const testing::RgbImage picture = render(dir, scene, session.app.view, size, size);
        ASSERT_EQ(picture.width, size);
        EXPECT_TRUE(lit(picture, x, y)) << "at the sphere";
        EXPECT_FALSE(lit(picture, size - 1 - x, y)) << "mirrored left for right";
        EXPECT_FALSE(lit(picture, x, size - 1 - y)) << "mirrored up for down";
        EXPECT_FALSE(lit(picture, size - 1 - x, size - 1 - y)) << "turned half round";
    }
}

// The whole framing at the drawing area's size: a box seen face on in the
// YX view fills the same pixels in the render as inside its outline in the
// view, to the pixel.
TEST(CameraInclude, RenderAtTheDrawingAreasSizeMatchesTheViewToThePixel) {
    MOLVEX_NEEDS_POVRAY();
    testing::Session session;
    session.use_view(ViewCode::yx);
    ASSERT_TRUE(set_world_window(session.app.view, {-2, -1, 3, 4}));
    // The unit cube from (-1, 0, -1) to (1, 2, 1) scaled to 0.5 × 1.5 and
    // moved: x from 0.2 to 1.2, y from -0.5 to 2.5.
    const SceneList scene = scene_of({{"BOX 0.0 0.0 0.0 0.7 1 0.0 0.5 1.5 1", ""}});
    const LocalPixel low = point_to_pixel(session.app.view, {0.2f, -0.5f, 0});
    const LocalPixel high = point_to_pixel(session.app.view, {1.2f, 2.5f, 0});

    const RenderSize area = drawing_area_render_size(session.app.view);
    EXPECT_EQ(area.width, 477);
    EXPECT_EQ(area.height, 462);
    testing::TempDir dir;
    const testing::RgbImage picture = render(dir, scene, session.app.view, area.width, area.height);
    ASSERT_EQ(picture.width, area.width);
    const testing::LitBox box = testing::lit_box(picture);
    // The outline's pixels are where the edges fall; the render lights the
    // pixels whose centres lie inside, which may stop one short of them.
    EXPECT_NEAR(box.left, low.x, 1);
    EXPECT_NEAR(box.right, high.x, 1);
    EXPECT_NEAR(box.top, high.y, 1);
    EXPECT_NEAR(box.bottom, low.y, 1);
}

TEST(CameraInclude, LightIsAddedOnlyToASceneWithoutOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> objects;
        int lights;
    };
    const std::pair<std::string, std::string> sphere = {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Jade"};
    const Case cases[] = {
        {"no light", {sphere}, 1},
        {"a light", {sphere, {"LTS 0.0 0.0 0.0 5 10 -10 1 1 1", "White"}}, 0},
        {"a light inside a group",
         {{"UNION", ""}, sphere, {"LTS 0.0 0.0 0.0 1 2 3 1 1 1", "White"}, {"ENDF", ""}},
         0},
        {"a light the export leaves out", {sphere, {"LTS 0.0 0.0 0.0 nan 0 0 1 1 1", "White"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session;
        testing::TempDir dir;
        const std::string name = dir.file("CAM.INC");
        ASSERT_TRUE(write_whole_file(name, [&](std::FILE* out) {
            write_pov_camera(out, session.app.view, scene_of(c.objects), session.app.meshes, "SCENE.OUT");
        }));
        const std::string text = testing::read_file(name);
        EXPECT_EQ(count_of(text, "light_source"), c.lights) << text;
        EXPECT_EQ(count_of(text, "camera {"), 1) << text;
        // Read before the scene's includes: no colour names.
        EXPECT_EQ(count_of(text, "White"), 0) << text;
        EXPECT_EQ(count_of(text, "\n"), count_of(text, "\r\n")) << "DOS text";
    }
}

// A scene with a light of its own is lit by it alone: a light placed
// behind the sphere leaves its face toward the camera dark but for the
// ambient light, where the camera's light would have lit it.
TEST(CameraInclude, ASceneWithItsOwnLightIsLitByItAlone) {
    MOLVEX_NEEDS_POVRAY();
    testing::Session session;
    session.use_view(ViewCode::yx);
    const std::pair<std::string, std::string> sphere = {"SPH 0.8 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""};
    testing::TempDir lit_dir, own_dir;
    const testing::RgbImage by_camera = render(lit_dir, scene_of({sphere}), session.app.view, 16, 16);
    const testing::RgbImage by_own =
        render(own_dir, scene_of({sphere, {"LTS 0.0 0.0 0.0 0 0 100 1 1 1", "White"}}), session.app.view, 16, 16);
    ASSERT_EQ(by_camera.width, 16);
    ASSERT_EQ(by_own.width, 16);
    const uint32_t middle_lit = by_camera.at(8, 8) & 0xFF, middle_own = by_own.at(8, 8) & 0xFF;
    EXPECT_GT(middle_lit, 120u);
    EXPECT_LT(middle_own, 60u);
}

// The camera stands back from the estimated reach of the scene: a plane,
// which reaches no further than its position, is in front of the camera
// and lit by its light also when it lies nearest to the camera, through
// the origin or moved toward it.
TEST(CameraInclude, APlaneAtTheEdgeOfTheReachRendersLit) {
    MOLVEX_NEEDS_POVRAY();
    struct Case {
        const char* what;
        ViewCode view;
        const char* plane;
    };
    const Case cases[] = {
        {"PLN Z through the origin in the YX view", ViewCode::yx, "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"PLN Z moved toward the camera", ViewCode::yx, "PLN Z 0.0 0.0 0.0 0.0 0.0 -3 1 1 1"},
        {"PLN Y through the origin in the ZX view", ViewCode::zx, "PLN Y 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"PLN X through the origin in the YZ view", ViewCode::yz, "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session;
        session.use_view(c.view);
        testing::TempDir dir;
        const testing::RgbImage picture = render(dir, scene_of({{c.plane, ""}}), session.app.view, 16, 16);
        ASSERT_EQ(picture.width, 16);
        EXPECT_GT(picture.at(8, 8) & 0xFF, 120u) << std::hex << picture.at(8, 8);
    }
}

// A light without a colour name is white, as in the Polyray export: a
// sphere lit from the camera's side by such a light is bright.
TEST(CameraInclude, ALightWithoutAColourNameLightsTheScene) {
    MOLVEX_NEEDS_POVRAY();
    testing::Session session;
    session.use_view(ViewCode::yx);
    testing::TempDir dir;
    const testing::RgbImage picture = render(
        dir, scene_of({{"SPH 0.8 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}, {"LTS 0.0 0.0 0.0 0 0 -100 1 1 1", ""}}),
        session.app.view, 16, 16);
    ASSERT_EQ(picture.width, 16);
    EXPECT_GT(picture.at(8, 8) & 0xFF, 120u) << std::hex << picture.at(8, 8);
}

// Each view looks at the scene from the side a modeller expects in
// POV-Ray's world: YX from the front (-z), ZX from above, YZ from the +x
// side, Iso from above. A red sphere on that side of a white box hides it;
// in the Iso view a red sphere stands on a ground plane and is seen.
TEST(CameraInclude, EachViewLooksFromItsSide) {
    MOLVEX_NEEDS_POVRAY();
    struct Case {
        const char* what;
        ViewCode view;
        std::string behind;
        const char* front;
    };
    const Case cases[] = {
        {"YX from the front", ViewCode::yx, "BOX 0.0 0.0 0.0 0.0 0.0 3 1 1 1",
         "SPH 0.5 0.0 0.0 0.0 0.0 0.0 -3 1 1 1"},
        {"ZX from above", ViewCode::zx, "BOX 0.0 0.0 0.0 0.0 -3 0.0 1 1 1", "SPH 0.5 0.0 0.0 0.0 0.0 3 0.0 1 1 1"},
        {"YZ from the +x side", ViewCode::yz, "BOX 0.0 0.0 0.0 -3 0.0 0.0 1 1 1",
         "SPH 0.5 0.0 0.0 0.0 3 0.0 0.0 1 1 1"},
        {"Iso from above", ViewCode::iso, "PLN Y 0.0 0.0 0.0 0.0 -0.5 0.0 1 1 1",
         "SPH 0.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session;
        session.use_view(c.view);
        testing::TempDir dir;
        const testing::RgbImage picture =
            render(dir, scene_of({{c.behind, ""}, {c.front, "Test_Red"}}), session.app.view, 16, 16,
                   "#declare Test_Red = texture { pigment { color red 1 } }\r\n");
        ASSERT_EQ(picture.width, 16);
        const uint32_t middle = picture.at(8, 8);
        EXPECT_GT(middle >> 16, 60u) << std::hex << middle;
        EXPECT_EQ(middle & 0xFFFF, 0u) << "red, not white: " << std::hex << middle;
    }
}

TEST(CameraInclude, ExportAndCameraAreOneSave) {
    testing::Session session;
    const SceneList scene = scene_of({{"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}});
    testing::TempDir dir;

    // Both written, also beside an export in another folder.
    fs::create_directory(dir.path() / "out");
    ASSERT_TRUE(write_pov_export(dir.file("out/SCENE.OUT"), scene, session.app.meshes, session.app.view,
                                 "out/SCENE.OUT", {}));
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "SCENE_C.INC"));

    // A camera include that cannot be written (a folder stands in its
    // place) keeps the export from changing, so that the two never disagree.
    const std::string old_export = dir.write("OLD.OUT", "old\r\n");
    fs::create_directory(dir.path() / "OLD_C.INC");
    EXPECT_FALSE(write_pov_export(old_export, scene, session.app.meshes, session.app.view, "OLD.OUT", {}));
    EXPECT_EQ(testing::read_file(old_export), "old\r\n");
    EXPECT_TRUE(fs::is_directory(dir.path() / "OLD_C.INC"));
}

}  // namespace
}  // namespace molvex::pov_camera_test
