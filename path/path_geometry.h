// The geometry of paths and meshes, free of any screen: the points of the
// formula paths, a path baked by its record's transform, the triangles of a
// sweep and of an extrusion, and the names that baking writes. World
// coordinates throughout; values are computed in extended precision and each
// coordinate is rounded to a float once, at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "path/point_files.h"
#include "scene/geometry.h"
#include "scene/records.h"

namespace molvex {

// Where a curve built in its own frame (a, b, w) lies in the world: a runs
// along the view's horizontal axis, b along its vertical axis and w along the
// axis that the view looks along.
enum class CurvePlane {
    xy,  // the isometric and YX views: (a, b, w)
    zy,  // the YZ view: (w, b, a)
    xz,  // the ZX view: (a, w, b)
};

// The n + 1 points from p0 to p1 in equal steps.
std::vector<Point3> linear_path(Point3 p0, Point3 p1, int segments);
// An arc of the given radius about the origin, from the plane's horizontal
// axis through arc_degrees towards its vertical axis.
std::vector<Point3> circular_path(float radius, float arc_degrees, int segments, CurvePlane plane);
// The half parabola b = c·a² from the origin up to the height, in equal steps along a.
std::vector<Point3> parabola_path(float coefficient, float height, int segments, CurvePlane plane);
// A helix of the given radius that turns once per unit of height and rises
// along the axis that the view looks along.
std::vector<Point3> helix_path(float radius, float height, int segments, CurvePlane plane);

// A path point placed as the views draw it: turned about x, then y, then z
// (each turn only when its angle, in radians, is not 0), then scaled and moved.
Point3 bake_path_point(Point3 p, const Transform& radians);

// The file a path's points are baked into: the source name up to its first
// ".", then ".pth". A "\" in the source name separates folders, as on DOS.
std::string baked_path_name(std::string_view source);
// True when the name stays in the current folder or below it: it is not
// absolute, names no DOS drive and has no ".." part. Both "/" and "\"
// separate its parts.
bool stays_below_current_folder(std::string_view name);

// The axis a profile is swept about: the one that runs up the screen.
enum class SweepAxis { y, z };

// The surface swept by the profile through n steps of step_radians about the
// axis. Every band between two neighbouring profile points becomes two
// triangles per step; the profile is turned by one step at each pass and is
// left turned by the whole sweep.
std::vector<Triangle> sweep_triangles(std::vector<Point3>& profile, float step_radians, int steps, SweepAxis axis);
// The band between the profile and its copy moved by the displacement.
std::vector<Triangle> extrude_triangles(const std::vector<Point3>& profile, Point3 displacement);

}  // namespace molvex
