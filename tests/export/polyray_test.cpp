// Tests of the Polyray writer: the header, the exact text of every template,
// the operators that join the members of CSG groups, meshes read from their
// files, the transform lines and the export command.
#include "export/polyray_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "export/polyray_templates.h"
#include "commands/export/raytracer_box.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::Objects;
using testing::scene_of;

// The expected texts are written with "\n"; the files hold CR LF.
std::string dos(std::string_view text) { return testing::with_crlf(text); }

std::string header(std::string_view name, int month, int day, int year) {
    std::ostringstream text;
    text << "//PROGRAM: " << name << " GENERATED WITH MOLVEX 2.0a(c) 2026 The MOLVEX authors\n"
         << "//Created on " << month << '/' << day << '/' << year << "\n\n"
         << "include \"colors.inc\"\n"
            "include \"texture.inc\"\n"
            "\n"
            "viewpoint {\n"
            " from      <0.0, 1.0, 0.0>\n"
            " at        <0.0, 0.0, 0.0>\n"
            " up        <0.0, 1.0, 0.0>\n"
            " angle           45\n"
            " hither          1.0e-3\n"
            " resolution      256,256\n"
            " aspect          1.0\n"
            " yon             1.0e5\n"
            " //dither_rays     \n"
            " //dither_objects  \n"
            " max_trace_depth 5\n"
            " aperture        0.25\n"
            " //focal_distance  \n"
            "}\n"
            "\n";
    return dos(text.str());
}

// Everything after the header of T.PI.
std::string body_of(const Objects& objects) {
    std::FILE* file = std::tmpfile();
    write_polyray_scene(file, scene_of(objects), "T.PI", CalendarDate{3, 7, 2026});
    const std::string text = file_text(file);
    std::fclose(file);
    const std::string head = header("T.PI", 3, 7, 2026);
    EXPECT_EQ(text.substr(0, head.size()), head);
    return text.substr(std::min(head.size(), text.size()));
}

std::string sphere_text(int radius, std::string_view texture) {
    return "// SPHERE\nobject {\n    sphere < 0, 0, 0>, " + std::to_string(radius) + "\n     " +
           std::string(texture) + "\n}\n\n";
}

std::string sphere_record(int radius) {
    return "SPH " + std::to_string(radius) + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
}

TEST(PolyrayHeader, NamesTheFileAsTypedTheDateAndAViewpoint) {
    std::FILE* file = std::tmpfile();
    write_polyray_scene(file, SceneList{}, "my.pi", CalendarDate{12, 31, 1999});
    EXPECT_EQ(file_text(file), header("my.pi", 12, 31, 1999));
    std::fclose(file);
}

