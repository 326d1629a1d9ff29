// The Polyray templates, one function or case per record type. Every piece
// of template text below is written as it stands in the output file, "\n"
// ending a line; "%g", "%s" and "%d" take the fields in order.
#include "export/polyray_templates.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "export/export_shared.h"
#include "export/mesh_lines.h"
#include "scene/record_type.h"
#include "scene/records.h"

namespace molvex {
namespace {

void polyray_transform_lines(TextWriter& w, const Transform& t) {
    write_transform_lines(w, polyray_transform_line_templates, t);
}

// The texture line and the end of the object. An empty texture name leaves a
// line of five blanks.
void texture_and_close(TextWriter& w, std::string_view texture) {
    w.put("     %s\n", {texture});
    w.put("}\n\n");
}

// The shapes whose lines are the comment, the object line, one shape line,
// the transform lines, the texture and the close.
void write_shape(TextWriter& w, std::string_view comment, std::string_view shape_line,
                 std::initializer_list<Field> fields, const Transform& t, std::string_view texture) {
    w.put(comment);
    w.put("object {\n");
    w.put(shape_line, fields);
    polyray_transform_lines(w, t);
    texture_and_close(w, texture);
}

void write_plane(TextWriter& w, const RecordWords& words, std::string_view texture, const Transform& t) {
    const std::string_view axis = record_word(words, 2);
    w.put("// PLANE (Polygon)\n"
          "object {\n");
    if (axis == "X") {
        w.put("// normal in X direction\n"
              "   polygon 4, <0,-1,1>, <0,1,1>, <0,1,-1>, <0,-1,-1>\n");
    } else if (axis == "Y") {
        w.put("// normal in Y direction\n"
              "   polygon 4, <-1,0,1>, <-1,0,-1>, <1,0,-1>, <1,0,1>\n");
    } else if (axis == "Z") {
        w.put("// normal in Z direction\n"
              "   polygon 4, <-1,1,0>, <1,1,0>, <1,-1,0>, <-1,-1,0>\n");
    }
    polyray_transform_lines(w, t);
    texture_and_close(w, texture);
}

// A sphere takes its centre from the translation and only the x scale, as a
// factor of its radius: it has no transform lines.
void write_sphere(TextWriter& w, const RecordWords& words, std::string_view texture, const Transform& t) {
    // The product of two floats is exact in double precision.
    const double radius = double(record_number(words, 2)) * double(t.scale.x);
    w.put("// SPHERE\n"
          "object {\n");
    w.put("    sphere < %g, %g, %g>, %g\n", {t.translation.x, t.translation.y, t.translation.z, radius});
    texture_and_close(w, texture);
}

// The unit sphere at the origin, scaled by the radii, then transformed.
void write_ellipsoid(TextWriter& w, const RecordWords& words, std::string_view texture, const Transform& t) {
    w.put("// ELLIPSOID\n"
          "object {\n");
    w.put("    sphere < %g, %g, %g>, 1.0\n", {0.0, 0.0, 0.0});
    w.put("    scale < %g, %g, %g>\n", {record_number(words, 2), record_number(words, 3), record_number(words, 4)});
    polyray_transform_lines(w, t);
    texture_and_close(w, texture);
}

// The height field's transform is written with its scale halved.
void write_height_field(TextWriter& w, const std::string& picture, std::string_view texture, const Transform& t) {
    Transform halved = t;
    halved.scale = {t.scale.x / 2, t.scale.y / 2, t.scale.z / 2};
    write_shape(w, "// HEIGHT_FIELD\n", "    height_field \"%s\"\n", {std::string_view(picture)}, halved, texture);
}

void write_mesh(TextWriter& w, InputFile& file, std::string_view texture, const Transform& t) {
    w.put("// RAW DATA\n"
          "object{\n");
    write_mesh_lines(w, file, polyray_polygon_line);
    polyray_transform_lines(w, t);
    texture_and_close(w, texture);
}

// The texture name of a light is its colour; a light without one is written
// with its position alone.
void write_light(TextWriter& w, const Transform& t, std::string_view colour) {
    w.put("// LIGHT_SOURCE\n"
          "    light ");
    if (!colour.empty()) w.put("%s, ", {colour});
    w.put("<%g, %g, %g>\n", {t.translation.x, t.translation.y, t.translation.z});
    w.put("\n\n");
}

// The outermost group's object.
void write_opener(TextWriter& w) {
    w.put("// CSG START\n"
          "object {\n");
}

// The group's texture is the one of its closing record.
void write_final_closer(TextWriter& w, std::string_view texture) {
    w.put("    %s\n", {texture});
    w.put("}\n\n"
          "// CSG END\n\n");
}

}  // namespace

void write_polyray_header(TextWriter& w, std::string_view name_as_typed, CalendarDate date) {
    write_program_line(w, name_as_typed);
    w.put("//Created on %d/%d/%d\n\n", {date.month, date.day, date.year});
    w.put("include \"colors.inc\"\n"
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
          "\n");
}

namespace {

// Only the outermost group is an object of its own; a nested group adds its
// members to the same expression. "END" writes nothing: its members were
// joined into the outermost object.
bool has_polyray_form(RecordType type, int depth) {
    return has_export_form(type) && (!is_group_opener(type) || depth == 1);
}

}  // namespace

std::optional<PolyrayObject> polyray_object(const ParsedRecord& record, std::string_view name, int depth,
                                            OutsideReads reads) {
    const RecordType type = record.type;
    if (!has_polyray_form(type, depth) || !numbers_are_finite(record)) return std::nullopt;
    PolyrayObject object;
    object.record = &record;
    object.texture = name_for_export(name);
    // A mesh whose file cannot be opened is left out entirely, comment included.
    if (is_mesh(type) && !(object.mesh = open_record_file(record_word(record.words, 2), reads)).is_open())
        return std::nullopt;
    // So is a height field whose picture the scene may not read.
    if (type == RecordType::height_field) {
        std::optional<std::string> picture = height_field_file(record_word(record.words, 2), reads);
        if (!picture) return std::nullopt;
        object.picture = std::move(*picture);
    }
    return object;
}

void write_polyray_object(TextWriter& w, PolyrayObject& object) {
    const RecordWords& words = object.record->words;
    const Transform& t = object.record->transform;
    const std::string_view texture = object.texture;
    switch (object.record->type) {
    case RecordType::plane: write_plane(w, words, texture, t); break;
    case RecordType::cylinder: {
        const float radius = record_number(words, 2), length = record_number(words, 3);
        write_shape(w, "// CYLINDER\n", "    cylinder <0.0, %g, 0.0>, <0.0, %g, 0.0>, %g\n",
                    {-length / 2, length / 2, radius}, t, texture);
        break;
    }
    case RecordType::cone: {
        // The apex at the origin, the base of the radius at depth length below it.
        const float radius = record_number(words, 2), length = record_number(words, 3);
        write_shape(w, "// CONE\n", "    cone <0.0, %g, 0.0>, %g, <0.0, 0.0, 0.0>, 0.0\n", {-length, radius}, t,
                    texture);
        break;
    }
    case RecordType::sphere: write_sphere(w, words, texture, t); break;
    case RecordType::ellipsoid: write_ellipsoid(w, words, texture, t); break;
    case RecordType::torus:
        write_shape(w, "// TORUS\n", "    torus  %g, %g, < 0.0, 0.0, 0.0>, <0.0, 1.0, 0.0>\n",
                    {record_number(words, 2), record_number(words, 3)}, t, texture);
        break;
    case RecordType::box: write_shape(w, "// BOX\n", "    box <-1, -1, -1>, <1, 1, 1>\n", {}, t, texture); break;
    case RecordType::height_field: write_height_field(w, object.picture, texture, t); break;
    case RecordType::raw_mesh:
    case RecordType::sweep_mesh: write_mesh(w, object.mesh, texture, t); break;
    case RecordType::light: write_light(w, t, texture); break;
    case RecordType::final_group_end: write_final_closer(w, texture); break;
    case RecordType::union_group:
    case RecordType::difference_group:
    case RecordType::intersection_group:
    case RecordType::composite_group: write_opener(w); break;
    case RecordType::group_end:
    case RecordType::path:
    case RecordType::csg_code:
    case RecordType::polygon_code:
    case RecordType::unknown: break;  // no form: polyray_object gives none
    }
}

}  // namespace molvex
