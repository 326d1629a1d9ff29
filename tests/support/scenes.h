// Scenes for tests, filled in slot by slot without the checks of
// append_record, so that any record text and texture name can be tried;
// and the records of a scene as a list, to compare whole.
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

// The records of a scene, in slot order from 1.
inline std::vector<std::string> records_of(const SceneList& scene) {
    return {scene.records.begin() + 1, scene.records.begin() + 1 + scene.count};
}

}  // namespace molvex::testing
