// Every kind of record, each through every stage a record passes: made by
// its menu item, drawn, picked, written by both exporters (alone, and as
// the first member of a union), left out of them with a number that is not
// finite, saved and opened again. The walk takes the kinds from the
// record-type table, so a kind added to the table without a row here fails
// by its type word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/model/pick.h"
#include "commands/scene/scene_file_commands.h"
#include "scene/record_type.h"
#include "tests/support/export_headers.h"
#include "tests/support/exports.h"
#include "tests/support/gif.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "view/wireframes.h"

namespace molvex::record_kinds_test {
namespace {

using testing::Session;

enum class Drawn { yes, no };
enum class Picked { yes, no };

struct Kind {
    RecordType type;
    // What makes it on an empty scene through the menus; "" for a kind that
    // no command makes, whose record is put into the scene as it stands.
    std::string script;
    // The record made: the scene's last.
    std::string record;
    // A line that its export holds in each raytracer's file; "" when it
    // writes nothing.
    std::string_view pov_line, polyray_line;
    // Whether its wireframe draws anything, and a click near the origin,
    // where it stands, picks it.
    Drawn drawn = Drawn::yes;
    Picked picked = Picked::yes;
};

constexpr std::string_view unit = "0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";

std::string at_origin(std::string_view head) { return std::string(head) + " " + std::string(unit); }

// Two points entered with clicks in the drawing area: the sweep's profile.
constexpr std::string_view profile = "panel 6\nclick 357 248\nclick 357 17\n";

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> rows = {
        {RecordType::plane, "menu 2 0\n", at_origin("PLN X"), "    quadric {Plane_YZ", "// PLANE (Polygon)"},
        {RecordType::cylinder, "menu 2 3\nanswer 1\nanswer 2\n", at_origin("CYL 1 2"), "// CYLINDER", "// CYLINDER"},
        {RecordType::cone, "menu 2 4\nanswer 1\nanswer 2\n", at_origin("CON 1 2"), "// CONE", "// CONE"},
        {RecordType::sphere, "menu 2 5\nanswer 1\nanswer 0\nanswer 0\nanswer 0\n", at_origin("SPH 1"), "// SPHERE",
         "// SPHERE"},
        {RecordType::ellipsoid, "menu 2 6\nanswer 1\nanswer 2\nanswer 3\n", at_origin("ELI 1 2 3"), "// ELLIPSOID",
         "// ELLIPSOID"},
        {RecordType::torus, "menu 2 7\nanswer 0.5\nanswer 2\n", at_origin("TOR 2 0.5"), "// TORUS", "// TORUS"},
        {RecordType::box, "menu 2 8\nanswer 1\nanswer 2\nanswer 3\n", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3", "// BOX",
         "// BOX"},
        {RecordType::height_field, "menu 2 9\nanswer HILL.GIF\n", at_origin("HFL HILL.GIF"), "// HEIGHT_FIELD",
         "// HEIGHT_FIELD"},
        // Meshes have no position to pick them by.
        {RecordType::raw_mesh, "menu 2 10\nanswer CUP.RAW\n", at_origin("RAW CUP.RAW"), "// RAW DATA", "// RAW DATA",
         Drawn::yes, Picked::no},
        {RecordType::sweep_mesh, std::string(profile) + "menu 2 11\nanswer VASE.SWP\nanswer 90\nanswer 4\n",
         at_origin("SWP VASE.SWP"), "// RAW DATA", "// RAW DATA", Drawn::yes, Picked::no},
        {RecordType::path, "menu 9 4\nanswer ARC.PTH\nanswer 1\nanswer 90\nanswer 4\n", at_origin("PTH ARC.PTH"), "",
         ""},
        {RecordType::light, "menu 10\nanswer 0\nanswer 0\nanswer 0\n", "LTS 0.0 0.0 0.0 0 0 0 1 1 1",
         "// LIGHT_SOURCE", "// LIGHT_SOURCE"},
        {RecordType::csg_code, "", at_origin("CSG 1"), "", "", Drawn::no},
        {RecordType::polygon_code, "", at_origin("POL 1 2 3 4 5 6"), "", "", Drawn::no},
        {RecordType::union_group, "menu 3 0\n", "UNION", "  union {", "// CSG START", Drawn::no, Picked::no},
        {RecordType::difference_group, "menu 3 1\n", "DIFFR", "  difference {", "// CSG START", Drawn::no,
         Picked::no},
        {RecordType::intersection_group, "menu 3 2\n", "INTRS", "  intersection {", "// CSG START", Drawn::no,
         Picked::no},
        {RecordType::composite_group, "menu 3 3\n", "COMPS", "  composite{", "// CSG START", Drawn::no, Picked::no},
        {RecordType::group_end, "menu 3 0\nmenu 3 3\nmenu 3 4\n", "END", " }", "", Drawn::no, Picked::no},
        {RecordType::final_group_end, "menu 3 0\nmenu 3 4\n", "ENDF", " translate < 0  0  0 >", "// CSG END",
         Drawn::no, Picked::no},
    };
    return rows;
}

const Kind* kind_of(RecordType type) {
    for (const Kind& kind : kinds())
        if (kind.type == type) return &kind;
    return nullptr;
}

// The files that the records of the kinds name: a height field's picture,
// two triangle files and a path. (The sweep and the path, made by their
// commands, write theirs again.)
void write_named_files(const testing::TempDir& folder) {
    folder.write("HILL.GIF", testing::gif_picture(2, 2, {0, 1, 2, 3}));
    folder.write("CUP.RAW", "0 0 0 1 0 0 0 1 0\r\n0 0 0 0 1 0 0 0 1\r\n");
    folder.write("VASE.SWP", "1 0 0 0 1 0 0 0 1\r\n");
    folder.write("ARC.PTH", "0 0 0\r\n1 1 0\r\n");
}

// The scene in which the kind is made by its script, or put.
SceneList made(const Kind& kind) {
    Session s(kind.script);
    if (kind.script.empty()) append_record(s.app.scene, kind.record);
    else s.run();
    return s.app.scene;
}

// What a writer makes of the objects, less the header.
std::string export_body(const testing::SceneWriter& write, std::string_view header,
                        const testing::Objects& objects) {
    const std::string text = testing::exported(write, objects);
    EXPECT_EQ(text.substr(0, header.size()), header);
    return text.substr(std::min(header.size(), text.size()));
}

bool holds_line(const std::string& text, std::string_view line) {
    return ("\r\n" + text).find("\r\n" + std::string(line) + "\r\n") != std::string::npos;
}

// Whether an operator line of a Polyray group follows anything but the
// blank line that ends a member: an operator that joins nothing.
bool joins_nothing(const std::string& text) {
    std::string before;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        if ((line == "+" || line == "-" || line == "*") && !before.empty()) return true;
        before = line;
    }
    return false;
}

