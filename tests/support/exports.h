// Both scene writers side by side, for tests that hold them to the same
// rule, and the text each makes of a scene filled slot by slot.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "export/polyray_scene.h"
#include "export/pov_scene.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"

namespace molvex::testing {

using SceneWriter = std::function<void(std::FILE*, const SceneList&, std::string_view, CalendarDate)>;

inline const std::pair<const char*, SceneWriter> scene_writers[] = {
    {"POV-Ray", write_pov_scene},
    {"Polyray", write_polyray_scene},
};

// The writer's text for the objects, under the name "T" and a fixed date.
inline std::string exported(const SceneWriter& write, const Objects& objects) {
    const SceneList scene = scene_of(objects);
    return text_of([&](std::FILE* out) { write(out, scene, "T", CalendarDate{1, 2, 2026}); });
}

}  // namespace molvex::testing
