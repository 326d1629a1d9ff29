// Primitive creation: the commands of the Object menu and the Light menu
// that ask for a few values, compose the new object's record, append it and
// draw its wireframe at once.
#pragma once

#include <string_view>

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

// The parts of RAW that bring a file into the scene, for whatever else hands
// the program a model or a triangle file (a drop on the window, the command
// line). How each ended: the object was added, or it was refused with the
// bell and the reason (or the bell alone, for a full scene), or the user
// ended it with Escape.
enum class BroughtIn { added, refused, cancelled };
// Adds the RAW object naming a triangle file as the name is written in its
// record, and draws it, as RAW answered with that name does.
BroughtIn add_raw_object(App& app, std::string_view name);
// Imports a model made by another tool (one the model importer reads) into
// a new triangle file in the current folder and adds the RAW object naming
// that file, as RAW answered with the model does: a notice while it runs,
// which Escape ends, and one that tells the triangles and the size after.
BroughtIn import_raw_object(App& app, std::string_view name);
// Brings a triangle file from anywhere into the current folder as an import
// brings a model: its triangles, read by the mesh files' rule, written as a
// new triangle file under a free name, and the RAW object naming that file
// added, with the same notices and the same undo (which removes the file).
// A file that holds no triangle is refused.
BroughtIn import_triangle_file(App& app, std::string_view name);

}  // namespace molvex