TEST(PolyrayObject, EveryTemplateWritesItsLinesExactly) {
    struct Case {
        const char* what;
        std::string record, texture, expected;
    };
    const Case cases[] = {
        {"sphere: the centre is the translation", "SPH 2 0.0 0.0 0.0 1 2 3 1 1 1", "Jade",
         "// SPHERE\nobject {\n    sphere < 1, 2, 3>, 2\n     Jade\n}\n\n"},
        {"sphere scaled 2 3 4: radius times 2, no transform lines", "SPH 1.5 10 20 30 0.0 0.0 0.0 2 3 4", "Jade",
         "// SPHERE\nobject {\n    sphere < 0, 0, 0>, 3\n     Jade\n}\n\n"},
        {"plane X", "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold",
         "// PLANE (Polygon)\nobject {\n// normal in X direction\n"
         "   polygon 4, <0,-1,1>, <0,1,1>, <0,1,-1>, <0,-1,-1>\n     Gold\n}\n\n"},
        {"plane Y", "PLN Y 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold",
         "// PLANE (Polygon)\nobject {\n// normal in Y direction\n"
         "   polygon 4, <-1,0,1>, <-1,0,-1>, <1,0,-1>, <1,0,1>\n     Gold\n}\n\n"},
        {"plane Z", "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold",
         "// PLANE (Polygon)\nobject {\n// normal in Z direction\n"
         "   polygon 4, <-1,1,0>, <1,1,0>, <1,-1,0>, <-1,-1,0>\n     Gold\n}\n\n"},
        {"plane with a bad axis word and no texture", "PLN x 0.0 0.0 0.0 0.0 -3 0.0 1 1 1", "",
         "// PLANE (Polygon)\nobject {\n    translate <0, -3, 0>\n     \n}\n\n"},
        {"cylinder with all three transform lines, in order", "CYL 2 3 45 0.0 90 1 2 3 1 2 1", "Jade",
         "// CYLINDER\nobject {\n    cylinder <0.0, -1.5, 0.0>, <0.0, 1.5, 0.0>, 2\n    scale <1, 2, 1>\n"
         "    rotate <45, 0, 90>\n    translate <1, 2, 3>\n     Jade\n}\n\n"},
        {"cone: the apex at the origin", "CON 1 4 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Red",
         "// CONE\nobject {\n    cone <0.0, -4, 0.0>, 1, <0.0, 0.0, 0.0>, 0.0\n     Red\n}\n\n"},
        {"ellipsoid moved: the unit sphere scaled, then its own transform", "ELI 1 2 3 0.0 0.0 0.0 5 0 0 1 1 1",
         "T", "// ELLIPSOID\nobject {\n    sphere < 0, 0, 0>, 1.0\n    scale < 1, 2, 3>\n    translate <5, 0, 0>\n"
         "     T\n}\n\n"},
        {"torus", "TOR 3 0.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T",
         "// TORUS\nobject {\n    torus  3, 0.5, < 0.0, 0.0, 0.0>, <0.0, 1.0, 0.0>\n     T\n}\n\n"},
        {"box sized by its scale", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 2 3 4", "T",
         "// BOX\nobject {\n    box <-1, -1, -1>, <1, 1, 1>\n    scale <2, 3, 4>\n     T\n}\n\n"},
        {"height field with scale 2: the halved scale is 1, no scale line",
         "HFL land.gif 0.0 0.0 0.0 0.0 0.0 0.0 2 2 2", "T",
         "// HEIGHT_FIELD\nobject {\n    height_field \"land.gif\"\n     T\n}\n\n"},
        {"height field: halved scale, rotation, translation", "HFL land.gif 0.0 30 0.0 1 0 0 4 2 1", "T",
         "// HEIGHT_FIELD\nobject {\n    height_field \"land.gif\"\n    scale <2, 1, 0.5>\n    rotate <0, 30, 0>\n"
         "    translate <1, 0, 0>\n     T\n}\n\n"},
        {"height field named with DOS separators: the raytracer reads \"/\"",
         "HFL MAPS\\HILLS.GIF 0.0 0.0 0.0 0.0 0.0 0.0 2 2 2", "T",
         "// HEIGHT_FIELD\nobject {\n    height_field \"MAPS/HILLS.GIF\"\n     T\n}\n\n"},
        {"light: the texture name is its colour", "LTS 0.0 0.0 0.0 5 6 7 1 1 1", "White",
         "// LIGHT_SOURCE\n    light White, <5, 6, 7>\n\n\n"},
        {"light without a name", "LTS 0.0 0.0 0.0 5 6 7 1 1 1", "", "// LIGHT_SOURCE\n    light <5, 6, 7>\n\n\n"},
        {"a path has no Polyray form", "PTH p.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T", ""},
        {"nor has an unknown type", "POL 1 2 3 4 5 6 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body_of({{c.record, c.texture}}), dos(c.expected));
    }
}

TEST(PolyrayTransformLines, WrittenOnlyWhenTheyChangeSomething) {
    const float ones[3] = {1, 1, 1};
    const float nearly_ones[3] = {1, 1, 1.0000001f};
    const float negative_zeros[3] = {-0.0f, 0, -0.0f};
    const float tiny[3] = {0, 0.0004f, 0};
    struct Case {
        const char* what;
        void (*writer)(std::FILE*, const float[3]);
        const float* values;
        const char* expected;
    };
    const Case cases[] = {
        {"scale of ones", write_polyray_scale, ones, ""},
        {"scale a hair off one", write_polyray_scale, nearly_ones, "    scale <1, 1, 1>\n"},
        {"rotation of negative zeros", write_polyray_rotate, negative_zeros, ""},
        {"rotation of ones", write_polyray_rotate, ones, "    rotate <1, 1, 1>\n"},
        {"a tiny translation", write_polyray_translate, tiny, "    translate <0, 0.0004, 0>\n"},
        {"no translation", write_polyray_translate, negative_zeros, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* file = std::tmpfile();
        c.writer(file, c.values);
        EXPECT_EQ(file_text(file), dos(c.expected));
        std::fclose(file);
    }
}

TEST(PolyrayWalk, OperatorsJoinTheMembersOfAGroup) {
    const std::string csg_end = "    Gold\n}\n\n// CSG END\n\n";
    Objects deep;
    for (int i = 0; i < 60; ++i) deep.push_back({"INTRS", ""});
    deep.push_back({sphere_record(1), "Jade"});
    deep.push_back({sphere_record(2), "Jade"});
    struct Case {
        const char* what;
        Objects objects;
        std::string expected;
    };
    const Case cases[] = {
        {"two spheres in a union",
         {{"UNION", ""}, {sphere_record(1), "Jade"}, {sphere_record(2), "Red"}, {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "Jade") + "+\n" + sphere_text(2, "Red") + csg_end},
        {"a difference nested first in a union",
         {{"UNION", ""},
          {"DIFFR", ""},
          {sphere_record(1), "A"},
          {sphere_record(2), "B"},
          {"END", ""},
          {sphere_record(3), "C"},
          {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + "-\n" + sphere_text(2, "B") + "+\n" +
             sphere_text(3, "C") + csg_end},
        {"a nested group after the first member gets no operator line",
         {{"UNION", ""}, {sphere_record(1), "A"}, {"INTRS", ""}, {sphere_record(2), "B"}, {sphere_record(3), "C"},
          {"END", ""}, {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + sphere_text(2, "B") + "*\n" + sphere_text(3, "C") +
             csg_end},
        {"a composite joins with +; a union after it is an object again",
         {{"COMPS", ""}, {sphere_record(1), "A"}, {sphere_record(2), "B"}, {"ENDF", "Gold"},
          {"UNION", ""}, {sphere_record(3), "C"}, {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + "+\n" + sphere_text(2, "B") + csg_end +
             "// CSG START\nobject {\n" + sphere_text(3, "C") + csg_end},
        // Operators stand only between members that are written, so that
        // the group stays an expression however many are left out.
        {"records that write nothing inside a group get no operator",
         {{"DIFFR", ""},
          {"PTH first.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {sphere_record(1), "A"},
          {"PTH p.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"RAW missing.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"SPH 1e39 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "A"},
          {sphere_record(2), "B"},
          {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + "-\n" + sphere_text(2, "B") + csg_end},
        {"a first member left out: the next one written is the first",
         {{"UNION", ""}, {"SPH 1 0.0 0.0 0.0 nan 0.0 0.0 1 1 1", "A"}, {sphere_record(2), "B"},
          {sphere_record(3), "C"}, {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(2, "B") + "+\n" + sphere_text(3, "C") + csg_end},
        {"a nested group whose members are all left out joins nothing",
         {{"UNION", ""}, {sphere_record(1), "A"}, {"DIFFR", ""}, {"RAW missing.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"END", ""}, {sphere_record(3), "C"}, {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + "+\n" + sphere_text(3, "C") + csg_end},
        {"a nested group written first: its members join the ones after it",
         {{"UNION", ""}, {"PTH p.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}, {"DIFFR", ""}, {sphere_record(1), "A"},
          {"END", ""}, {sphere_record(3), "C"}, {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + "+\n" + sphere_text(3, "C") + csg_end},
        {"sixty nested groups: no depth limit", deep,
         "// CSG START\nobject {\n" + sphere_text(1, "Jade") + "*\n" + sphere_text(2, "Jade")},
        {"a group closed by END stays open; records after it still join",
         {{"UNION", ""}, {sphere_record(1), "A"}, {"END", ""}, {sphere_record(2), "B"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + sphere_text(2, "B")},
        {"surplus closers are written as they come; no operator below depth 1",
         {{"ENDF", "Gold"}, {"ENDF", "Gold"}, {"UNION", ""}, {sphere_record(1), "A"}, {sphere_record(2), "B"}},
         csg_end + csg_end + sphere_text(1, "A") + sphere_text(2, "B")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body_of(c.objects), dos(c.expected));
    }
}

TEST(PolyrayMesh, TrianglesBecomePolygons) {
    testing::TempDir folder;
    const std::string two = folder.write("two.raw",
                                         "0 0 0 1 0 0 0 1 0\r\n"
                                         "0.5 -2 1e-05 3 4 5 6 7 8.25\r\n");
    const std::string empty = folder.write("empty.raw", "");
    const std::string missing = folder.file("missing.raw");
    std::filesystem::create_directories(folder.path() / "Sub");
    folder.write("Sub/two.raw", testing::read_file(two));
    std::filesystem::create_directory(folder.path() / "folder.raw");
    const std::string polygons =
        "    polygon 3,\n      <0, 0, 0>,\n      <1, 0, 0>,\n      <0, 1, 0>\n"
        "    polygon 3,\n      <0.5, -2, 1e-05>,\n      <3, 4, 5>,\n      <6, 7, 8.25>\n";
    struct Case {
        const char* what;
        Objects objects;
        std::string expected;
    };
    const Case cases[] = {
        {"two triangles, then the transform and the texture",
         {{"RAW " + two + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}},
         "// RAW DATA\nobject{\n" + polygons + "    translate <1, 2, 3>\n     Jade\n}\n\n"},
        {"a sweep mesh found whatever the case of its name",
         {{"SWP " + folder.file("TWO.RAW") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         "// RAW DATA\nobject{\n" + polygons + "     T\n}\n\n"},
        {"an empty mesh file", {{"RAW " + empty + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         "// RAW DATA\nobject{\n     T\n}\n\n"},
        {"a mesh in a folder named in another case and with DOS separators",
         {{"RAW " + folder.file("SUB\\Two.Raw") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         "// RAW DATA\nobject{\n" + polygons + "     T\n}\n\n"},
        {"a mesh that cannot be opened is left out entirely",
         {{"RAW " + missing + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}}, ""},
        {"so is a folder named as a mesh file",
         {{"RAW " + folder.file("folder.raw") + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body_of(c.objects), dos(c.expected));
    }
}

class PolyrayCommand : public ::testing::Test {
protected:
    void SetUp() override { folder_.enter(); }

    testing::TempDir folder_;
    const testing::ScopedEnv epoch_{"SOURCE_DATE_EPOCH", "1700000000"};  // 14 November 2023, UTC
};

TEST_F(PolyrayCommand, ExportWritesTheNameAnsweredOrTheDefault) {
    const Objects one_sphere = {{"SPH 2 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}};
    const std::string body = dos("// SPHERE\nobject {\n    sphere < 1, 2, 3>, 2\n     Jade\n}\n\n");
    const std::pair<const char*, const char*> answers[] = {{"answer\n", "MOLVEX.PI"},
                                                           {"answer scene.pi\n", "scene.pi"}};
    for (const auto& [script, file] : answers) {
        SCOPED_TRACE(file);
        testing::Session session(script);
        session.app.scene = scene_of(one_sphere);
        ASSERT_TRUE(session.command(export_polyray));
        EXPECT_EQ(testing::read_file(file), header(file, 11, 14, 2023) + body);
        EXPECT_EQ(folder_.entries(), std::vector<std::string>{file}) << "no temporary file is left";
        fs::remove(file);
    }

    testing::Session empty("answer\n");
    ASSERT_TRUE(empty.command(export_polyray));
    EXPECT_FALSE(empty.devices.finished()) << "an empty scene asks nothing";
    EXPECT_TRUE(folder_.entries().empty());
}

}  // namespace
}  // namespace molvex
