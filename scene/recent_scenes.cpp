// The list of recent scenes: read with a bound, written whole by the one
// writer.
#include "scene/recent_scenes.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/files/reading.h"
#include "platform/files/writing.h"
#include "scene/recovery_copy.h"

namespace molvex {

namespace {

// Ten paths, each at most PATH_MAX long: anything longer was not written by
// the program.
constexpr std::size_t max_recent_file_bytes = kept_recent_scenes * 4200;

}  // namespace

// Gives an empty list when the name is empty or the read does not finish with done, so a missing
// or oversized file reads as no recent scenes.
std::vector<std::string> read_recent_scenes(const std::string& file) {
    std::vector<std::string> list;
    std::string text;
    if (file.empty() || read_named_text(file, max_recent_file_bytes, text) != TextRead::done) return list;
    std::istringstream lines(text);
    std::string line;
    // Reading stops once ten paths are kept, so any lines after them are never looked at.
    while (std::getline(lines, line) && list.size() < static_cast<std::size_t>(kept_recent_scenes)) {
        // Lines are written ending in "\r\n"; getline leaves the '\r', which is dropped here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() != '/') continue;
        // A repeat keeps only its first, newest position.
        if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(line);
    }
    return list;
}

std::vector<std::string> with_recent_scene(std::vector<std::string> list, const std::string& path) {
    // Taking the path out first keeps it to one entry. With ten other paths, the insert makes
    // eleven and the resize drops the oldest.
    list = without_recent_scene(std::move(list), path);
    list.insert(list.begin(), path);
    if (list.size() > static_cast<std::size_t>(kept_recent_scenes)) list.resize(kept_recent_scenes);
    return list;
}

std::vector<std::string> without_recent_scene(std::vector<std::string> list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    return list;
}

Outcome write_recent_scenes(const std::string& file, const std::vector<std::string>& list) {
    // The state folder may not exist before the first write.
    if (!make_state_folder(std::filesystem::path(file).parent_path().string()))
        return Outcome::failure("Could not make the folder of " + file);
    return write_whole_file(file, [&](std::FILE* out) {
        for (const std::string& path : list) std::fprintf(out, "%s\r\n", path.c_str());
    });
}

}  // namespace molvex
