// The scene's folder as the border of what a record may name: decided on
// the real path, after the system has resolved every link and "..", so
// that no spelling of a name leads out of it.
#include "commands/export/scene_folder.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/files.h"

namespace molvex {

std::optional<std::string> record_file_inside_scene_folder(std::string_view record_name,
                                                           const std::string& scene_folder) {
    if (record_name.empty() || scene_folder.empty() || scene_folder.front() != '/') return std::nullopt;
    const std::string found = find_record_file(record_name);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(found.c_str(), nullptr), &std::free);
    if (!real || !is_regular_file(real.get())) return std::nullopt;
    const std::string path = real.get();
    const std::string inside = scene_folder == "/" ? "/" : scene_folder + "/";
    if (path.size() <= inside.size() || path.compare(0, inside.size(), inside) != 0) return std::nullopt;
    return path;
}

}  // namespace molvex
