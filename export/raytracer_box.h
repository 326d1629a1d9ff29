// File/Export: the box in which the user picks a raytracer, and the POV-Ray
// export command that asks for the file name.
#pragma once

namespace molvex {

struct App;

// The box with "  Pov", " Polyray" and " Cancel".
void choose_raytracer(App& app);
// Asks for the file name and writes the whole scene.
void export_pov(App& app);

}  // namespace molvex