bool is_number(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

struct Exporter {
    const char* name;
    testing::SceneWriter write;
    std::string header;
    std::string_view Kind::*line;
    // The line of a sphere at the origin as a member of a union, and whether
    // the members of a group are joined by operator lines.
    std::string_view member_sphere;
    bool joins_members;
};

std::vector<Exporter> exporters() {
    return {{"POV-Ray", testing::scene_writers[0].second, testing::with_crlf(testing::pov_header("T", 1, 2, 2026)),
             &Kind::pov_line, " sphere {<0 0 0> 1}", false},
            {"Polyray", testing::scene_writers[1].second,
             testing::with_crlf(testing::polyray_header("T", 1, 2, 2026)), &Kind::polyray_line, "// SPHERE", true}};
}

TEST(EveryRecordType, HasAWalkThroughEveryStage) {
    for (const RecordType type : listed_record_types())
        EXPECT_NE(kind_of(type), nullptr) << type_word_of(type) << ": no row in kinds()";
    for (const Kind& kind : kinds()) {
        EXPECT_EQ(record_type_of(type_word_of(kind.type)), kind.type) << kind.record;
        EXPECT_EQ(parse_record(kind.record).type, kind.type) << kind.record;
    }
}

TEST(EveryRecordType, IsMadeByItsMenuItemWithTheWordsOfItsType) {
    testing::TempDir folder;
    folder.enter();
    write_named_files(folder);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.record);
        const SceneList scene = made(kind);
        ASSERT_GE(scene.count, 1);
        EXPECT_EQ(scene.record(scene.count), kind.record);
        EXPECT_EQ(word_count(parse_record(kind.record).words), record_word_count(kind.type));
    }
}

