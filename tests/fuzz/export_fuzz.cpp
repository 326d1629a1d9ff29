// Fuzz target: the two scene writers. The input is a scene, one record and
// its texture name to a line (the name after the first tab), up to the
// scene's hundred objects; both writers export it into memory. A name that
// is not an identifier must leave no trace: the export equals the export of
// the same scene with those names emptied.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/export_shared.h"
#include "export/polyray_scene.h"
#include "export/pov_scene.h"
#include "scene/records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using molvex::fuzz::require;
using molvex::fuzz::text_of;

molvex::SceneList scene_of(std::string_view text) {
    molvex::SceneList scene;
    while (!text.empty() && scene.count < molvex::max_objects) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t tab = line.find('\t');
        const std::string_view record = line.substr(0, tab);
        const std::string_view name = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        ++scene.count;
        scene.records[std::size_t(scene.count)] = record.substr(0, molvex::record_chars);
        scene.textures[std::size_t(scene.count)] = name.substr(0, molvex::texture_chars);
    }
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const molvex::SceneList scene = scene_of(std::string_view(reinterpret_cast<const char*>(data), size));
    molvex::SceneList named_only = scene;
    for (std::string& name : named_only.textures)
        if (!molvex::is_scene_identifier(name)) name.clear();
    const molvex::CalendarDate date{1, 2, 2026};
    molvex::MeshCache meshes;
    for (auto write : {molvex::write_pov_scene, molvex::write_polyray_scene}) {
        const std::string text = text_of([&](std::FILE* out) { write(out, scene, "F", date); });
        const std::string plain = text_of([&](std::FILE* out) { write(out, named_only, "F", date); });
        require(text == plain, "a name that is not an identifier leaves no trace");
    }
    const molvex::ExportNotes notes = molvex::export_notes(scene, meshes);
    require(notes.unnamed_object >= 0 && notes.unnamed_object <= scene.count, "the object said is in the scene");
    return 0;
}
