// Adding objects and the CSG brackets, with the bell for a refusal.
#include "scene/scene_ops.h"

#include "platform/devices.h"

namespace molvex {

bool add_object(SceneList& scene, Devices& devices, std::string_view record) {
    if (append_record(scene, record)) return true;
    devices.bell();
    return false;
}

void open_csg_group(SceneList& scene, Devices& devices, std::string_view opener) {
    if (add_object(scene, devices, opener)) ++scene.csg_depth;
}

void close_csg_group(SceneList& scene, Devices& devices) {
    if (scene.csg_depth <= 0) return;
    --scene.csg_depth;
    const bool outermost = scene.csg_depth == 0;
    // A full list refuses the closer; the group then stays open, so that the
    // depth still counts the openers without closers.
    if (!add_object(scene, devices, outermost ? "ENDF" : "END")) ++scene.csg_depth;
}

}  // namespace molvex
