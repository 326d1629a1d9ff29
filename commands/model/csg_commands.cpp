// The CSG menu's commands: the brackets of scene_ops on the App's scene.
#include "commands/model/csg_commands.h"

#include "app/app.h"
#include "scene/scene_ops.h"

namespace molvex {

void open_union(App& app) { open_csg_group(app.scene, *app.io.devices, "UNION"); }
void open_difference(App& app) { open_csg_group(app.scene, *app.io.devices, "DIFFR"); }
void open_intersection(App& app) { open_csg_group(app.scene, *app.io.devices, "INTRS"); }
void open_composite(App& app) { open_csg_group(app.scene, *app.io.devices, "COMPS"); }
void close_group(App& app) { close_csg_group(app.scene, *app.io.devices); }

}  // namespace molvex
