// Scene redraw and the wireframe of every object type. Each routine builds
// its points in the object's own frame, places them by the object's
// transform (T translation, S scale, R rotation in radians) and draws the
// segments through the current view, in the current colour, inside the
// drawing-area viewport that the caller has set.
#pragma once

#include <string_view>

#include "view/view_state.h"

namespace molvex {

struct App;

// Grid (when on), axes, every record, the entered points.
void redraw_scene(App& app);
// Draws one record in the current colour; the caller sets colour, cursor and viewport.
void draw_record(App& app, std::string_view record);

void draw_plane(App& app, int w, char axis, Point3 t, Point3 s, const Point3& r);
void draw_cylinder(App& app, int w, float radius, float length, Point3 t, Point3 s, const Point3& r);
void draw_cone(App& app, int w, float radius, float length, Point3 t, Point3 s, const Point3& r);
void draw_sphere(App& app, int w, Point3 centre, float radius);
void draw_ellipsoid(App& app, int w, float a, float b, float c, Point3 t, Point3 s, const Point3& r);
void draw_torus(App& app, int w, float major, float minor, Point3 t, Point3 s, const Point3& r);
void draw_box(App& app, int w, Point3 t, Point3 s, const Point3& r);
void draw_height_field(App& app, int w, Point3 t, Point3 s, const Point3& r);
void draw_light(App& app, int w, Point3 t, Point3 s);
void draw_triangle(App& app, int w, Point3& v1, Point3& v2, Point3& v3, const Point3& r, Point3 t, Point3 s);
void draw_path_file(App& app, std::string_view file_name, Point3 t, Point3 s, const Point3& r);

}  // namespace molvex
