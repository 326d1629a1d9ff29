// The two raytracers' exports held to the same checks, case by case: the
// header, the exact text of every template, the transform lines, meshes
// read from their files, and the file the export command writes. Each case
// gives the text each of the two writers must make of it. How each writer
// joins the members of CSG groups differs, and is tested beside the writer
// (pov_test.cpp, polyray_test.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/export/raytracer_box.h"
#include "export/polyray_scene.h"
#include "export/polyray_templates.h"
#include "export/pov_scene.h"
#include "export/pov_templates.h"
#include "path/point_files.h"
#include "tests/support/env.h"
#include "tests/support/export_headers.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::raytracer_exports_test {
namespace {

namespace fs = std::filesystem;
using testing::Objects;

// The expected texts are written with "\n"; the files hold CR LF.
std::string dos(std::string_view text) { return testing::with_crlf(text); }

// The text a case expects of each writer.
struct Expected {
    // One string per writer; the member pointer in each Raytracer picks which of the two a case
    // holds for that writer, so the loops need no branch on the raytracer.
    std::string pov, polyray;
};

// What the tests below need of one raytracer's export.
struct Raytracer {
    // Shown after every failed expectation through << r.name, so a failure says which writer
    // broke.
    const char* name;
    // A pointer to a member of Expected. It also selects from an Expected used only as a pair of
    // file names in the header test.
    std::string Expected::*expected;
    // Writes the whole export, header first, for a scene list, the file name as typed and a date.
    void (*write_scene)(std::FILE*, const SceneList&, std::string_view, CalendarDate);
    // Rebuilds the header from the name and then month, day and year. This order follows from the
    // calls: 12, 31, 1999 can only be month 12, day 31.
    std::string (*header)(std::string_view, int, int, int);
    // The templates the write_*_line functions fill; the transform test passes them in directly.
    const TransformLineTemplates* transform_lines;
    // The menu command that asks for a file name and writes it. The fixture runs it inside a
    // scripted session.
    void (*export_command)(App&);
};

// The order is relied on: the command test takes element 0 as POV-Ray and element 1 as Polyray.
const Raytracer raytracers[] = {
    {"POV-Ray", &Expected::pov, write_pov_scene, testing::pov_header, &pov_transform_line_templates, export_pov},
    {"Polyray", &Expected::polyray, write_polyray_scene, testing::polyray_header, &polyray_transform_line_templates,
     export_polyray},
};

// Turns the objects into a scene list and captures as one string everything the writer puts on the
// stream.
std::string exported(const Raytracer& r, const Objects& objects, std::string_view name, CalendarDate date) {
    const SceneList scene = testing::scene_of(objects);
    return testing::text_of([&](std::FILE* out) { r.write_scene(out, scene, name, date); });
}

// Everything after the header, which must be there whole.
std::string body_of(const Raytracer& r, const Objects& objects) {
    // A fixed name and date, so body_of can rebuild the exact header and cut it off.
    const std::string text = exported(r, objects, "T", CalendarDate{3, 7, 2026});
    // The header is built with "\n", so it is turned to CR LF before comparing it with the file
    // text.
    const std::string head = dos(r.header("T", 3, 7, 2026));
    // EXPECT, not ASSERT: a wrong header is reported, and the body is still returned and checked.
    EXPECT_EQ(text.substr(0, head.size()), head) << r.name;
    // The min keeps substr from throwing when the output is shorter than the header; such an
    // output gives an empty body, not an exception.
    return text.substr(std::min(head.size(), text.size()));
}

// Every writer exports the same objects, and each body must equal that writer's own expected text
// in CR LF form.
void expect_bodies(const Objects& objects, const Expected& expected) {
    for (const Raytracer& r : raytracers) EXPECT_EQ(body_of(r, objects), dos(expected.*r.expected)) << r.name;
}

// With no objects the whole output must be the header alone, naming the file exactly as typed,
// extension included.
TEST(RaytracerExport, HeaderNamesTheFileAsTypedAndTheDate) {
    // Expected used as a pair of names, so names.*r.expected gives "my.pov" to POV-Ray and "my.pi"
    // to Polyray.
    const Expected names = {"my.pov", "my.pi"};
    for (const Raytracer& r : raytracers) {
        const std::string& name = names.*r.expected;
        // {} is an empty object list, so nothing may follow the header.
        EXPECT_EQ(exported(r, {}, name, CalendarDate{12, 31, 1999}), dos(r.header(name, 12, 31, 1999))) << r.name;
    }
}

TEST(RaytracerExport, EveryTemplateWritesItsLinesExactly) {
    // A one-object scene per case. The label becomes the scoped trace, and the record and texture
    // name form the object.
    struct Case {
        const char* what;
        std::string record, texture;
        Expected expected;
    };
    // POV-Ray repeats this block inside every light_source. It is shared by the two light cases.
    const std::string spotlight_comment =
        "    // If you need a spotlight, use the statements below\n"
        "    // replace ? with proper values\n    //spotlight\n    //point_at < ? ? ? >\n"
        "    //radius ?\n    //falloff ?\n    //tightness ?\n";
    // A record is the type word, the shape's own numbers, then rotation, translation and scale,
    // each as x y z. For example, CYL 2 3 has radius 2 and height 3, giving planes at -1.5 and
    // 1.5. CON 1 4 gives a POV-Ray scale of <1 2 1> (half the height) and a Polyray base at -4.
    // For the torus, -20 = -2(R²+r²) = -2·10, 16 = 2(R²-r²), and 64 = (R²-r²)². A height field's
    // scale is halved: 4 2 1 becomes <2 1 0.5>.
    const Case cases[] = {
        {"sphere: the centre is the translation",
         "SPH 2 0.0 0.0 0.0 1 2 3 1 1 1",
         "Jade",
         {"// SPHERE\nobject {\n sphere {<1 2 3> 2}\n texture { Jade }\n}\n\n",
          "// SPHERE\nobject {\n    sphere < 1, 2, 3>, 2\n     Jade\n}\n\n"}},
        {"sphere: radius times x scale, y and z scale and rotation ignored, no transform lines",
         "SPH 1.5 10 20 30 0.0 0.0 0.0 2 3 4",
         "Jade",
         {"// SPHERE\nobject {\n sphere {<0 0 0> 3}\n texture { Jade }\n}\n\n",
          "// SPHERE\nobject {\n    sphere < 0, 0, 0>, 3\n     Jade\n}\n\n"}},
        {"numbers in the %g form",
         "SPH 0.0001 0.0 0.0 0.0 1234567 -0.5 1e-5 1 1 1",
         "Jade",
         {"// SPHERE\nobject {\n sphere {<1.23457e+06 -0.5 1e-05> 0.0001}\n texture { Jade }\n}\n\n",
          "// SPHERE\nobject {\n    sphere < 1.23457e+06, -0.5, 1e-05>, 0.0001\n     Jade\n}\n\n"}},
        {"plane X: identity transform writes no transform line",
         "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "Gold",
         {"// PLANE\nobject {\n    quadric {Plane_YZ\n    }\n    texture { Gold }\n}\n\n",
          "// PLANE (Polygon)\nobject {\n// normal in X direction\n"
          "   polygon 4, <0,-1,1>, <0,1,1>, <0,1,-1>, <0,-1,-1>\n     Gold\n}\n\n"}},
        {"plane Y",
         "PLN Y 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "Gold",
         {"// PLANE\nobject {\n    quadric {Plane_XZ\n    }\n    texture { Gold }\n}\n\n",
          "// PLANE (Polygon)\nobject {\n// normal in Y direction\n"
          "   polygon 4, <-1,0,1>, <-1,0,-1>, <1,0,-1>, <1,0,1>\n     Gold\n}\n\n"}},
        {"plane Z",
         "PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "Gold",
         {"// PLANE\nobject {\n    quadric {Plane_XY\n    }\n    texture { Gold }\n}\n\n",
          "// PLANE (Polygon)\nobject {\n// normal in Z direction\n"
          "   polygon 4, <-1,1,0>, <1,1,0>, <1,-1,0>, <-1,-1,0>\n     Gold\n}\n\n"}},
        {"plane with a bad axis word and an empty texture: no quadric or polygon line",
         "PLN x 0.0 0.0 0.0 0.0 -3 0.0 1 1 1",
         "",
         {"// PLANE\nobject {\n    translate <0  -3  0>\n    }\n    texture {  }\n}\n\n",
          "// PLANE (Polygon)\nobject {\n    translate <0, -3, 0>\n     \n}\n\n"}},
        {"cylinder with all three transform lines, in order",
         "CYL 2 3 45 0.0 90 1 2 3 1 2 1",
         "Jade",
         {"// CYLINDER\nobject {\n intersection {\n  intersection {\n    quadric {Cylinder_Y}\n"
          "    plane {<0.0 1.0 0.0> -1.5 inverse}\n    plane {<0.0 1.0 0.0> 1.5 }\n  }\n"
          "  scale <2 1 2>\n    scale <1  2  1>\n    rotate <45  0  90>\n    translate <1  2  3>\n"
          " }\n    texture { Jade }\n}\n\n",
          "// CYLINDER\nobject {\n    cylinder <0.0, -1.5, 0.0>, <0.0, 1.5, 0.0>, 2\n    scale <1, 2, 1>\n"
          "    rotate <45, 0, 90>\n    translate <1, 2, 3>\n     Jade\n}\n\n"}},
        {"cone: the apex at the origin",
         "CON 1 4 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "Red",
         {"// CONE\nobject {\n intersection {\n  intersection {Cone_Y\n    translate < 0 -1 0 >\n"
          "   }\n   scale <1 2 1>\n }\n texture { Red }\n}\n\n",
          "// CONE\nobject {\n    cone <0.0, -4, 0.0>, 1, <0.0, 0.0, 0.0>, 0.0\n     Red\n}\n\n"}},
        {"ellipsoid",
         "ELI 1 2 3 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "T",
         {"// ELLIPSOID\nobject {\n    quadric {\n       <1 1 1>\n       <0 0 0>\n       <0 0 0>\n"
          "        -1.0\n    scale <1 2 3>\n   }\n   texture { T }\n}\n\n",
          "// ELLIPSOID\nobject {\n    sphere < 0, 0, 0>, 1.0\n    scale < 1, 2, 3>\n     T\n}\n\n"}},
        {"ellipsoid moved: the unit sphere scaled, then its own transform",
         "ELI 1 2 3 0.0 0.0 0.0 5 0 0 1 1 1",
         "T",
         {"// ELLIPSOID\nobject {\n    quadric {\n       <1 1 1>\n       <0 0 0>\n       <0 0 0>\n"
          "        -1.0\n    scale <1 2 3>\n    translate <5  0  0>\n   }\n   texture { T }\n}\n\n",
          "// ELLIPSOID\nobject {\n    sphere < 0, 0, 0>, 1.0\n    scale < 1, 2, 3>\n    translate <5, 0, 0>\n"
          "     T\n}\n\n"}},
        {"torus R 3 r 1: coefficients -20, 16, -20, 64",
         "TOR 3 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "T",
         {"// TORUS\nobject {\n    quartic {\n"
          "      < 1.0   0.0   0.0    0.0     2.0   0.0   0.0   2.0   0.0    -20\n"
          "        0.0   0.0   0.0    0.0     0.0   0.0   0.0   0.0   0.0    0.0\n"
          "        1.0   0.0   0.0    2.0     0.0   16    0.0   0.0   0.0    0.0\n"
          "        1.0   0.0   -20     0.0     64>\n   }\n   texture { T }\n}\n\n",
          "// TORUS\nobject {\n    torus  3, 1, < 0.0, 0.0, 0.0>, <0.0, 1.0, 0.0>\n     T\n}\n\n"}},
        {"torus R 3 r 0.5: coefficients -18.5, 17.5, -18.5, 76.5625",
         "TOR 3 0.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         "T",
         {"// TORUS\nobject {\n    quartic {\n"
          "      < 1.0   0.0   0.0    0.0     2.0   0.0   0.0   2.0   0.0    -18.5\n"
          "        0.0   0.0   0.0    0.0     0.0   0.0   0.0   0.0   0.0    0.0\n"
          "        1.0   0.0   0.0    2.0     0.0   17.5    0.0   0.0   0.0    0.0\n"
          "        1.0   0.0   -18.5     0.0     76.5625>\n   }\n   texture { T }\n}\n\n",
          "// TORUS\nobject {\n    torus  3, 0.5, < 0.0, 0.0, 0.0>, <0.0, 1.0, 0.0>\n     T\n}\n\n"}},
        {"box sized by its scale",
         "BOX 0.0 0.0 0.0 0.0 0.0 0.0 2 3 4",
         "T",
         {"// BOX\nobject {\n intersection{Cube\n    scale <2  3  4>\n }\n texture { T }\n}\n\n",
          "// BOX\nobject {\n    box <-1, -1, -1>, <1, 1, 1>\n    scale <2, 3, 4>\n     T\n}\n\n"}},
        {"height field with scale 2: the halved scale is 1, a scale line only in POV-Ray",
         "HFL land.gif 0.0 0.0 0.0 0.0 0.0 0.0 2 2 2",
         "T",
         {"// HEIGHT_FIELD\nobject {\n // GIF file is assumed, change if necessary\n"
          "    height_field { gif \"land.gif\"  water_level 0\n    scale <1 1 1>\n    }\n"
          "    texture {T}\n}\n\n",
          "// HEIGHT_FIELD\nobject {\n    height_field \"land.gif\"\n     T\n}\n\n"}},
        {"height field: halved scale, rotation, translation",
         "HFL land.gif 0.0 30 0.0 1 0 0 4 2 1",
         "T",
         {"// HEIGHT_FIELD\nobject {\n // GIF file is assumed, change if necessary\n"
          "    height_field { gif \"land.gif\"  water_level 0\n    scale <2 1 0.5>\n    }\n"
          "    texture {T}\n    rotate <0  30  0>\n    translate <1  0  0>\n}\n\n",
          "// HEIGHT_FIELD\nobject {\n    height_field \"land.gif\"\n    scale <2, 1, 0.5>\n    rotate <0, 30, 0>\n"
          "    translate <1, 0, 0>\n     T\n}\n\n"}},
        {"height field named with DOS separators: the raytracer reads \"/\"",
         "HFL MAPS\\HILLS.GIF 0.0 0.0 0.0 0.0 0.0 0.0 2 2 2",
         "T",
         {"// HEIGHT_FIELD\nobject {\n // GIF file is assumed, change if necessary\n"
          "    height_field { gif \"MAPS/HILLS.GIF\"  water_level 0\n    scale <1 1 1>\n    }\n"
          "    texture {T}\n}\n\n",
          "// HEIGHT_FIELD\nobject {\n    height_field \"MAPS/HILLS.GIF\"\n     T\n}\n\n"}},
        {"height field without a texture",
         "HFL MAPS\\HILLS.GIF 0.0 0.0 0.0 0.0 0.0 0.0 2 2 2",
         "",
         {"// HEIGHT_FIELD\nobject {\n // GIF file is assumed, change if necessary\n"
          "    height_field { gif \"MAPS/HILLS.GIF\"  water_level 0\n    scale <1 1 1>\n    }\n"
          "    texture {}\n}\n\n",
          "// HEIGHT_FIELD\nobject {\n    height_field \"MAPS/HILLS.GIF\"\n     \n}\n\n"}},
        {"light: the texture name is its colour",
         "LTS 0.0 0.0 0.0 5 6 7 1 1 1",
         "White",
         {"// LIGHT_SOURCE\nobject {\n  light_source{<5 6 7> color White\n" + spotlight_comment + "  }\n}\n\n",
          "// LIGHT_SOURCE\n    light White, <5, 6, 7>\n\n\n"}},
        {"light without a colour: white, as a literal colour in POV-Ray",
         "LTS 0.0 0.0 0.0 5 6 7 1 1 1",
         "",
         {"// LIGHT_SOURCE\nobject {\n  light_source{<5 6 7> color red 1 green 1 blue 1\n" + spotlight_comment +
              "  }\n}\n\n",
          "// LIGHT_SOURCE\n    light <5, 6, 7>\n\n\n"}},
        {"a path has no form in either", "PTH p.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T", {"", ""}},
        {"nor has an unknown type", "POL 1 2 3 4 5 6 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T", {"", ""}},
    };
    // Each case is exported alone, and only the text after the header is compared.
    for (const Case& c : cases) {
        // Failures inside this iteration are labelled with the case's description.
        SCOPED_TRACE(c.what);
        // The double braces build an Objects list holding the single record and texture pair.
        expect_bodies({{c.record, c.texture}}, c.expected);
    }
}

// The line writers are called directly. A line appears only when a value differs from the neutral
// one by exact float comparison. So 1.0000001f still writes a scale line, though %g prints it as
// 1. -0.0f compares equal to 0, so it writes nothing. 0.0004 is written even though it is below
// the drawing's zero threshold.
TEST(RaytracerExport, TransformLinesOnlyWhenTheyChangeSomethingComparedExactly) {
    const Point3 ones = {1, 1, 1};
    // 1.0000001f is the nearest float above 1 for that literal; it differs from 1 but prints as 1.
    const Point3 nearly_ones = {1, 1, 1.0000001f};
    // -0.0f == 0 in IEEE comparison, so these count as no rotation and no translation.
    const Point3 negative_zeros = {-0.0f, 0, -0.0f};
    // Small enough to count as zero when drawing, yet not zero for the export.
    const Point3 tiny = {0, 0.0004f, 0};
    struct Case {
        const char* what;
        // One of write_scale_line, write_rotate_line or write_translate_line, each taking the
        // writer, one raytracer's templates and the three values.
        void (*writer)(TextWriter&, const TransformLineTemplates&, Point3);
        Point3 values;
        Expected expected;
    };
    const Case cases[] = {
        {"scale of ones", write_scale_line, ones, {"", ""}},
        {"scale a hair off one", write_scale_line, nearly_ones, {"    scale <1  1  1>\n", "    scale <1, 1, 1>\n"}},
        {"rotation of negative zeros", write_rotate_line, negative_zeros, {"", ""}},
        {"rotation of ones", write_rotate_line, ones, {"    rotate <1  1  1>\n", "    rotate <1, 1, 1>\n"}},
        {"translation below the drawing's zero threshold",
         write_translate_line,
         tiny,
         {"    translate <0  0.0004  0>\n", "    translate <0, 0.0004, 0>\n"}},
        {"no translation", write_translate_line, negative_zeros, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Raytracer& r : raytracers) {
            // Only the one transform line, or nothing, is captured: no header or object is written
            // around it.
            const std::string text = testing::text_of([&](std::FILE* out) {
                // The TextWriter wraps the stream that text_of captures, for the length of the
                // lambda.
                TextWriter w(out);
                c.writer(w, *r.transform_lines, c.values);
            });
            // POV-Ray separates the values with two spaces and Polyray with commas; an empty
            // expectation means no line at all.
            EXPECT_EQ(text, dos(c.expected.*r.expected)) << r.name;
        }
    }
}

TEST(RaytracerExport, MeshesAreReadFromTheirFiles) {
    // Mesh paths in the records are absolute paths inside this folder.
    testing::TempDir folder;
    // The scene's folder, where its files may be read.
    folder.enter();
    // Each line holds one triangle as three x y z points. The values 1e-05 and 8.25 check that
    // numbers are read and rewritten in %g form.
    const std::string two = folder.write("two.raw", "0 0 0 1 0 0 0 1 0\r\n"
                                                    "0.5 -2 1e-05 3 4 5 6 7 8.25\r\n");
    // An empty file is still a mesh: POV-Ray writes an empty union, and Polyray writes the object
    // with no polygons.
    const std::string empty = folder.write("empty.raw", "");
    // Only a path; the file is never created, so opening it fails.
    const std::string missing = folder.file("missing.raw");
    fs::create_directories(folder.path() / "Sub");
    // A copy in Sub, reached later as "SUB\\Two.Raw", checks that DOS separators and another
    // letter case still find it.
    folder.write("Sub/two.raw", testing::read_file(two));
    // A directory whose name looks like a mesh file; it must be left out like a missing file.
    fs::create_directory(folder.path() / "folder.raw");
    // Opening a FIFO for reading waits for a writer, so this case would hang if the export opened
    // it as a plain file. ASSERT stops the test if the FIFO cannot be made.
    ASSERT_EQ(::mkfifo(folder.file("pipe.raw").c_str(), 0666), 0);
    // The two triangles as each raytracer writes them.
    const std::string triangles = "    triangle{<0 0 0> <1 0 0> <0 1 0>}\n"
                                  "    triangle{<0.5 -2 1e-05> <3 4 5> <6 7 8.25>}\n";
    // The same two triangles as Polyray polygons, with comma-separated corners on their own lines.
    const std::string polygons = "    polygon 3,\n      <0, 0, 0>,\n      <1, 0, 0>,\n      <0, 1, 0>\n"
                                 "    polygon 3,\n      <0.5, -2, 1e-05>,\n      <3, 4, 5>,\n      <6, 7, 8.25>\n";
    struct Case {
        const char* what;
        Objects objects;
        Expected expected;
    };
    // A record whose mesh cannot be read is dropped whole. In the last case the first RAW
    // vanishes, but the UNION and ENDF around another unreadable mesh still write an empty group
    // with the closer's texture.
    const Case cases[] = {
        {"two triangles, a complete object with its transform",
         {{"RAW " + two + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}},
         {"// RAW DATA\nobject{\n  union {\n" + triangles + "  }\n  texture {Jade}\n    translate <1  2  3>\n}\n\n",
          "// RAW DATA\nobject{\n" + polygons + "    translate <1, 2, 3>\n     Jade\n}\n\n"}},
        {"a sweep mesh found whatever the case of its name",
         {{"SWP " + folder.file("TWO.RAW") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         {"// RAW DATA\nobject{\n  union {\n" + triangles + "  }\n  texture {T}\n}\n\n",
          "// RAW DATA\nobject{\n" + polygons + "     T\n}\n\n"}},
        {"an empty mesh file",
         {{"RAW " + empty + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         {"// RAW DATA\nobject{\n  union {\n  }\n  texture {T}\n}\n\n", "// RAW DATA\nobject{\n     T\n}\n\n"}},
        {"inside a union: POV-Ray writes no texture and no transform lines, Polyray both",
         {{"UNION", ""}, {"RAW " + two + " 10 20 30 1 2 3 2 2 2", "Jade"}, {"ENDF", "Gold"}},
         {"object {\n  union {\n  union {\n" + triangles + "  }\n  }\n  texture{Gold}\n}\n\n",
          "// CSG START\nobject {\n// RAW DATA\nobject{\n" + polygons +
              "    scale <2, 2, 2>\n    rotate <10, 20, 30>\n    translate <1, 2, 3>\n     Jade\n}\n\n"
              "    Gold\n}\n\n// CSG END\n\n"}},
        {"a mesh in a folder named in another case and with DOS separators",
         {{"RAW " + folder.file("SUB\\Two.Raw") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         {"// RAW DATA\nobject{\n  union {\n" + triangles + "  }\n  texture {T}\n}\n\n",
          "// RAW DATA\nobject{\n" + polygons + "     T\n}\n\n"}},
        {"a mesh that cannot be opened is left out entirely",
         {{"RAW " + missing + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}},
         {"", ""}},
        {"so is a folder named as a mesh file",
         {{"RAW " + folder.file("folder.raw") + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}},
         {"", ""}},
        {"a folder or a named pipe is no mesh file: left out like a missing one",
         {{"RAW " + folder.file("folder.raw") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"},
          {"SWP " + folder.file("pipe.raw") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "T"}},
         {"", ""}},
        {"a group whose meshes cannot be opened stays, empty",
         {{"RAW " + missing + " 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"},
          {"UNION", ""},
          {"SWP " + missing + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"ENDF", "Gold"}},
         {"object {\n  union {\n  }\n  texture{Gold}\n}\n\n",
          "// CSG START\nobject {\n    Gold\n}\n\n// CSG END\n\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is checked against both writers, after the header.
        expect_bodies(c.objects, c.expected);
    }
}

// Runs an export command in a fresh folder, on a scene of the given objects,
// on the date SOURCE_DATE_EPOCH gives.
class RaytracerExportCommand : public ::testing::Test {
protected:
    // Entering the fresh folder makes the command's relative file names land in folder_, where
    // entries() can list them.
    void SetUp() override { folder_.enter(); }

    // Whether the command ended by itself (not when the script ran out), and
    // whether it used the whole script.
    struct Run {
        // The first is false when the command only stopped because the script ran out. The second
        // is true when every scripted line was used.
        bool ended_by_itself, script_used_up;
    };
    // The session plays the script to the command's prompts. The scene is replaced before the
    // command runs, so the command sees only these objects.
    Run run(void (*command)(App&), const std::string& script, const Objects& objects) {
        testing::Session session(script);
        session.app.scene = testing::scene_of(objects);
        const bool ended = session.command(command);
        // devices.finished() tells whether the script was used up.
        return {ended, session.devices.finished()};
    }

    testing::TempDir folder_;
    // The header date expected below, month 11, day 14, year 2023, comes from this variable; it is
    // restored when the fixture ends.
    const testing::ScopedEnv epoch_{"SOURCE_DATE_EPOCH", "1700000000"};  // 14 November 2023, UTC
};

// A bare answer takes the default name. POV-Ray also writes a camera include named from the file's
// stem plus "_C.INC"; for example, scene.pov gives scene_C.INC. Polyray writes none.
TEST_F(RaytracerExportCommand, WritesTheNameAnsweredOrTheDefault) {
    const Objects one_sphere = {{"SPH 2 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}};
    const Expected body = {"// SPHERE\nobject {\n sphere {<1 2 3> 2}\n texture { Jade }\n}\n\n",
                           "// SPHERE\nobject {\n    sphere < 1, 2, 3>, 2\n     Jade\n}\n\n"};
    // References into raytracers, which holds POV-Ray first and Polyray second.
    const Raytracer &pov = raytracers[0], &polyray = raytracers[1];
    struct Case {
        const Raytracer& raytracer;
        const char* script;
        const char* file;
        const char* camera;  // the camera include written beside the file, or nullptr
    };
    const Case cases[] = {
        {pov, "answer\n", "MOLVEX.OUT", "MOLVEX_C.INC"},
        {pov, "answer scene.pov\n", "scene.pov", "scene_C.INC"},
        {polyray, "answer\n", "MOLVEX.PI", nullptr},
        {polyray, "answer scene.pi\n", "scene.pi", nullptr},
    };
    for (const Case& c : cases) {
        const Raytracer& r = c.raytracer;
        SCOPED_TRACE(std::string(r.name) + ", " + c.script);
        // ASSERT: if the command waited for more input, the file checks below would be
        // meaningless.
        ASSERT_TRUE(run(r.export_command, c.script, one_sphere).ended_by_itself);
        // The file must be the header, with the export date, followed by the one sphere, all in CR
        // LF.
        EXPECT_EQ(testing::read_file(c.file), dos(r.header(c.file, 11, 14, 2023) + body.*r.expected));
        // The camera include's text is tested with the camera.
        std::vector<std::string> written = {c.file};
        if (c.camera) written.push_back(c.camera);
        // Sorted, because the comparison relies on entries() listing the names in sorted order.
        std::sort(written.begin(), written.end());
        // Exactly the file and, for POV-Ray, the camera include; any other file left behind fails
        // here.
        EXPECT_EQ(folder_.entries(), written) << "no temporary file is left";
        // Emptied so the next case starts with an empty folder and its entries() holds only its
        // own files.
        for (const std::string& name : written) fs::remove(name);
    }
}

// With no objects the command asks for no name: it ends by itself, the scripted answer is never
// read, and no file is made.
TEST_F(RaytracerExportCommand, AnEmptySceneAsksNothingAndWritesNothing) {
    for (const Raytracer& r : raytracers) {
        const Run result = run(r.export_command, "answer\n", {});
        EXPECT_TRUE(result.ended_by_itself) << r.name;
        EXPECT_FALSE(result.script_used_up) << r.name;
        EXPECT_TRUE(folder_.entries().empty()) << r.name;
    }
}

}  // namespace
}  // namespace molvex::raytracer_exports_test
