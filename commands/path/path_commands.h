// The Path menu and the Object menu's Sweep and Extrude: paths made from the
// entered points or from a formula, loaded or baked into new path files, and
// the entered profile turned into a swept or extruded mesh file.
#pragma once

#include <string_view>

#include "platform/base/outcome.h"
#include "scene/geometry.h"

namespace molvex {

struct App;

void path_load(App& app);
void path_save(App& app);
void path_freehand(App& app);
void path_linear(App& app);
void path_circular(App& app);
void path_parabola(App& app);
void path_helix(App& app);

void sweep_profile(App& app);
void extrude_profile(App& app);
// Writes the mesh of the entered profile swept about the view's upward axis
// in steps of step_radians; once the file is written, the entered points
// hold the profile turned by the whole sweep. A failure, naming the file,
// when it was not written.
Outcome write_sweep_mesh(App& app, std::string_view name, float step_radians, int steps);
// Writes the band between the entered profile and its copy moved by the
// displacement. A failure, naming the file, when it was not written.
Outcome write_extrude_mesh(App& app, std::string_view name, Point3 displacement);

}  // namespace molvex