TEST(EveryRecordType, IsDrawnAndPickedAsItsKindIs) {
    testing::TempDir folder;
    folder.enter();
    write_named_files(folder);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.record);
        Session s;
        s.use_view(ViewCode::yx);
        draw_record(s.app.io, s.app.view, kind.record, s.app.meshes, OutsideReads::refused);
        EXPECT_EQ(!s.trace.segments.empty() || !s.trace.markers.empty(), kind.drawn == Drawn::yes);

        append_record(s.app.scene, kind.record);
        s.app.scene.set_current(0);
        // Near the origin, off both axes the view shows: a click leaves out
        // an axis on which it lies.
        const LocalPixel near_origin = point_to_pixel(s.app.view, {0.5f, 0.5f, 0});
        pick_object(s.app, near_origin.x, near_origin.y);
        EXPECT_EQ(s.app.scene.current, kind.picked == Picked::yes ? 1 : 0);
    }
}

TEST(EveryRecordType, IsWrittenByBothExportersAloneAndInAUnion) {
    testing::TempDir folder;
    folder.enter();
    write_named_files(folder);
    const std::string sphere = at_origin("SPH 1");
    for (const Exporter& exporter : exporters()) {
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(std::string(exporter.name) + ": " + kind.record);
            const std::string_view line = kind.*exporter.line;
            const std::string alone = export_body(exporter.write, exporter.header, {{kind.record, "Jade"}});
            if (line.empty()) {
                EXPECT_EQ(alone, "");
            } else {
                EXPECT_TRUE(holds_line(alone, line)) << alone;
            }

            // A member that writes nothing is joined to nothing: the sphere
            // after it takes no operator.
            if (is_group_opener(kind.type) || is_group_closer(kind.type)) continue;
            const std::string joined =
                export_body(exporter.write, exporter.header,
                            {{"UNION", ""}, {kind.record, "Jade"}, {sphere, "Jade"}, {"ENDF", "Jade"}});
            if (exporter.joins_members) {
                EXPECT_EQ(holds_line(joined, "+"), !line.empty()) << joined;
                EXPECT_FALSE(joins_nothing(joined)) << joined;
            }
            EXPECT_TRUE(holds_line(joined, exporter.member_sphere)) << joined;
        }
    }
}

TEST(EveryRecordType, IsLeftOutOfTheExportsWithANumberThatIsNotFinite) {
    testing::TempDir folder;
    folder.enter();
    write_named_files(folder);
    for (const Exporter& exporter : exporters()) {
        for (const Kind& kind : kinds()) {
            RecordWords words;
            ASSERT_TRUE(split_record(kind.record, words)) << kind.record;
            for (int n = 2; n <= word_count(words); ++n) {
                if (!is_number(words.word(n))) continue;
                for (const char* bad : {"nan", "-inf", "1e39"}) {
                    RecordWords changed = words;
                    changed.word(n) = bad;
                    ObjectRecord record;
                    ASSERT_TRUE(join_words(changed, record));
                    SCOPED_TRACE(std::string(exporter.name) + ": " + record);
                    const std::string body = export_body(exporter.write, exporter.header, {{record, "Jade"}});
                    EXPECT_EQ(body.find("nan"), std::string::npos) << body;
                    EXPECT_EQ(body.find("inf"), std::string::npos) << body;
                }
            }
        }
    }
}

TEST(EveryRecordType, OpensAsItWasSaved) {
    testing::TempDir folder;
    folder.enter();
    write_named_files(folder);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.record);
        const std::string name(type_word_of(kind.type));
        Session saving("answer " + name + "\n");
        saving.app.scene = made(kind);
        saving.app.scene.texture(saving.app.scene.count) = "Jade";
        ASSERT_TRUE(saving.command(save_scene_as));

        Session opened;
        ASSERT_TRUE(open_scene_file(opened.app, name + ".CAD"));
        EXPECT_EQ(testing::records_of(opened.app.scene), testing::records_of(saving.app.scene));
        EXPECT_EQ(opened.app.scene.texture(opened.app.scene.count), "Jade");
    }
}

}  // namespace
}  // namespace molvex::record_kinds_test
