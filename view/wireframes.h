// Scene redraw and the wireframe of every object type. Each routine builds
// its points in the object's own frame, places them by the object's
// transform (T translation, S scale, R rotation in radians) and draws the
// segments through the current view, in the current colour, inside the
// drawing-area viewport that the caller has set.
#pragma once

#include <string_view>

#include "platform/files/reading.h"
#include "view/view_state.h"

namespace molvex {

class Graphics;
class MeshCache;
struct SceneList;
struct Services;

// Grid (when on), axes, every record, the entered points, the cursor hidden;
// leaves the whole-screen viewport. Mesh files are read through meshes, and
// only where the scene may read them (SceneList::outside_reads).
void redraw_scene(Services& io, ViewState& view, const SceneList& scene, MeshCache& meshes);
// Draws one record in the current colour; the caller sets colour, cursor and
// viewport. A file the scene may not read (reads) draws as a missing one.
void draw_record(Services& io, const ViewState& view, std::string_view record, MeshCache& meshes,
                 OutsideReads reads);

void draw_plane(const ViewState& view, Graphics& gfx, char axis, Point3 t, Point3 s, const Point3& r);
void draw_cylinder(const ViewState& view, Graphics& gfx, float radius, float length, Point3 t, Point3 s,
                   const Point3& r);
void draw_cone(const ViewState& view, Graphics& gfx, float radius, float length, Point3 t, Point3 s,
               const Point3& r);
void draw_sphere(const ViewState& view, Graphics& gfx, Point3 centre, float radius);
void draw_ellipsoid(const ViewState& view, Graphics& gfx, float a, float b, float c, Point3 t, Point3 s,
                    const Point3& r);
void draw_torus(const ViewState& view, Graphics& gfx, float major, float minor, Point3 t, Point3 s, const Point3& r);
void draw_box(const ViewState& view, Graphics& gfx, Point3 t, Point3 s, const Point3& r);
void draw_height_field(const ViewState& view, Graphics& gfx, Point3 t, Point3 s, const Point3& r);
void draw_light(const ViewState& view, Graphics& gfx, Point3 t, Point3 s);
// The path's points as markers joined by segments; sets the drawing viewport
// and leaves it set.
void draw_path_file(Services& io, const ViewState& view, std::string_view file_name, OutsideReads reads, Point3 t,
                    Point3 s, const Point3& r);

}  // namespace molvex
