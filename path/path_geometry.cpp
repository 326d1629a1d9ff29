// Path and mesh geometry in world coordinates: the formula paths, baking a
// path by its transform, the sweep and extrusion triangles and the names that
// baking may write.
#include "path/path_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace molvex {

namespace {

constexpr long double two_pi = 6.283185307179586;

// Each coordinate is rounded to a float on its own, then the frame is placed
// by exchanging coordinates the way the views exchange them.
Point3 place_in_plane(long double a, long double b, long double w, CurvePlane plane) {
    Point3 p{static_cast<float>(a), static_cast<float>(b), static_cast<float>(w)};
    if (plane == CurvePlane::zy) swap_values(p.x, p.z);
    else if (plane == CurvePlane::xz) swap_values(p.y, p.z);
    return p;
}

// The points for i = 0 to n of a curve given by its frame coordinates.
template <typename FrameAt>
std::vector<Point3> curve_points(int segments, CurvePlane plane, FrameAt frame_at) {
    std::vector<Point3> points;
    if (segments < 1) return points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        long double a = 0, b = 0, w = 0;
        frame_at(static_cast<long double>(i), a, b, w);
        points.push_back(place_in_plane(a, b, w, plane));
    }
    return points;
}

// The two triangles of the band from p to q and their moved images a and b.
// Both share the diagonal from q to a and run round the quad the same way.
void add_quad(std::vector<Triangle>& triangles, Point3 p, Point3 q, Point3 a, Point3 b) {
    triangles.push_back({q, p, a});
    triangles.push_back({b, q, a});
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<Point3> linear_path(Point3 p0, Point3 p1, int segments) {
    std::vector<Point3> points;
    if (segments < 1) return points;
    // The step is formed first and then multiplied, so the last point is p1.
    const long double step = 1.0L / segments;
    auto between = [](float from, float to, long double t) {
        return static_cast<float>(from + t * (static_cast<long double>(to) - from));
    };
    for (int i = 0; i <= segments; ++i) {
        const long double t = i * step;
        points.push_back({between(p0.x, p1.x, t), between(p0.y, p1.y, t), between(p0.z, p1.z, t)});
    }
    return points;
}

std::vector<Point3> circular_path(float radius, float arc_degrees, int segments, CurvePlane plane) {
    const long double arc = deg_to_rad(arc_degrees);
    return curve_points(segments, plane, [&](long double i, long double& a, long double& b, long double&) {
        const long double angle = (i * two_pi * arc) / (segments * two_pi);
        a = radius * std::cos(angle);
        b = radius * std::sin(angle);
    });
}

std::vector<Point3> parabola_path(float coefficient, float height, int segments, CurvePlane plane) {
    const long double reach = std::sqrt(static_cast<long double>(height) / coefficient);
    return curve_points(segments, plane, [&](long double i, long double& a, long double& b, long double&) {
        a = i * reach / segments;
        b = coefficient * a * a;
    });
}

std::vector<Point3> helix_path(float radius, float height, int segments, CurvePlane plane) {
    return curve_points(segments, plane, [&](long double i, long double& a, long double& b, long double& w) {
        const long double angle = (i * two_pi * height) / segments;
        a = radius * std::cos(angle);
        b = radius * std::sin(angle);
        w = i * height / segments;
    });
}

Point3 bake_path_point(Point3 p, const Transform& radians) {
    return place_point(p, radians.translation, radians.scale, radians.rotation);
}

std::string baked_path_name(std::string_view source) {
    std::string name(source);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name.substr(0, name.find('.')) + ".pth";
}

bool stays_below_current_folder(std::string_view name) {
    if (!name.empty() && is_separator(name.front())) return false;
    // "C:" names a drive: the name is not relative to the current folder.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<Triangle> sweep_triangles(std::vector<Point3>& profile, float step_radians, int steps, SweepAxis axis) {
    std::vector<Triangle> triangles;
    if (profile.size() < 2 || steps < 1) return triangles;
    triangles.reserve(2 * (profile.size() - 1) * static_cast<std::size_t>(steps));
    auto turn = [&](Point3 p) {
        return axis == SweepAxis::z ? rotate_about_z(p, step_radians) : rotate_about_y(p, step_radians);
    };
    for (int pass = 0; pass < steps; ++pass) {
        // Each point is replaced by its turned image once the band below it
        // is written, so the next pass starts from the turned profile.
        Point3 last_image{};
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            const Point3 a = turn(profile[i]);
            const Point3 b = turn(profile[i + 1]);
            add_quad(triangles, profile[i], profile[i + 1], a, b);
            profile[i] = a;
            last_image = b;
        }
        profile.back() = last_image;
    }
    return triangles;
}

std::vector<Triangle> extrude_triangles(const std::vector<Point3>& profile, Point3 displacement) {
    std::vector<Triangle> triangles;
    if (profile.size() < 2) return triangles;
    triangles.reserve(2 * (profile.size() - 1));
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        add_quad(triangles, profile[i], profile[i + 1], add_points(profile[i], displacement),
                 add_points(profile[i + 1], displacement));
    }
    return triangles;
}

}  // namespace molvex
