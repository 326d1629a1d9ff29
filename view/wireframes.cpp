// Scene redraw and the wireframe of every object type. Each routine builds
// its points in the object's own frame, places them in world coordinates by
// the object's transform (rotation R in radians, scale S, translation T) and
// draws segments and markers through the current view into the drawing-area
// viewport, in local pixels, in the current colour.
#include "view/wireframes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "path/point_files.h"
#include "platform/end_request.h"
#include "platform/graphics.h"
#include "scene/record_type.h"
#include "scene/records.h"
#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

namespace {

// Every stepped angle of the wireframes is a float in radians that starts at
// the start angle and adds the step, while the unrounded limit is not below
// it. The float's accumulated rounding decides whether the limit itself is
// visited, so the loop must be kept exactly this way for the pictures to
// come out the same.
template <typename Visit>
void for_each_angle(float start_deg, float limit_deg, float step_deg, Visit visit) {
    float angle = static_cast<float>(deg_to_rad(start_deg));
    const float step = static_cast<float>(deg_to_rad(step_deg));
    const long double limit = deg_to_rad(limit_deg);
    while (!(limit < angle)) {
        visit(angle);
        angle += step;
    }
}

// The stepped angles are in radians, though every range above is given in
// degrees.
long double cos_radians(float angle) { return std::cos(static_cast<double>(angle)); }

long double sin_radians(float angle) { return std::sin(static_cast<double>(angle)); }

// A curve: each new point is joined to the point before it. Each point is
// mapped to its pixel once, though it ends two segments.
class Curve {
public:
    Curve(const ViewState& view, Graphics& gfx) : view_(view), gfx_(gfx) {}
    void add(Point3 p) {
        const LocalPixel pixel = point_to_pixel(view_, p);
        if (started_) draw_pixel_segment(view_, gfx_, pixel, previous_);
        previous_ = pixel;
        started_ = true;
    }

private:
    const ViewState& view_;
    Graphics& gfx_;
    LocalPixel previous_;
    bool started_ = false;
};

struct AngleRange {
    float start, limit, step;  // degrees
};

// A family of curves: one for each angle of `curves`, each running through
// the angles of `along`; point(curve angle, along angle) gives its points.
template <typename PointAt>
void draw_curve_family(const ViewState& view, Graphics& gfx, AngleRange curves, AngleRange along, PointAt point) {
    for_each_angle(curves.start, curves.limit, curves.step, [&](float c) {
        Curve curve(view, gfx);
        for_each_angle(along.start, along.limit, along.step, [&](float a) { curve.add(point(c, a)); });
    });
}

// How often the drawing of a mesh asks whether the program must end: a few
// thousand triangles take well under a millisecond.
constexpr std::size_t triangles_between_end_checks = 3 * 4096;

// Each triangle as its three edges, in file order. Placing and mapping
// depend on nothing but the corner itself, so a corner that several
// triangles share is placed and mapped once for all of them: the pixels are
// the same as if each triangle placed its own copy.
void draw_mesh_file(const ViewState& view, Graphics& gfx, MeshCache& meshes, std::string_view file_name,
                    OutsideReads reads, Point3 t, Point3 s, const Point3& r) {
    const std::shared_ptr<const MeshFile> mesh = read_mesh_file(meshes, file_name, reads);
    if (!mesh->opened) return;
    const std::vector<Point3>& vertices = mesh->triangles.vertices();
    const std::vector<std::uint32_t>& corners = mesh->triangles.corner_indices();
    const Placement place(t, s, r);
    const PixelMapper to_pixel(view);
    // A mesh placed as it was read (no turn, no move, scale 1), as most are:
    // placing a corner gives the corner itself, but for a -0 that becomes
    // 0, which adding 0 does as well.
    const bool as_read =
        r.x == 0 && r.y == 0 && r.z == 0 && t.x == 0 && t.y == 0 && t.z == 0 && s.x == 1 && s.y == 1 && s.z == 1;
    // The corners are placed and mapped a block at a time, the end request
    // checked before each block.
    std::vector<Point3> placed(std::min(vertices.size(), triangles_between_end_checks));
    auto map_block = [&](const Point3* block, std::size_t count, LocalPixel* pixels) {
        end_if_requested();
        if (as_read) {
            for (std::size_t i = 0; i < count; ++i)
                placed[i] = {block[i].x + 0.0f, block[i].y + 0.0f, block[i].z + 0.0f};
        } else {
            for (std::size_t i = 0; i < count; ++i) placed[i] = place(block[i]);
        }
        to_pixel.map_all(placed.data(), count, pixels);
    };
    if (corners.empty()) {
        // Three corners of its own to each triangle: nothing to share. Each
        // block's triangles are drawn once its corners are mapped.
        const std::size_t whole = vertices.size() - vertices.size() % 3;
        std::vector<LocalPixel> pixels(placed.size());
        for (std::size_t first = 0; first < whole; first += placed.size()) {
            const std::size_t count = std::min(placed.size(), whole - first);
            map_block(vertices.data() + first, count, pixels.data());
            for (std::size_t i = 0; i < count; i += 3)
                draw_pixel_triangle(view, gfx, pixels[i], pixels[i + 1], pixels[i + 2]);
        }
        return;
    }
    std::vector<LocalPixel> pixels(vertices.size());
    for (std::size_t first = 0; first < vertices.size(); first += placed.size())
        map_block(vertices.data() + first, std::min(placed.size(), vertices.size() - first), pixels.data() + first);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        if (i % triangles_between_end_checks == 0) end_if_requested();
        draw_pixel_triangle(view, gfx, pixels[corners[i]], pixels[corners[i + 1]], pixels[corners[i + 2]]);
    }
}

}  // namespace

