// Whether a file that a scene's record names lies inside the scene's folder,
// for work that takes the scene's files elsewhere (a render on other
// machines): only such files are read, the others count as missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace molvex {

// The real path of the file a record names (every link resolved), when it
// is an ordinary file that lies inside the folder whose real path is
// scene_folder; nullopt when it is missing, not an ordinary file, or lies
// outside that folder. The name is read as a record's: "\" and "/" part
// folders, each part found whatever its case, "." and ".." as the system
// takes them, relative to the current folder (the scene's) unless it is
// absolute.
std::optional<std::string> record_file_inside_scene_folder(std::string_view record_name,
                                                           const std::string& scene_folder);

}  // namespace molvex
