// The shared geometry: turns about the axes and the degree conversion, in
// world coordinates.
#include "scene/geometry.h"

#include <cmath>

namespace molvex {

// The sine and cosine come from double and are widened, and each pair of products is summed in
// long double before a single rounding to float. For example, (0, 1, 0) turned by pi/2 gives y =
// c·1 − s·0 ≈ 0 and z = c·0 + s·1 ≈ 1.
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

Point3 add_points(Point3 p, Point3 q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }

// Turns apply in the order x, y, z, each to the previous result, so with two or more nonzero
// angles the order changes the point. Scale and move share one long double expression per
// component, rounded to float once.
Point3 place_point(Point3 p, Point3 move, Point3 scale, Point3 turn) {
    if (turn.x != 0) p = rotate_about_x(p, turn.x);
    if (turn.y != 0) p = rotate_about_y(p, turn.y);
    if (turn.z != 0) p = rotate_about_z(p, turn.z);
    return {static_cast<float>(static_cast<long double>(p.x) * scale.x + move.x),
            static_cast<float>(static_cast<long double>(p.y) * scale.y + move.y),
            static_cast<float>(static_cast<long double>(p.z) * scale.z + move.z)};
}

// All three sines and cosines are worked out even for a zero angle; turns_ alone decides which of
// them are used, matching the skips in place_point.
Placement::Placement(Point3 move, Point3 scale, Point3 turn) : move_(move), scale_(scale) {
    const float turns[3] = {turn.x, turn.y, turn.z};
    for (int i = 0; i < 3; ++i) {
        turns_[i] = turns[i] != 0;
        sin_[i] = std::sin(static_cast<double>(turns[i]));
        cos_[i] = std::cos(static_cast<double>(turns[i]));
    }
}

// The arithmetic of rotate_about_x, _y and _z and of place_point, in the
// same order and precision.
Point3 Placement::operator()(Point3 p) const {
    // Each branch repeats the formula of the matching rotate_about_ function with the stored sine
    // and cosine, so a change to one must be made to the other to keep the results bit for bit
    // equal.
    if (turns_[0])
        p = {p.x, static_cast<float>(cos_[0] * p.y - sin_[0] * p.z),
             static_cast<float>(cos_[0] * p.z + sin_[0] * p.y)};
    if (turns_[1])
        p = {static_cast<float>(cos_[1] * p.x + sin_[1] * p.z), p.y,
             static_cast<float>(cos_[1] * p.z - sin_[1] * p.x)};
    if (turns_[2])
        p = {static_cast<float>(cos_[2] * p.x - sin_[2] * p.y), static_cast<float>(cos_[2] * p.y + sin_[2] * p.x),
             p.z};
    return {static_cast<float>(static_cast<long double>(p.x) * scale_.x + move_.x),
            static_cast<float>(static_cast<long double>(p.y) * scale_.y + move_.y),
            static_cast<float>(static_cast<long double>(p.z) * scale_.z + move_.z)};
}

// The product and quotient stay in long double; rounding happens only where the caller narrows the
// result.
long double deg_to_rad(float degrees) {
    return static_cast<long double>(degrees) * static_cast<long double>(pi) / static_cast<long double>(180.0f);
}

void swap_values(float& p, float& q) {
    const float held = p;
    p = q;
    q = held;
}

}  // namespace molvex
