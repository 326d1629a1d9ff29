// Scene redraw and the wireframe of every object type. Each routine builds
// its points in the object's own frame, places them in world coordinates by
// the object's transform (rotation R in radians, scale S, translation T) and
// draws segments and markers through the current view into the drawing-area
// viewport, in local pixels, in the current colour.
#include "view/wireframes.h"

#include <cmath>
#include <memory>
#include <string>

#include "path/point_files.h"
#include "scene/records.h"
#include "shell/app.h"
#include "ui/services.h"

namespace molvex {

namespace {

// The placing rule: the rotations about x, y and z in turn (each only when
// its angle is not 0), then scale and move per component.
Point3 place(Point3 p, Point3 t, Point3 s, const Point3& r) {
    if (r.x != 0) p = rotate_about_x(p, r.x);
    if (r.y != 0) p = rotate_about_y(p, r.y);
    if (r.z != 0) p = rotate_about_z(p, r.z);
    return {static_cast<float>(static_cast<long double>(p.x) * s.x + t.x),
            static_cast<float>(static_cast<long double>(p.y) * s.y + t.y),
            static_cast<float>(static_cast<long double>(p.z) * s.z + t.z)};
}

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

long double cosine(float angle) {
    return std::cos(static_cast<double>(angle));
}

long double sine(float angle) {
    return std::sin(static_cast<double>(angle));
}

// A curve: each new point is joined to the point before it. Each point is
// mapped to its pixel once, though it ends two segments.
class Curve {
public:
    Curve(App& app, int w) : app_(app), w_(w) {}
    void add(Point3 p) {
        const LocalPixel pixel = point_to_pixel(app_.view, w_, p);
        if (started_) draw_pixel_segment(app_, pixel, previous_);
        previous_ = pixel;
        started_ = true;
    }

private:
    App& app_;
    int w_;
    LocalPixel previous_;
    bool started_ = false;
};

struct AngleRange {
    float start, limit, step;  // degrees
};

// A family of curves: one for each angle of `curves`, each running through
// the angles of `along`; point(curve angle, along angle) gives its points.
template <typename PointAt>
void draw_curve_family(App& app, int w, AngleRange curves, AngleRange along, PointAt point) {
    for_each_angle(curves.start, curves.limit, curves.step, [&](float c) {
        Curve curve(app, w);
        for_each_angle(along.start, along.limit, along.step, [&](float a) { curve.add(point(c, a)); });
    });
}

Point3 as_point(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}

void draw_mesh_file(App& app, std::string_view file_name, Point3 t, Point3 s, const Point3& r) {
    const std::shared_ptr<const MeshFile> mesh = read_mesh_file(file_name);
    if (!mesh->opened) return;
    const int w = app.view.window_number;
    for (const Triangle& triangle : mesh->triangles) {
        Point3 v1 = triangle.v1, v2 = triangle.v2, v3 = triangle.v3;
        draw_triangle(app, w, v1, v2, v3, r, t, s);
    }
}

}  // namespace

void redraw_scene(App& app) {
    ViewState& view = app.view;
    const int w = view.window_number;
    app.io.gfx.setcolor(white);
    mouse_cursor(app.io, 0);
    set_drawing_viewport(app);
    if (view.grid_flag == 1) {
        update_snap_grid(view);
        app.io.gfx.setcolor(light_grey);
        draw_grid(app, w, view.snap_grid);
    }
    draw_axes(app, w);
    for (int i = 1; i <= app.scene.count; ++i) draw_record(app, app.scene.records[static_cast<std::size_t>(i)]);
    app.io.gfx.setcolor(white);
    if (view.entered_count > 0) {
        draw_point_marker(app, w, view.entered_points[0]);
        for (int i = 1; i < view.entered_count && i < max_entered_points; ++i) {
            draw_point_marker(app, w, view.entered_points[static_cast<std::size_t>(i)]);
            draw_line_3d(app, w, view.entered_points[static_cast<std::size_t>(i)],
                         view.entered_points[static_cast<std::size_t>(i - 1)]);
        }
    }
    full_screen_viewport(app.io);
    mouse_cursor(app.io, 1);
}

void draw_record(App& app, std::string_view record) {
    RecordWords words;
    // A record with too many words still draws from the words it keeps.
    split_record(record, words);
    const Transform transform = read_transform_radians(words);
    const Point3 r = as_point(transform.rotation);
    const Point3 t = as_point(transform.translation);
    const Point3 s = as_point(transform.scale);
    const auto& word = words.slot;
    auto number = [&](int i) { return word_value(word[static_cast<std::size_t>(i)]); };
    const std::string& type = word[1];
    const int w = app.view.window_number;

    if (type == "PLN") {
        draw_plane(app, w, word[2].empty() ? '\0' : word[2][0], t, s, r);
    } else if (type == "CYL") {
        draw_cylinder(app, w, number(2), number(3), t, s, r);
    } else if (type == "CON") {
        draw_cone(app, w, number(2), number(3), t, s, r);
    } else if (type == "SPH") {
        // A sphere keeps its centre in its translation and takes only the x
        // scale, as a factor of its radius; its rotation changes nothing.
        const float radius = static_cast<float>(static_cast<long double>(number(2)) * number(9));
        draw_sphere(app, w, {number(6), number(7), number(8)}, radius);
    } else if (type == "ELI") {
        draw_ellipsoid(app, w, number(2), number(3), number(4), t, s, r);
    } else if (type == "TOR") {
        draw_torus(app, w, number(2), number(3), t, s, r);
    } else if (type == "BOX") {
        draw_box(app, w, t, s, r);
    } else if (type == "HFL") {
        draw_height_field(app, w, t, s, r);
    } else if (type == "SWP" || type == "RAW") {
        draw_mesh_file(app, word[2], t, s, r);
    } else if (type == "PTH") {
        draw_path_file(app, word[2], t, s, r);
    } else if (type == "LTS") {
        draw_light(app, w, t, s);
    }
}

void draw_plane(App& app, int w, char axis, Point3 t, Point3 s, const Point3& r) {
    Point3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (Point3& p : corners) {
        if (axis == 'X' || axis == 'x') swap_values(p.x, p.z);
        else if (axis == 'Y' || axis == 'y') swap_values(p.y, p.z);
        p = place(p, t, s, r);
    }
    for (int i = 0; i < 4; ++i) draw_line_3d(app, w, corners[i], corners[(i + 1) % 4]);
}

void draw_cylinder(App& app, int w, float radius, float length, Point3 t, Point3 s, const Point3& r) {
    const float half = static_cast<float>(static_cast<long double>(length) / 2);
    Point3 top_before{}, bottom_before{};
    bool first = true;
    for_each_angle(0, 360, 15, [&](float angle) {
        const float across = static_cast<float>(radius * cosine(angle));
        const float deep = static_cast<float>(radius * sine(angle));
        const Point3 top = place({across, half, deep}, t, s, r);
        const Point3 bottom = place({across, -half, deep}, t, s, r);
        if (!first) {
            draw_line_3d(app, w, top_before, bottom_before);
            draw_line_3d(app, w, top_before, top);
            draw_line_3d(app, w, bottom_before, bottom);
        }
        top_before = top;
        bottom_before = bottom;
        first = false;
    });
}

void draw_cone(App& app, int w, float radius, float length, Point3 t, Point3 s, const Point3& r) {
    const Point3 apex = place({0, 0, 0}, t, s, r);
    Point3 base_before{};
    bool first = true;
    for_each_angle(0, 360, 15, [&](float angle) {
        const Point3 base = place({static_cast<float>(radius * cosine(angle)), -length,
                                   static_cast<float>(radius * sine(angle))},
                                  t, s, r);
        if (!first) {
            draw_line_3d(app, w, base_before, base);
            draw_line_3d(app, w, base_before, apex);
        }
        base_before = base;
        first = false;
    });
}

void draw_sphere(App& app, int w, Point3 centre, float radius) {
    auto point = [&](float lat, float lon) -> Point3 {
        const long double flat = radius * cosine(lat);
        return {static_cast<float>(centre.x + flat * cosine(lon)),
                static_cast<float>(centre.y + radius * sine(lat)),
                static_cast<float>(centre.z + flat * sine(lon))};
    };
    // Parallels: the one at the top pole is never reached; the last step of
    // each runs past 360 degrees and retraces the first segment.
    draw_curve_family(app, w, {-90, 90, 30}, {0, 390, 30}, point);
    draw_curve_family(app, w, {0, 360, 30}, {-90, 120, 30}, [&](float lon, float lat) { return point(lat, lon); });
}

void draw_ellipsoid(App& app, int w, float a, float b, float c, Point3 t, Point3 s, const Point3& r) {
    // Unlike the placing rule, the ellipsoid is scaled before it is turned.
    auto point = [&](float lat, float lon) -> Point3 {
        const long double flat = cosine(lat);
        Point3 p{static_cast<float>(a * sine(lat)), static_cast<float>(b * flat * cosine(lon)),
                 static_cast<float>(c * flat * sine(lon))};
        p = {p.x * s.x, p.y * s.y, p.z * s.z};
        p = place(p, {0, 0, 0}, {1, 1, 1}, r);
        return add_points(p, t);
    };
    draw_curve_family(app, w, {-90, 90, 30}, {-180, 210, 30}, point);
    draw_curve_family(app, w, {-180, 180, 30}, {-90, 120, 30}, [&](float lon, float lat) { return point(lat, lon); });
}

void draw_torus(App& app, int w, float major, float minor, Point3 t, Point3 s, const Point3& r) {
    auto point = [&](float phi, float theta) -> Point3 {
        const long double ring = major + minor * cosine(phi);
        return place({static_cast<float>(ring * cosine(theta)), static_cast<float>(minor * sine(phi)),
                      static_cast<float>(ring * sine(theta))},
                     t, s, r);
    };
    draw_curve_family(app, w, {-180, 180, 30}, {0, 360, 30}, point);
    draw_curve_family(app, w, {0, 360, 30}, {-180, 180, 30},
                      [&](float theta, float phi) { return point(phi, theta); });
}

void draw_box(App& app, int w, Point3 t, Point3 s, const Point3& r) {
    Point3 p[8] = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1},
                   {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    for (Point3& corner : p) corner = place(corner, t, s, r);
    static constexpr int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : edges) draw_line_3d(app, w, p[edge[0]], p[edge[1]]);
}

