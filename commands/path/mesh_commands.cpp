// Object/Sweep and Object/Extrude: the entered profile turned into a mesh
// file, swept about the axis that runs up the screen or pushed along the
// axis that the view looks along. World coordinates.
#include "commands/path/path_commands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "commands/path/command_helpers.h"
#include "path/path_geometry.h"
#include "path/point_files.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// The redraw still shows the entered points (after a sweep, turned through
// the whole angle); then they are used up and point entry is off.
void finish_profile(App& app) {
    redraw_scene(app.io, app.view, app.scene, app.meshes);
    app.view.entered_count = 0;
    app.view.point_entry_flag = false;
}

}  // namespace

// The mesh files are written under names taken as a record's: only into
// the current folder or below it.
Outcome write_sweep_mesh(App& app, std::string_view name, float step_radians, int steps) {
    if (name.empty()) return Outcome::failure("No name for the mesh file");
    // The axis that receives an entered point's vertical screen coordinate.
    const SweepAxis axis = app.view.view_code == ViewCode::zx ? SweepAxis::z : SweepAxis::y;
    std::vector<Point3> profile = entered_point_list(app);
    const std::vector<Triangle> triangles = sweep_triangles(profile, step_radians, steps, axis);
    if (Outcome written = write_mesh_file(app.meshes, name, triangles, WritePlace::below_current_folder); !written)
        return written;
    std::copy(profile.begin(), profile.end(), app.view.entered_points.begin());
    return Outcome::success();
}

Outcome write_extrude_mesh(App& app, std::string_view name, Point3 displacement) {
    if (name.empty()) return Outcome::failure("No name for the mesh file");
    return write_mesh_file(app.meshes, name, extrude_triangles(entered_point_list(app), displacement),
                           WritePlace::below_current_folder);
}

void sweep_profile(App& app) {
    if (app.view.entered_count <= 0) return;
    const std::string name = ask_file_name(app, "filename:");
    if (name.empty()) return;
    // Negative angles sweep the other way; an empty answer reads as 0.
    const float angle = ask_value(app, "Sweep Angle (deg)").value;
    if (!(std::fabs(angle) > zero_threshold)) return;
    const int steps = ask_count(app, "# of segments (>1)");
    if (steps <= 1) return;
    // The step is rounded to a float in degrees and again in radians.
    const float step_degrees = static_cast<float>(static_cast<long double>(angle) / steps);
    const float step = static_cast<float>(deg_to_rad(step_degrees));
    if (!add_written_file_object(app, "SWP", name, [&] { return write_sweep_mesh(app, name, step, steps); })) return;
    finish_profile(app);
}

void extrude_profile(App& app) {
    if (app.view.entered_count < 2) return;
    const std::string name = ask_file_name(app, "filename:");
    if (name.empty()) return;
    float l = 0;
    if (!ask_size(app, "Extrude length:", l)) return;
    // Along the axis that the view does not show.
    Point3 displacement{0, 0, l};
    if (app.view.view_code == ViewCode::yz) displacement = {-l, 0, 0};
    else if (app.view.view_code == ViewCode::zx) displacement = {0, -l, 0};
    if (!add_written_file_object(app, "RAW", name, [&] { return write_extrude_mesh(app, name, displacement); }))
        return;
    finish_profile(app);
}

}  // namespace molvex
