// File/Export: the box in which the user picks a raytracer, and the POV-Ray
// and Polyray export commands that ask for the file name.
#pragma once

namespace molvex {

struct App;

// The box with "  Pov", " Polyray" and " Cancel".
void choose_raytracer(App& app);
// Each asks for the file name and writes the whole scene.
void export_pov(App& app);
void export_polyray(App& app);

}  // namespace molvex