void redraw_scene(Services& io, ViewState& view, const SceneList& scene, MeshCache& meshes) {
    Graphics& gfx = io.gfx;
    gfx.setcolor(white);
    {
        CursorHidden hidden(io);
        const ViewportScope area(gfx, drawing_viewport(view));
        if (view.grid_flag) {
            update_snap_grid(view);
            gfx.setcolor(light_grey);
            draw_grid(view, gfx, view.snap_grid);
        }
        draw_axes(view, gfx);
        for (const int i : scene.objects()) {
            // A redraw of large meshes is long: the program still ends when
            // asked, between records and within a mesh.
            end_if_requested();
            draw_record(io, view, scene.record(i), meshes, scene.outside_reads);
        }
        gfx.setcolor(white);
        if (view.entered_count > 0) {
            draw_point_marker(view, gfx, view.entered_points[0]);
            for (int i = 1; i < view.entered_count && i < max_entered_points; ++i) {
                draw_point_marker(view, gfx, view.entered_points[static_cast<std::size_t>(i)]);
                draw_line_3d(view, gfx, view.entered_points[static_cast<std::size_t>(i)],
                             view.entered_points[static_cast<std::size_t>(i - 1)]);
            }
        }
    }
}

void draw_record(Services& io, const ViewState& view, std::string_view record, MeshCache& meshes,
                 OutsideReads reads) {
    // A record with too many words still draws from the words it keeps.
    const ParsedRecord parsed = parse_record(record);
    const Transform transform = in_radians(parsed.transform);
    const Point3 r = transform.rotation;
    const Point3 t = transform.translation;
    const Point3 s = transform.scale;
    const auto& word = parsed.words.slot;
    auto number = [&](int i) { return word_value(word[static_cast<std::size_t>(i)]); };
    Graphics& gfx = io.gfx;

    switch (parsed.type) {
    case RecordType::plane: draw_plane(view, gfx, word[2].empty() ? '\0' : word[2][0], t, s, r); break;
    case RecordType::cylinder: draw_cylinder(view, gfx, number(2), number(3), t, s, r); break;
    case RecordType::cone: draw_cone(view, gfx, number(2), number(3), t, s, r); break;
    case RecordType::sphere: {
        // A sphere keeps its centre in its translation and takes only the x
        // scale, as a factor of its radius; its rotation changes nothing.
        const float radius = static_cast<float>(static_cast<long double>(number(2)) * number(9));
        draw_sphere(view, gfx, {number(6), number(7), number(8)}, radius);
        break;
    }
    case RecordType::ellipsoid: draw_ellipsoid(view, gfx, number(2), number(3), number(4), t, s, r); break;
    case RecordType::torus: draw_torus(view, gfx, number(2), number(3), t, s, r); break;
    case RecordType::box: draw_box(view, gfx, t, s, r); break;
    case RecordType::height_field: draw_height_field(view, gfx, t, s, r); break;
    case RecordType::raw_mesh:
    case RecordType::sweep_mesh: draw_mesh_file(view, gfx, meshes, word[2], reads, t, s, r); break;
    case RecordType::path: draw_path_file(io, view, word[2], reads, t, s, r); break;
    case RecordType::light: draw_light(view, gfx, t, s); break;
    case RecordType::csg_code:
    case RecordType::polygon_code:
    case RecordType::union_group:
    case RecordType::difference_group:
    case RecordType::intersection_group:
    case RecordType::composite_group:
    case RecordType::group_end:
    case RecordType::final_group_end:
    case RecordType::unknown: break;  // nothing to draw
    }
}

