// The small geometry that the model, the path files and the views share:
// points in world coordinates, the turns about the axes, degrees to radians,
// and the threshold below which a coordinate counts as zero.
#pragma once

namespace molvex {

struct Point3 {
    float x = 0, y = 0, z = 0;
};

inline constexpr double pi = 3.141592653589793;
// A coordinate, a size or a world extent whose magnitude is below this is zero.
inline constexpr double zero_threshold = 0.0005;

// Right-handed turns by an angle in radians; the sine and cosine are those
// of the angle as a double, the products taken in extended precision.
Point3 rotate_about_x(Point3 p, float angle);
Point3 rotate_about_y(Point3 p, float angle);
Point3 rotate_about_z(Point3 p, float angle);
Point3 add_points(Point3 p, Point3 q);
// The placing rule of an object's points, as the views draw them and as
// baked paths keep them: turned about x, then y, then z (each turn only when
// its angle, in radians, is not 0), then scaled and moved per component in
// extended precision.
Point3 place_point(Point3 p, Point3 move, Point3 scale, Point3 turn);

// One transform made ready to place many points (the corners of a mesh):
// the sines and cosines of its turns are worked out once rather than for
// every point. Places each point exactly as place_point does, bit for bit.
class Placement {
public:
    Placement(Point3 move, Point3 scale, Point3 turn);
    Point3 operator()(Point3 p) const;

private:
    Point3 move_, scale_;
    bool turns_[3];
    long double sin_[3], cos_[3];
};
// In extended precision, so that 45 degrees rounds to exactly the float 0.7853982.
long double deg_to_rad(float degrees);
void swap_values(float& p, float& q);

// A rectangle of the world's x-y plane: the world limits as the .WRL file
// holds them (x and y minimum, x and y maximum), as the view requests them,
// and as its window maps them.
struct WorldRect {
    float xmin = -1, ymin = -1, xmax = 1, ymax = 1;
    bool operator==(const WorldRect&) const = default;
};

}  // namespace molvex
