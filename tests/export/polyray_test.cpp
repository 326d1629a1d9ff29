// Tests of the Polyray writer's walk through CSG groups: the operators that
// join the members of a group, and which members they stand between. The
// header, the templates, meshes and the export command are checked beside
// POV-Ray's in raytracer_exports_test.cpp.
#include "export/polyray_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "path/point_files.h"
#include "tests/support/export_headers.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"

namespace molvex::polyray_test {
namespace {

using testing::file_text;
using testing::Objects;
using testing::scene_of;

// The expected texts are written with "\n"; the files hold CR LF.
std::string dos(std::string_view text) { return testing::with_crlf(text); }

std::string header(std::string_view name, int month, int day, int year) {
    return dos(testing::polyray_header(name, month, day, year));
}

// Everything after the header of T.PI.
std::string body_of(const Objects& objects) {
    std::FILE* file = std::tmpfile();
    MeshCache meshes;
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

std::string sphere_record(int radius) { return "SPH " + std::to_string(radius) + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"; }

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
         {{"UNION", ""},
          {sphere_record(1), "A"},
          {"INTRS", ""},
          {sphere_record(2), "B"},
          {sphere_record(3), "C"},
          {"END", ""},
          {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + sphere_text(2, "B") + "*\n" + sphere_text(3, "C") +
             csg_end},
        {"a composite joins with +; a union after it is an object again",
         {{"COMPS", ""},
          {sphere_record(1), "A"},
          {sphere_record(2), "B"},
          {"ENDF", "Gold"},
          {"UNION", ""},
          {sphere_record(3), "C"},
          {"ENDF", "Gold"}},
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
         {{"UNION", ""},
          {"SPH 1 0.0 0.0 0.0 nan 0.0 0.0 1 1 1", "A"},
          {sphere_record(2), "B"},
          {sphere_record(3), "C"},
          {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(2, "B") + "+\n" + sphere_text(3, "C") + csg_end},
        {"a nested group whose members are all left out joins nothing",
         {{"UNION", ""},
          {sphere_record(1), "A"},
          {"DIFFR", ""},
          {"RAW missing.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"END", ""},
          {sphere_record(3), "C"},
          {"ENDF", "Gold"}},
         "// CSG START\nobject {\n" + sphere_text(1, "A") + "+\n" + sphere_text(3, "C") + csg_end},
        {"a nested group written first: its members join the ones after it",
         {{"UNION", ""},
          {"PTH p.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"DIFFR", ""},
          {sphere_record(1), "A"},
          {"END", ""},
          {sphere_record(3), "C"},
          {"ENDF", "Gold"}},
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

}  // namespace
}  // namespace molvex::polyray_test
