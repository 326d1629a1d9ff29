// The camera include: the view's projection turned into an orthographic
// POV-Ray camera, the scene's reach along the view axis, and the file
// written beside the export.
//
// The view library draws a world point p with z negated and turned by the
// view angles: its horizontal u and vertical v are dot products of p with
// two unit vectors made of the projection coefficients. Those are the
// camera's right and up directions: POV-Ray lays the right vector along the
// image's rows and up along its columns as given, so the picture is laid
// out as the view draws it. Which side the camera looks from decides only
// what hides what. The scene's numbers are POV-Ray's, in its left-handed
// world, where a camera that does not mirror looks along right × up: so the
// YX view looks from the front (-z), as POV-Ray's own camera does, ZX from
// above, YZ from the +x side, and Iso from above, in front and to the right.
#include "export/pov_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "export/export_shared.h"
#include "export/pov_scene.h"
#include "export/text_writer.h"
#include "scene/record_type.h"

namespace molvex {

namespace {

using Vector = std::array<double, 3>;

Vector operator*(const Vector& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Vector operator+(const Vector& a, const Vector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vector& a) { return std::sqrt(dot(a, a)); }

// The float coefficients of a right angle leave cross terms of about 4e-8;
// they would only clutter the file.
Vector cleaned(Vector a) {
    for (double& x : a)
        if (std::fabs(x) < 1e-6) x = 0;
    return a;
}

void store(double (&out)[3], const Vector& v) { std::copy(v.begin(), v.end(), out); }

// The largest distance from the origin that a point of the record's object
// can have, over-estimated from its numbers: its position plus its largest
// scale times a bound of its untransformed size (the sum of its size words
// and the unit cube's corner for the shapes sized by their scale). A mesh
// is measured from its triangles. Planes count their position only, lights
// nothing: neither has to stand in front of the camera; nor have the paths
// and the CSG brackets, which are no objects of their own.
double record_reach(const ParsedRecord& record, MeshCache& meshes, OutsideReads reads) {
    const RecordWords& words = record.words;
    const RecordType type = record.type;
    if (!numbers_are_finite(record)) return 0;
    // A bound of the untransformed object's distance from its origin.
    double size = 2;
    switch (type) {
    case RecordType::plane: size = 0; break;
    case RecordType::box:
    case RecordType::height_field: break;
    case RecordType::raw_mesh:
    case RecordType::sweep_mesh: {
        const auto mesh = mesh_for_export(meshes, record_word(words, 2), reads);
        if (!mesh) return 0;
        size = 0;
        for (const Triangle& triangle : mesh->triangles) {
            if (!triangle_is_finite(triangle)) continue;
            for (const Point3& v : {triangle.v1, triangle.v2, triangle.v3})
                size = std::max(size, length({v.x, v.y, v.z}));
        }
        break;
    }
    case RecordType::cylinder:
    case RecordType::cone:
    case RecordType::sphere:
    case RecordType::ellipsoid:
    case RecordType::torus:
    case RecordType::csg_code:
    case RecordType::polygon_code:
        for (int n = 2; n < transform_position(type); ++n) size += std::fabs(record_number(words, n));
        break;
    case RecordType::light:
    case RecordType::path:
    case RecordType::union_group:
    case RecordType::difference_group:
    case RecordType::intersection_group:
    case RecordType::composite_group:
    case RecordType::group_end:
    case RecordType::final_group_end:
    case RecordType::unknown: return 0;
    }
    const Transform& t = record.transform;
    const double position = length({t.translation.x, t.translation.y, t.translation.z});
    const double scale = std::max({std::fabs(t.scale.x), std::fabs(t.scale.y), std::fabs(t.scale.z)});
    return position + scale * size;
}

std::string_view file_part(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Fifteen digits rather than the scene's six: POV-Ray warns of camera
// vectors whose dot products are not below 1e-10.
void put_vector(TextWriter& w, std::string_view tmpl, const double (&v)[3]) {
    char text[3][40];
    for (int i = 0; i < 3; ++i) std::snprintf(text[i], sizeof text[i], "%.15g", v[i] == 0 ? 0.0 : v[i]);
    w.put(tmpl, {std::string_view(text[0]), std::string_view(text[1]), std::string_view(text[2])});
}

std::string_view view_name(ViewCode code) {
    switch (code) {
    case ViewCode::yx: return "YX";
    case ViewCode::yz: return "YZ";
    case ViewCode::zx: return "ZX";
    case ViewCode::iso: break;
    }
    return "Iso";
}

}  // namespace

std::string camera_include_name(std::string_view export_name) {
    const size_t slash = export_name.rfind('/');
    const size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = export_name.rfind('.');
    if (dot == std::string_view::npos || dot < file_start) dot = export_name.size();
    return std::string(export_name.substr(0, dot)) + "_C.INC";
}

RenderSize drawing_area_render_size(const ViewState& view) {
    const ViewWindow& window = view.windows[0];
    return {window.vx1 - window.vx0 + 1, window.vy1 - window.vy0 + 1};
}

ViewCamera view_camera(const ViewState& view, const SceneList& scene, MeshCache& meshes) {
    const ViewWindow& window = view.windows[0];
    const auto& c = window.c;
    // u = c2·x − c3·y − c0·z′ and v = (c4 − c5)·x + (c6 + c7)·y − c1·z′
    // with z′ = −z: the world directions of the view's right and up.
    const Vector u_axis = cleaned({c[2], -double(c[3]), c[0]});
    const Vector v_raw = cleaned({double(c[4]) - c[5], double(c[6]) + c[7], c[1]});
    // The single-precision coefficients leave the two a few 1e-8 off a
    // right angle; up is made perpendicular to right, a change far below a
    // pixel, so that POV-Ray takes the camera without a warning.
    const Vector v_axis = v_raw + u_axis * -(dot(v_raw, u_axis) / dot(u_axis, u_axis));
    // The formula of the cross product, taken in the left-handed world.
    const Vector across = cross(u_axis, v_axis);
    const Vector into_picture = across * (1 / length(across));

    // The window's edges fall on the centres of the outer pixels, so the
    // picture reaches half a pixel step beyond them on every side.
    const RenderSize size = drawing_area_render_size(view);
    const double steps_across = std::max(window.vx1 - window.vx0, 1);
    const double steps_down = std::max(window.vy1 - window.vy0, 1);
    const WorldRect& world = window.world;
    const double width = (double(world.xmax) - world.xmin) * size.width / steps_across;
    const double height = (double(world.ymax) - world.ymin) * size.height / steps_down;
    const Vector centre =
        u_axis * ((double(world.xmin) + world.xmax) / 2) + v_axis * ((double(world.ymin) + world.ymax) / 2);

    double reach = 0;
    for (const int i : scene.objects())
        reach = std::max(reach, record_reach(parse_record(scene.record(i)), meshes, scene.outside_reads));
    // Every object lies within reach of the origin, and the centre lies in
    // the plane through the origin, so twice the reach is in front of all.
    const double distance = 2 * reach + 1;

    ViewCamera camera;
    store(camera.location, centre + into_picture * -distance);
    store(camera.direction, into_picture);
    store(camera.right, u_axis * width);
    store(camera.up, v_axis * height);
    return camera;
}

bool scene_has_light(const SceneList& scene) {
    for (const int i : scene.objects()) {
        const ParsedRecord record = parse_record(scene.record(i));
        if (record.type == RecordType::light && numbers_are_finite(record)) return true;
    }
    return false;
}

void write_pov_camera(std::FILE* out, const ViewState& view, const SceneList& scene, MeshCache& meshes,
                      std::string_view export_name) {
    const ViewCamera camera = view_camera(view, scene, meshes);
    const RenderSize size = drawing_area_render_size(view);
    const WorldRect& window = view.windows[0].world;
    const std::string include = camera_include_name(export_name);

    TextWriter w(out);
    w.put("// The camera for %s: the %s view of the world window %g..%g across, %g..%g up,\n",
          {file_part(export_name), view_name(view.view_code), double(window.xmin), double(window.xmax),
           double(window.ymin), double(window.ymax)});
    w.put("// framed as the drawing area shows it at %d x %d pixels (or a multiple of that).\n",
          {size.width, size.height});
    w.put("// POV-Ray reads it before the scene:\n");
    w.put("//   povray +MV1.0 +HI%s +I%s +W%d +H%d\n\n",
          {file_part(include), file_part(export_name), size.width, size.height});
    w.put("camera {\n  orthographic\n");
    put_vector(w, "  location <%g, %g, %g>\n", camera.location);
    put_vector(w, "  direction <%g, %g, %g>\n", camera.direction);
    put_vector(w, "  right <%g, %g, %g>\n", camera.right);
    put_vector(w, "  up <%g, %g, %g>\n", camera.up);
    w.put("}\n\n");
    // POV-Ray's own default pigment is black, which a black background
    // would hide.
    w.put("// Objects without a texture of their own are white.\n");
    w.put("#default { texture { pigment { color red 1 green 1 blue 1 } } }\n");
    if (!scene_has_light(scene)) {
        w.put("\n// The scene has no light of its own: a white light at the camera.\n");
        put_vector(w, "light_source { <%g, %g, %g> color red 1 green 1 blue 1 }\n", camera.location);
    }
}

Outcome write_pov_export(const std::string& path, const SceneList& scene, MeshCache& meshes, const ViewState& view,
                         std::string_view name_as_typed, CalendarDate date) {
    const FileToWrite files[] = {
        {path, [&](std::FILE* out) { write_pov_scene(out, scene, name_as_typed, date); }},
        {camera_include_name(path), [&](std::FILE* out) { write_pov_camera(out, view, scene, meshes, path); }},
    };
    return write_files(files);
}

}  // namespace molvex
