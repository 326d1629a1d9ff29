// The scenes opened or saved last, newest first, kept in a text file of the
// user's state folder (beside the recovery copies) so that a later session
// finds them again: one absolute path of a .CAD file a line, DOS text. No
// pixels, no prompts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/outcome.h"

namespace molvex {

// How many scenes the list keeps.
inline constexpr int kept_recent_scenes = 10;
// The list's file in the state folder.
inline constexpr std::string_view recent_scenes_file_name = "recent_scenes.txt";

// Where a session keeps its list: the file in the state folder, or nothing
// (a fresh App, a scripted session without a state folder of its own).
struct RecentScenes {
    std::string file;          // "" keeps no list
    bool not_written = false;  // a write failed: the list stays as it was
};

// The list in the file, newest first. Lines that are not absolute paths,
// repeats of an earlier line and lines past the kept number are passed
// over; a file that is missing, too long or no ordinary file gives none.
std::vector<std::string> read_recent_scenes(const std::string& file);

// The list with the path first, taken out from where it stood before, and
// cut to the kept number.
std::vector<std::string> with_recent_scene(std::vector<std::string> list, const std::string& path);
// The list without the path.
std::vector<std::string> without_recent_scene(std::vector<std::string> list, const std::string& path);

// Writes the list whole, making the state folder when it is missing.
Outcome write_recent_scenes(const std::string& file, const std::vector<std::string>& list);

}  // namespace molvex
