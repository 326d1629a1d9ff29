// What the two scene writers share beyond the text writer: the words and
// numbers of a record, the rule that keeps numbers that are not finite out of
// the output, the triangles of a mesh record's file, and the first line of
// the header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "export/mesh_lines.h"
#include "export/text_writer.h"
#include "path/point_files.h"
#include "scene/record_type.h"
#include "scene/records.h"

namespace molvex {

// Whether the exports write a record of the type as an object of its own or
// as a group's opener or outermost closer: every type but END (which only
// closes what its group opened: a brace in POV-Ray, nothing in Polyray),
// the path, the two codes that no command makes and unknown types. Its name
// is then used (the notes tell of one that is not).
bool has_export_form(RecordType type);

// A raytracer cannot read "inf" or "nan": a record is left out of the
// output, as if it had no template, when a number that its type writes is
// not finite; so is a triangle of a mesh file with a coordinate that is not.
bool numbers_are_finite(const ParsedRecord& record);
bool triangle_is_finite(const Triangle& triangle);

// The triangles of the mesh file a record names, found whatever the case of
// its name and its separators; null when the file cannot be opened or the
// scene may not read it (reads, see open_record_file).
std::shared_ptr<const MeshFile> mesh_for_export(MeshCache& meshes, std::string_view file_name, OutsideReads reads);
// The name of a height field's picture as the raytracer is to find it: with
// "/" between its parts, and each part in the case of the file that is there.
// None when it lies outside the scene's folder and the scene may not read
// there: the raytracer is not to read it either, and the record is left out.
std::optional<std::string> height_field_file(std::string_view file_name, OutsideReads reads);

// A texture or colour name goes into an export only when it is an
// identifier of the raytracer's language: a letter or underscore, then
// letters, digits and underscores (every name of the definition files is
// one). Any other text would be read as scene source, and a scene file may
// come from anyone. The name as written, or "" for a name not to be used.
bool is_scene_identifier(std::string_view name);
inline std::string_view name_for_export(std::string_view name) {
    return is_scene_identifier(name) ? name : std::string_view();
}

// What an export leaves out or cannot find that the user is told of, each
// the first in scene order: a mesh file (the record is left out) or a
// height field's picture (the raytracer will not find it) that is not
// there or that the scene may not read (the record is left out), and an
// object whose texture or colour name is not used.
struct ExportNotes {
    std::string missing_file;  // as the record names it; "" when none
    int unnamed_object = 0;    // its number in the scene; 0 when none
};
ExportNotes export_notes(const SceneList& scene, MeshCache& meshes);

// About how many bytes an export of the scene takes, from its mesh files
// and the count of its records: for each record that names a mesh file, the
// lines of that file in the raytracer's form (line), as their first part
// tells them for the file's size (estimated_mesh_lines_bytes), and for each
// record up to a kilobyte of template text. Only files the scene may read
// count.
std::uint64_t export_size_estimate(const SceneList& scene, const MeshLine& line);
// The bytes a record's template text takes at most, a mesh's lines aside.
inline constexpr std::uint64_t record_template_bytes = 1024;

// "//PROGRAM: <name> GENERATED WITH MOLVEX <version><credit>" and its line end.
void write_program_line(TextWriter& w, std::string_view name_as_typed);

// How a raytracer writes the three numbers of a transform line: a template
// of three %g for each of scale, rotate and translate (POV-Ray parts the
// numbers with two blanks, Polyray with a comma).
struct TransformLineTemplates {
    std::string_view scale, rotate, translate;
};

// The scale, rotate and translate lines, each left out when it changes
// nothing (a scale of 1, a turn or a move of 0), in that order.
void write_scale_line(TextWriter& w, const TransformLineTemplates& lines, Point3 s);
void write_rotate_line(TextWriter& w, const TransformLineTemplates& lines, Point3 r);
void write_translate_line(TextWriter& w, const TransformLineTemplates& lines, Point3 t);
void write_transform_lines(TextWriter& w, const TransformLineTemplates& lines, const Transform& t);

}  // namespace molvex