void draw_plane(const ViewState& view, Graphics& gfx, char axis, Point3 t, Point3 s, const Point3& r) {
    Point3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (Point3& p : corners) {
        if (axis == 'X' || axis == 'x') swap_values(p.x, p.z);
        else if (axis == 'Y' || axis == 'y') swap_values(p.y, p.z);
        p = place_point(p, t, s, r);
    }
    for (int i = 0; i < 4; ++i) draw_line_3d(view, gfx, corners[i], corners[(i + 1) % 4]);
}

void draw_cylinder(const ViewState& view, Graphics& gfx, float radius, float length, Point3 t, Point3 s,
                   const Point3& r) {
    const float half = static_cast<float>(static_cast<long double>(length) / 2);
    Point3 top_before{}, bottom_before{};
    bool first = true;
    for_each_angle(0, 360, 15, [&](float angle) {
        const float across = static_cast<float>(radius * cos_radians(angle));
        const float deep = static_cast<float>(radius * sin_radians(angle));
        const Point3 top = place_point({across, half, deep}, t, s, r);
        const Point3 bottom = place_point({across, -half, deep}, t, s, r);
        if (!first) {
            draw_line_3d(view, gfx, top_before, bottom_before);
            draw_line_3d(view, gfx, top_before, top);
            draw_line_3d(view, gfx, bottom_before, bottom);
        }
        top_before = top;
        bottom_before = bottom;
        first = false;
    });
}

void draw_cone(const ViewState& view, Graphics& gfx, float radius, float length, Point3 t, Point3 s,
               const Point3& r) {
    const Point3 apex = place_point({0, 0, 0}, t, s, r);
    Point3 base_before{};
    bool first = true;
    for_each_angle(0, 360, 15, [&](float angle) {
        const Point3 base = place_point({static_cast<float>(radius * cos_radians(angle)), -length,
                                         static_cast<float>(radius * sin_radians(angle))},
                                        t, s, r);
        if (!first) {
            draw_line_3d(view, gfx, base_before, base);
            draw_line_3d(view, gfx, base_before, apex);
        }
        base_before = base;
        first = false;
    });
}

void draw_sphere(const ViewState& view, Graphics& gfx, Point3 centre, float radius) {
    auto point = [&](float lat, float lon) -> Point3 {
        const long double flat = radius * cos_radians(lat);
        return {static_cast<float>(centre.x + flat * cos_radians(lon)),
                static_cast<float>(centre.y + radius * sin_radians(lat)),
                static_cast<float>(centre.z + flat * sin_radians(lon))};
    };
    // Parallels: the one at the top pole is never reached; the last step of
    // each runs past 360 degrees and retraces the first segment.
    draw_curve_family(view, gfx, {-90, 90, 30}, {0, 390, 30}, point);
    draw_curve_family(view, gfx, {0, 360, 30}, {-90, 120, 30},
                      [&](float lon, float lat) { return point(lat, lon); });
}

