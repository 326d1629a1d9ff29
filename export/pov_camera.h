// The camera include written beside every POV-Ray export: an orthographic
// camera that frames the scene as the current view frames it in the drawing
// area, and a white light at the camera when the scene has none of its own.
// POV-Ray reads it ahead of the scene (its include-header option), so it
// holds literal numbers and colours only.
//
// Spaces: world coordinates of the scene (as the export writes them); the
// view's horizontal u and vertical v; pixels of a render the size of the
// drawing area.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "scene/records.h"
#include "view/view_state.h"

namespace molvex {

class MeshCache;

// The include's name for an export's name: the export's name with its
// extension (from the last dot of the file's own name) replaced by
// "_C.INC", or with "_C.INC" appended when it has none, in the export's
// folder. MOLVEX.OUT gives MOLVEX_C.INC, out/scene.pov out/scene_C.INC.
std::string camera_include_name(std::string_view export_name);

// The size of a render that matches the drawing area pixel for pixel: the
// view maps the window's edges onto the centres of the area's outer pixels,
// so it shows 477 × 462 pixels for a window of 476 × 461 pixel steps.
struct RenderSize {
    int width = 0, height = 0;
};
RenderSize drawing_area_render_size(const ViewState& view);

// Where an orthographic camera must stand to show what the view shows,
// world coordinates. right and up span the whole picture (image left to
// right, bottom to top); direction points into the picture.
struct ViewCamera {
    double location[3] = {0, 0, 0};
    double direction[3] = {0, 0, 0};
    double right[3] = {0, 0, 0};
    double up[3] = {0, 0, 0};
};
// The camera for the current view and world window, standing far enough
// back along the view axis that every object of the scene is in front of it.
ViewCamera view_camera(const ViewState& view, const SceneList& scene, MeshCache& meshes);

// Whether the export writes a light: some "LTS" record with a position
// that is a number.
bool scene_has_light(const SceneList& scene);

// Writes the include as DOS text. export_name is the export's name as
// typed; its file part is named in the include's comment.
void write_pov_camera(std::FILE* out, const ViewState& view, const SceneList& scene, MeshCache& meshes,
                      std::string_view export_name);

// The name File/Export gives a POV-Ray export when none is typed, and the
// name under which the preview and the render write theirs.
inline constexpr const char* pov_export_name = "MOLVEX.OUT";

// Writes the export into the named file and the camera include beside it,
// as one save (both or neither; see write_files). A failure names the file
// that refused.
Outcome write_pov_export(const std::string& path, const SceneList& scene, MeshCache& meshes, const ViewState& view,
                         std::string_view name_as_typed, CalendarDate date);

}  // namespace molvex
