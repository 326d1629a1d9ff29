// The POV-Ray templates, one function or case per record type. Every piece
// of template text below is written as it stands in the output file, "\n"
// ending a line; "%g", "%s" and "%d" take the fields in order.
#include "export/pov_templates.h"

#include <optional>
#include <string>
#include <string_view>

#include "export/export_shared.h"
#include "export/mesh_lines.h"
#include "scene/record_type.h"
#include "scene/records.h"

namespace molvex {
namespace {

// The comment line and the object wrapper that open a complete object; a
// member of an outermost union, difference or intersection is written bare.
void head(TextWriter& w, bool bare, std::string_view comment, std::string_view wrapper = "object {\n") {
    // A bare member writes neither the comment nor the wrapper; a complete object gets both here
    // and has its brace closed by tail, so every non-bare caller of head must end with tail or its
    // own closing line.
    if (bare) return;
    w.put(comment);
    w.put(wrapper);
}

// The texture name fills the line's "%s", then "}\n\n" closes the wrapper head opened; a bare
// member leaves both to the group's final closer.
void tail(TextWriter& w, bool bare, std::string_view texture_line, std::string_view texture) {
    if (bare) return;
    w.put(texture_line, {texture});
    w.put("}\n\n");
}

void pov_transform_lines(TextWriter& w, const Transform& t) {
    write_transform_lines(w, pov_transform_line_templates, t);
}

// Word 2 is the axis letter, and the plane named for the other two axes is written, so "X" gives
// Plane_YZ.
void write_plane(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare, const Transform& t) {
    const std::string_view axis = record_word(words, 2);
    head(w, bare, "// PLANE\n");
    if (axis == "X") w.put("    quadric {Plane_YZ\n");
    else if (axis == "Y") w.put("    quadric {Plane_XZ\n");
    else if (axis == "Z") w.put("    quadric {Plane_XY\n");
    pov_transform_lines(w, t);
    w.put("    }\n");
    tail(w, bare, "    texture { %s }\n", texture);
}

void write_cylinder(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare,
                    const Transform& t) {
    // Words 2 and 3 are the radius and the length; Cylinder_Y is clipped by two planes at half the
    // length either side, then widened by the radius in x and z.
    const float radius = record_number(words, 2), length = record_number(words, 3);
    head(w, bare, "// CYLINDER\n");
    w.put(" intersection {\n"
          "  intersection {\n"
          "    quadric {Cylinder_Y}\n");
    w.put("    plane {<0.0 1.0 0.0> %g inverse}\n", {-length / 2});
    w.put("    plane {<0.0 1.0 0.0> %g }\n", {length / 2});
    w.put("  }\n");
    w.put("  scale <%g 1 %g>\n", {radius, radius});
    pov_transform_lines(w, t);
    w.put(" }\n");
    tail(w, bare, "    texture { %s }\n", texture);
}

void write_cone(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare, const Transform& t) {
    const float radius = record_number(words, 2), length = record_number(words, 3);
    head(w, bare, "// CONE\n");
    w.put(" intersection {\n"
          "  intersection {Cone_Y\n"
          "    translate < 0 -1 0 >\n"
          "   }\n");
    // Only y is scaled by half the length, so a cone of length 6 and radius 1 writes <1 3 1>.
    w.put("   scale <%g %g %g>\n", {radius, length / 2, radius});
    pov_transform_lines(w, t);
    w.put(" }\n");
    tail(w, bare, " texture { %s }\n", texture);
}

// The sphere takes its centre from the translation and its radius from the record's radius times
// the x scale (radius 2, scale 1.5 gives 3); no transform lines follow.
void write_sphere(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare, const Transform& t) {
    // The product of two floats is exact in double precision.
    const double radius = double(record_number(words, 2)) * double(t.scale.x);
    head(w, bare, "// SPHERE\n");
    w.put(" sphere {<%g %g %g> %g}\n", {t.translation.x, t.translation.y, t.translation.z, radius});
    tail(w, bare, " texture { %s }\n", texture);
}

void write_ellipsoid(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare,
                     const Transform& t) {
    // The comment line stays even inside a bare group.
    w.put("// ELLIPSOID\n");
    if (!bare) w.put("object {\n");
    // The quadric x² + y² + z² - 1 = 0 is the unit sphere, which the scale line stretches by words
    // 2 to 4, so <2 1 1> gives an ellipsoid twice as long in x.
    w.put("    quadric {\n"
          "       <1 1 1>\n"
          "       <0 0 0>\n"
          "       <0 0 0>\n"
          "        -1.0\n");
    w.put("    scale <%g %g %g>\n", {record_number(words, 2), record_number(words, 3), record_number(words, 4)});
    pov_transform_lines(w, t);
    w.put("   }\n");
    tail(w, bare, "   texture { %s }\n", texture);
}

void write_torus(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare, const Transform& t) {
    // Torus coefficients are computed in extended precision and keep it up
    // to their conversion.
    const long double major = record_number(words, 2);
    const long double minor = record_number(words, 3);
    // With major R and minor r, the coefficients are those of (x² + y² + z² + R² - r²)² - 4R²(x² +
    // z²), a torus about the y axis: x² and z² take -2·sum, y² 2·difference and the constant
    // difference². R = 3, r = 1 gives -20, 16 and 64.
    const long double sum = major * major + minor * minor;
    const long double difference = major * major - minor * minor;
    head(w, bare, "// TORUS\n");
    w.put("    quartic {\n");
    w.put("      < 1.0   0.0   0.0    0.0     2.0   0.0   0.0   2.0   0.0    %g\n", {-2 * sum});
    w.put("        0.0   0.0   0.0    0.0     0.0   0.0   0.0   0.0   0.0    0.0\n");
    w.put("        1.0   0.0   0.0    2.0     0.0   %g    0.0   0.0   0.0    0.0\n", {2 * difference});
    w.put("        1.0   0.0   %g     0.0     %g>\n", {-2 * sum, difference * difference});
    pov_transform_lines(w, t);
    w.put("   }\n");
    tail(w, bare, "   texture { %s }\n", texture);
}

void write_box(TextWriter& w, std::string_view texture, bool bare, const Transform& t) {
    head(w, bare, "// BOX\n");
    // Cube has no size of its own here, so the box's extent comes only from the transform lines.
    w.put(" intersection{Cube\n");
    pov_transform_lines(w, t);
    w.put(" }\n");
    tail(w, bare, " texture { %s }\n", texture);
}

void write_height_field(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare,
                        const Transform& t, OutsideReads reads) {
    // A picture the scene may not read gives no file name, and then nothing at all is written,
    // comment included.
    const std::optional<std::string> picture = height_field_file(record_word(words, 2), reads);
    if (!picture) return;
    head(w, bare, "// HEIGHT_FIELD\n");
    w.put(" // GIF file is assumed, change if necessary\n");
    w.put("    height_field { gif \"%s\"  water_level 0\n", {std::string_view(*picture)});
    // The scale is halved rather than written by the transform lines: a scale of 4 writes 2.
    w.put("    scale <%g %g %g>\n", {t.scale.x / 2, t.scale.y / 2, t.scale.z / 2});
    w.put("    }\n");
    // A bare height field keeps only its halved scale; the texture, rotate and translate lines are
    // written for a complete one only, and in that order.
    if (bare) return;
    w.put("    texture {%s}\n", {texture});
    write_rotate_line(w, pov_transform_line_templates, t.rotation);
    write_translate_line(w, pov_transform_line_templates, t.translation);
    w.put("}\n\n");
}

// A mesh whose file cannot be opened is left out entirely, comment included.
void write_mesh(TextWriter& w, const RecordWords& words, std::string_view texture, bool bare, const Transform& t,
                OutsideReads reads) {
    InputFile file = open_record_file(record_word(words, 2), reads);
    if (!file.is_open()) return;
    // This wrapper has no blank before its brace, unlike head's default.
    head(w, bare, "// RAW DATA\n", "object{\n");
    w.put("  union {\n");
    // Each triangle read from the file becomes one line through pov_triangle_line, all inside the
    // union opened above.
    write_mesh_lines(w, file, pov_triangle_line);
    w.put("  }\n");
    // Bare, the mesh is its union alone, with no texture or transform lines.
    if (bare) return;
    w.put("  texture {%s}\n", {texture});
    pov_transform_lines(w, t);
    w.put("}\n\n");
}

// The texture name of a light is its colour. POV-Ray reads "color" with
// nothing after it as black, so a light without a name is white, written
// as a literal colour as the camera include writes its own.
void write_light(TextWriter& w, const Transform& t, std::string_view colour, bool bare) {
    head(w, bare, "// LIGHT_SOURCE\n");
    // An empty name becomes literal white, so the light's colour never reads as black.
    if (colour.empty()) colour = "red 1 green 1 blue 1";
    w.put("  light_source{<%g %g %g> color %s\n", {t.translation.x, t.translation.y, t.translation.z, colour});
    w.put("    // If you need a spotlight, use the statements below\n"
          "    // replace ? with proper values\n"
          "    //spotlight\n"
          "    //point_at < ? ? ? >\n"
          "    //radius ?\n"
          "    //falloff ?\n"
          "    //tightness ?\n"
          "  }\n");
    // The wrapper head opened is closed only when it was opened.
    if (!bare) w.put("}\n\n");
}

void write_opener(TextWriter& w, RecordType type, int depth) {
    // A composite is written without an object wrapper at any depth; its members are complete
    // objects with their own textures.
    if (type == RecordType::composite_group) {
        w.put("  composite{\n");
        return;
    }
    // Only an outermost group is wrapped; a nested one is a member.
    if (depth == 1) w.put("object {\n");
    // Any opener that is neither a union nor a difference is written as an intersection.
    if (type == RecordType::union_group) w.put("  union {\n");
    else if (type == RecordType::difference_group) w.put("  difference {\n");
    else w.put("  intersection {\n");
}

// A bare group takes the closer's texture as a whole; a composite's members
// carry their own.
void write_final_closer(TextWriter& w, std::string_view texture, bool bare) {
    // The bare branch closes the union, difference or intersection, adds the texture to the whole,
    // and the final "}" closes the object wrapper the outermost opener wrote; the complete branch
    // gives the composite identity transform lines before that same brace closes it.
    if (bare) {
        w.put("  }\n");
        w.put("  texture{%s}\n", {texture});
    } else {
        w.put(" scale < 1  1  1 >\n"
              " rotate < 0  0  0 >\n"
              " translate < 0  0  0 >\n");
    }
    w.put("}\n\n");
}

}  // namespace

void write_pov_header(TextWriter& w, std::string_view name_as_typed, CalendarDate date) {
    write_program_line(w, name_as_typed);
    // The date is written month first, so the ninth of March reads 3/9 followed by the year.
    w.put("//Created on %d/%d/%d\n", {date.month, date.day, date.year});
    // The camera block stays commented out; the camera include written beside the export supplies
    // the one POV-Ray uses.
    w.put("#include \"colors.inc\"\n"
          "#include \"textures.inc\"\n"
          "#include \"shapes.inc\"\n"
          "\n"
          "/*  Modify as needed\n"
          "camera {\n"
          " location  <       >\n"
          " direction <       >\n"
          " up        <       >\n"
          " right     <       >\n"
          " look_at   <       >\n"
          "} */\n"
          "\n");
}

void write_pov_record(TextWriter& w, const ParsedRecord& record, std::string_view name, bool bare, int depth,
                      OutsideReads reads) {
    // The texture is the scene's name for the record passed through name_for_export; a light uses
    // it as its colour.
    const std::string_view texture = name_for_export(name);
    const RecordWords& words = record.words;
    const RecordType type = record.type;
    const Transform& t = record.transform;
    // A record with a number that is not finite writes nothing, whatever its type, group brackets
    // included.
    if (!numbers_are_finite(record)) return;

    switch (type) {
    case RecordType::plane: write_plane(w, words, texture, bare, t); break;
    case RecordType::cylinder: write_cylinder(w, words, texture, bare, t); break;
    case RecordType::cone: write_cone(w, words, texture, bare, t); break;
    case RecordType::sphere: write_sphere(w, words, texture, bare, t); break;
    case RecordType::ellipsoid: write_ellipsoid(w, words, texture, bare, t); break;
    case RecordType::torus: write_torus(w, words, texture, bare, t); break;
    case RecordType::box: write_box(w, texture, bare, t); break;
    case RecordType::height_field: write_height_field(w, words, texture, bare, t, reads); break;
    case RecordType::raw_mesh:
    case RecordType::sweep_mesh: write_mesh(w, words, texture, bare, t, reads); break;
    case RecordType::light: write_light(w, t, texture, bare); break;
    case RecordType::union_group:
    case RecordType::difference_group:
    case RecordType::intersection_group:
    case RecordType::composite_group: write_opener(w, type, depth); break;
    // An inner closer only closes its group's brace; the texture and final brace belong to the
    // final closer.
    case RecordType::group_end: w.put(" }\n"); break;
    case RecordType::final_group_end: write_final_closer(w, texture, bare); break;
    case RecordType::path:
    case RecordType::csg_code:
    case RecordType::polygon_code:
    case RecordType::unknown: break;  // no POV-Ray form
    }
}

}  // namespace molvex