void draw_ellipsoid(const ViewState& view, Graphics& gfx, float a, float b, float c, Point3 t, Point3 s,
                    const Point3& r) {
    // Unlike the placing rule, the ellipsoid is scaled before it is turned.
    auto point = [&](float lat, float lon) -> Point3 {
        const long double flat = cos_radians(lat);
        Point3 p{static_cast<float>(a * sin_radians(lat)), static_cast<float>(b * flat * cos_radians(lon)),
                 static_cast<float>(c * flat * sin_radians(lon))};
        p = {p.x * s.x, p.y * s.y, p.z * s.z};
        p = place_point(p, {0, 0, 0}, {1, 1, 1}, r);
        return add_points(p, t);
    };
    draw_curve_family(view, gfx, {-90, 90, 30}, {-180, 210, 30}, point);
    draw_curve_family(view, gfx, {-180, 180, 30}, {-90, 120, 30},
                      [&](float lon, float lat) { return point(lat, lon); });
}

void draw_torus(const ViewState& view, Graphics& gfx, float major, float minor, Point3 t, Point3 s,
                const Point3& r) {
    auto point = [&](float phi, float theta) -> Point3 {
        const long double ring = major + minor * cos_radians(phi);
        return place_point(
            {static_cast<float>(ring * cos_radians(theta)), static_cast<float>(minor * sin_radians(phi)),
             static_cast<float>(ring * sin_radians(theta))},
            t, s, r);
    };
    draw_curve_family(view, gfx, {-180, 180, 30}, {0, 360, 30}, point);
    draw_curve_family(view, gfx, {0, 360, 30}, {-180, 180, 30},
                      [&](float theta, float phi) { return point(phi, theta); });
}

void draw_box(const ViewState& view, Graphics& gfx, Point3 t, Point3 s, const Point3& r) {
    Point3 p[8] = {{-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1},
                   {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    for (Point3& corner : p) corner = place_point(corner, t, s, r);
    static constexpr int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : edges) draw_line_3d(view, gfx, p[edge[0]], p[edge[1]]);
}

void draw_height_field(const ViewState& view, Graphics& gfx, Point3 t, Point3 s, const Point3& r) {
    Point3 p[5] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 1, 0.5f}};
    for (Point3& corner : p) corner = place_point(corner, t, s, r);
    for (int i = 0; i < 4; ++i) draw_line_3d(view, gfx, p[i], p[(i + 1) % 4]);
    for (int i = 0; i < 4; ++i) draw_line_3d(view, gfx, p[i], p[4]);
}

void draw_light(const ViewState& view, Graphics& gfx, Point3 t, Point3 s) {
    static constexpr Point3 ends[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Point3 no_rotation{0, 0, 0};
    for (int i = 0; i < 6; i += 2) {
        draw_line_3d(view, gfx, place_point(ends[i], t, s, no_rotation),
                     place_point(ends[i + 1], t, s, no_rotation));
    }
}

void draw_path_file(Services& io, const ViewState& view, std::string_view file_name, OutsideReads reads, Point3 t,
                    Point3 s, const Point3& r) {
    set_drawing_viewport(view, io.gfx);
    // The cursor is shown again on every way out, a missing file included.
    // The drawing viewport stays: the records drawn after a path land in the
    // drawing area.
    CursorHidden hidden(io);
    const PathFile path = read_path_file(file_name, reads);
    Point3 before{};
    bool first = true;
    for (const Point3& point : path.points) {
        const Point3 placed = place_point(point, t, s, r);
        draw_point_marker(view, io.gfx, placed);
        if (!first) draw_line_3d(view, io.gfx, placed, before);
        before = placed;
        first = false;
    }
}

}  // namespace molvex
