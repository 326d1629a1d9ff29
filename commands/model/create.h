// Primitive creation: the commands of the Object menu and the Light menu
// that ask for a few values, compose the new object's record, append it and
// draw its wireframe at once.
#pragma once

namespace molvex {

struct App;

void create_plane(App& app, char axis);  // 'X', 'Y' or 'Z'
void create_plane_x(App& app);
void create_plane_y(App& app);
void create_plane_z(App& app);
void create_cylinder(App& app);
void create_cone(App& app);
void create_sphere(App& app);
void create_ellipsoid(App& app);
void create_torus(App& app);
void create_box(App& app);
void create_height_field(App& app);
// Names a triangle file in a RAW record; a model made by another tool (one
// the model importer reads) is first imported into a new triangle file in
// the current folder, and a bad one refused with the bell and its reason.
void create_raw_object(App& app);
void create_light(App& app);

}  // namespace molvex
