// Scenes for tests, filled in slot by slot without the checks of
// append_record, so that any record text and texture name can be tried.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scene/records.h"

namespace molvex::testing {

// Record texts with their texture names, in slot order from 1.
using Objects = std::vector<std::pair<std::string, std::string>>;

inline SceneList scene_of(const Objects& objects) {
    SceneList scene;
    for (const auto& [record, texture] : objects) {
        ++scene.count;
        scene.records[scene.count] = record;
        scene.textures[scene.count] = texture;
    }
    return scene;
}

}  // namespace molvex::testing
