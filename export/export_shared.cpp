// The parts both scene writers share: reading a record, the rule for numbers
// that are not finite, mesh triangles, vertex text and the program line.
#include "export/export_shared.h"

#include <algorithm>
#include <cmath>

#include "version.h"

namespace molvex {

namespace {

constexpr std::string_view maker_credit = "(c) 2026 The MOLVEX authors";

bool finite(Point3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// True for the record types the scene writers put out, including final_group_end. Paths, CSG and
// polygon codes, plain group ends and unknown records have no written form. The return after the
// switch covers values outside the enumerators.
bool has_export_form(RecordType type) {
    switch (type) {
    case RecordType::plane:
    case RecordType::cylinder:
    case RecordType::cone:
    case RecordType::sphere:
    case RecordType::ellipsoid:
    case RecordType::torus:
    case RecordType::box:
    case RecordType::height_field:
    case RecordType::raw_mesh:
    case RecordType::sweep_mesh:
    case RecordType::light:
    case RecordType::union_group:
    case RecordType::difference_group:
    case RecordType::intersection_group:
    case RecordType::composite_group:
    case RecordType::final_group_end: return true;
    case RecordType::path:
    case RecordType::csg_code:
    case RecordType::polygon_code:
    case RecordType::group_end:
    case RecordType::unknown: return false;
    }
    return false;
}

// A sphere checks word 2, its translation and scale.x. Other types check parameter words 2 up to
// 2+parameters-1, then rotation, translation and scale. Types that write no number always pass, so
// callers can skip a record on false without testing its type.
bool numbers_are_finite(const ParsedRecord& record) {
    // The numbers a type writes: its parameter words and its transform. A
    // sphere takes only its centre and the x scale, a light its position.
    const RecordWords& words = record.words;
    const Transform& transform = record.transform;
    int parameters = 0;
    switch (record.type) {
    case RecordType::sphere:
        return std::isfinite(record_number(words, 2)) && finite(transform.translation) &&
               std::isfinite(transform.scale.x);
    case RecordType::light: return finite(transform.translation);
    case RecordType::cylinder:
    case RecordType::cone:
    case RecordType::torus: parameters = 2; break;
    case RecordType::ellipsoid: parameters = 3; break;
    case RecordType::plane:
    case RecordType::box:
    case RecordType::height_field:
    case RecordType::raw_mesh:
    case RecordType::sweep_mesh: break;
    // Types that write no number.
    case RecordType::path:
    case RecordType::csg_code:
    case RecordType::polygon_code:
    case RecordType::union_group:
    case RecordType::difference_group:
    case RecordType::intersection_group:
    case RecordType::composite_group:
    case RecordType::group_end:
    case RecordType::final_group_end:
    case RecordType::unknown: return true;
    }
    // For an ellipsoid (parameters 3) this reads words 2, 3 and 4. For a plane (parameters 0) the
    // loop does nothing and only the transform is checked.
    for (int n = 2; n < 2 + parameters; ++n)
        if (!std::isfinite(record_number(words, n))) return false;
    return finite(transform.rotation) && finite(transform.translation) && finite(transform.scale);
}

// False when any one of the nine vertex coordinates is NaN or infinite.
bool triangle_is_finite(const Triangle& t) {
    const float v[9] = {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z};
    return std::all_of(std::begin(v), std::end(v), [](float x) { return std::isfinite(x); });
}

// The first character must be a letter or underscore and every later one a letter, digit or
// underscore: "_a1" passes, while "1a" and "" fail.
bool is_scene_identifier(std::string_view name) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

// A file the cache could not open gives null, so callers test the pointer alone instead of the
// opened flag.
std::shared_ptr<const MeshFile> mesh_for_export(MeshCache& meshes, std::string_view file_name, OutsideReads reads) {
    auto mesh = read_mesh_file(meshes, file_name, reads);
    if (!mesh->opened) return nullptr;
    return mesh;
}

// When outside reads are refused, a name leading out of the scene folder gives no path without any
// search. Otherwise the result is find_record_file's.
std::optional<std::string> height_field_file(std::string_view file_name, OutsideReads reads) {
    if (reads == OutsideReads::refused && lies_outside_scene_folder(file_name)) return std::nullopt;
    return find_record_file(file_name);
}

// Walks the objects in scene order and keeps only the first missing file and the first object
// whose texture name is not an identifier. Records with numbers that are not finite are skipped
// entirely. An unnamed_object of 0 is taken as not yet found.
ExportNotes export_notes(const SceneList& scene, MeshCache& meshes) {
    ExportNotes notes;
    for (const int i : scene.objects()) {
        const ParsedRecord record = parse_record(scene.record(i));
        if (!numbers_are_finite(record)) continue;
        const RecordType type = record.type;
        const std::string_view file = record_word(record.words, 2);
        // Once a missing file is recorded, later records are not looked up, so no further mesh
        // files are read into the cache.
        if (notes.missing_file.empty()) {
            const auto picture_missing = [&] {
                const std::optional<std::string> picture = height_field_file(file, scene.outside_reads);
                return !picture || !is_regular_file(*picture);
            };
            const auto mesh_missing = [&] { return !mesh_for_export(meshes, file, scene.outside_reads); };
            // Meshes count as missing when the cache cannot open them, and height fields when the
            // picture is not found or is not a regular file. Every other type is never missing.
            const bool missing = is_mesh(type)                      ? mesh_missing()
                                 : type == RecordType::height_field ? picture_missing()
                                                                    : false;
            if (missing) notes.missing_file = std::string(file);
        }
        const std::string_view name = scene.texture(i);
        if (notes.unnamed_object == 0 && has_export_form(type) && !name.empty() && !is_scene_identifier(name))
            notes.unnamed_object = i;
    }
    return notes;
}

// Each object adds record_template_bytes. A mesh whose numbers are finite and whose file opens
// also adds the estimated size of its lines; a mesh file that does not open adds nothing more.
std::uint64_t export_size_estimate(const SceneList& scene, const MeshLine& line) {
    std::uint64_t bytes = 0;
    for (const int i : scene.objects()) {
        bytes += record_template_bytes;
        const ParsedRecord record = parse_record(scene.record(i));
        if (!is_mesh(record.type) || !numbers_are_finite(record)) continue;
        const InputFile file = open_record_file(record_word(record.words, 2), scene.outside_reads);
        if (file.is_open()) bytes += estimated_mesh_lines_bytes(file, line);
    }
    return bytes;
}

// The name is written exactly as the user typed it, without checking or changing it.
void write_program_line(TextWriter& w, std::string_view name_as_typed) {
    // The credit follows the version with no blank between.
    w.put("//PROGRAM: %s GENERATED WITH MOLVEX %s%s\n",
          {name_as_typed, std::string_view(molvex_version), maker_credit});
}

// The scale line is left out at (1,1,1), and the rotate and translate lines are left out at
// (0,0,0). An identity transform therefore writes nothing.
void write_scale_line(TextWriter& w, const TransformLineTemplates& lines, Point3 s) {
    if (s.x != 1 || s.y != 1 || s.z != 1) w.put(lines.scale, {s.x, s.y, s.z});
}

void write_rotate_line(TextWriter& w, const TransformLineTemplates& lines, Point3 r) {
    if (r.x != 0 || r.y != 0 || r.z != 0) w.put(lines.rotate, {r.x, r.y, r.z});
}

void write_translate_line(TextWriter& w, const TransformLineTemplates& lines, Point3 t) {
    if (t.x != 0 || t.y != 0 || t.z != 0) w.put(lines.translate, {t.x, t.y, t.z});
}

// The lines are written in the order scale, rotate, translate.
void write_transform_lines(TextWriter& w, const TransformLineTemplates& lines, const Transform& t) {
    write_scale_line(w, lines, t.scale);
    write_rotate_line(w, lines, t.rotation);
    write_translate_line(w, lines, t.translation);
}

}  // namespace molvex
