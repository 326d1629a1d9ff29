// The shared geometry: turns about the axes and the degree conversion, in
// world coordinates.
#include "scene/geometry.h"

#include <cmath>

namespace molvex {

Point3 rotate_about_x(Point3 p, float angle) {
    const long double s = std::sin(static_cast<double>(angle));
    const long double c = std::cos(static_cast<double>(angle));
    return {p.x, static_cast<float>(c * p.y - s * p.z), static_cast<float>(c * p.z + s * p.y)};
}

Point3 rotate_about_y(Point3 p, float angle) {
    const long double s = std::sin(static_cast<double>(angle));
    const long double c = std::cos(static_cast<double>(angle));
    return {static_cast<float>(c * p.x + s * p.z), p.y, static_cast<float>(c * p.z - s * p.x)};
}

Point3 rotate_about_z(Point3 p, float angle) {
    const long double s = std::sin(static_cast<double>(angle));
    const long double c = std::cos(static_cast<double>(angle));
    return {static_cast<float>(c * p.x - s * p.y), static_cast<float>(c * p.y + s * p.x), p.z};
}

Point3 add_points(Point3 p, Point3 q) {
    return {p.x + q.x, p.y + q.y, p.z + q.z};
}

Point3 place_point(Point3 p, Point3 move, Point3 scale, Point3 turn) {
    if (turn.x != 0) p = rotate_about_x(p, turn.x);
    if (turn.y != 0) p = rotate_about_y(p, turn.y);
    if (turn.z != 0) p = rotate_about_z(p, turn.z);
    return {static_cast<float>(static_cast<long double>(p.x) * scale.x + move.x),
            static_cast<float>(static_cast<long double>(p.y) * scale.y + move.y),
            static_cast<float>(static_cast<long double>(p.z) * scale.z + move.z)};
}

long double deg_to_rad(float degrees) {
    return static_cast<long double>(degrees) * static_cast<long double>(pi) /
           static_cast<long double>(180.0f);
}

void swap_values(float& p, float& q) {
    const float held = p;
    p = q;
    q = held;
}

}  // namespace molvex
