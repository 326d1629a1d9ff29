// File/Export: the box in which the user picks a raytracer, and the POV-Ray
// and Polyray export commands that ask for the file name.
#pragma once

#include <string>

#include "export/mesh_lines.h"
#include "platform/base/outcome.h"

namespace molvex {

struct App;
class MeshCache;
struct SceneList;
struct Services;

// The box with "  Pov", " Polyray" and " Cancel".
void choose_raytracer(App& app);
// Each asks for the file name and writes the whole scene. A file that cannot
// be written (a link among them: see write_files), or an export that would
// not fit on its disk (export_fits), rings the bell and is named in a notice
// (the old files stay as they were); what the export left out is said
// afterwards.
void export_pov(App& app);
void export_polyray(App& app);

// Whether the export of the scene into the named file, its meshes' lines of
// the raytracer's form (line), would fit on the disk that is to hold it, by
// its size as export_size_estimate tells it against the room the disk has
// free; a failure names the file and both sizes. A disk whose room cannot be
// told is taken as having room.
Outcome export_fits(const std::string& name, const SceneList& scene, const MeshLine& line);

// One notice each, in turn: the first mesh or height-field file that is not
// there, and the first object whose texture name was not used.
void tell_what_export_left_out(Services& io, const SceneList& scene, MeshCache& meshes);

}  // namespace molvex