void draw_height_field(App& app, int w, Point3 t, Point3 s, const Point3& r) {
    Point3 p[5] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 1, 0.5f}};
    for (Point3& corner : p) corner = place(corner, t, s, r);
    for (int i = 0; i < 4; ++i) draw_line_3d(app, w, p[i], p[(i + 1) % 4]);
    for (int i = 0; i < 4; ++i) draw_line_3d(app, w, p[i], p[4]);
}

void draw_light(App& app, int w, Point3 t, Point3 s) {
    static constexpr Point3 ends[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Point3 no_rotation{0, 0, 0};
    for (int i = 0; i < 6; i += 2) {
        draw_line_3d(app, w, place(ends[i], t, s, no_rotation), place(ends[i + 1], t, s, no_rotation));
    }
}

void draw_triangle(App& app, int w, Point3& v1, Point3& v2, Point3& v3, const Point3& r, Point3 t, Point3 s) {
    v1 = place(v1, t, s, r);
    v2 = place(v2, t, s, r);
    v3 = place(v3, t, s, r);
    // Each corner ends two edges; it is mapped to its pixel once.
    const LocalPixel p1 = point_to_pixel(app.view, w, v1);
    const LocalPixel p2 = point_to_pixel(app.view, w, v2);
    const LocalPixel p3 = point_to_pixel(app.view, w, v3);
    draw_pixel_segment(app, p1, p2);
    draw_pixel_segment(app, p2, p3);
    draw_pixel_segment(app, p3, p1);
}

void draw_path_file(App& app, std::string_view file_name, Point3 t, Point3 s, const Point3& r) {
    set_drawing_viewport(app);
    mouse_cursor(app.io, 0);
    const PathFile path = read_path_file(file_name);
    const int w = app.view.window_number;
    Point3 before{};
    bool first = true;
    for (const Point3& point : path.points) {
        const Point3 placed = place(point, t, s, r);
        draw_point_marker(app, w, placed);
        if (!first) draw_line_3d(app, w, placed, before);
        before = placed;
        first = false;
    }
    // The cursor is shown again on every way out, a missing file included,
    // so that the hide above is always matched. The drawing viewport stays:
    // the records drawn after a path land in the drawing area.
    mouse_cursor(app.io, 1);
}

}  // namespace molvex
