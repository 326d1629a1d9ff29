// The object list and the file browser, on the modal list. Whole-screen
// pixels: the object list stands at x = 100, the browser at x = 231.
#include "ui/dialogs/list_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/names.h"
#include "ui/list_panel.h"

namespace molvex {

namespace {

// Widths are in characters; the list makes them pixels by multiplying by the width of "W".
constexpr int object_list_x = 100, object_list_chars = 40;
constexpr int browser_x = 231, browser_chars = 15;

}  // namespace

void select_object_from_list(Services& io, SceneList& scene, const std::function<void()>& repaint) {
    if (scene.count <= 0) return;
    const std::optional<int> chosen =
        choose_from_list(io, scene.used_records(), object_list_x, object_list_chars, repaint);
    // With the window at the top, the strip above the first row gives 0, which is passed on to
    // set_current; a row past the last object gives a number above count, which is dropped.
    if (chosen && *chosen >= 0 && *chosen <= scene.count) scene.set_current(*chosen);
}

std::string browse_files(Services& io, std::string_view pattern, const std::function<void()>& repaint) {
    return browse_folders(
        io, "", [&](const std::string& name) { return matches_pattern(name, pattern); }, repaint);
}

std::string browse_folders(Services& io, std::string folder, const std::function<bool(const std::string&)>& wanted,
                           const std::function<void()>& repaint) {
    namespace fs = std::filesystem;
    // Each pass lists one folder; pressing a folder changes folder and loops, while pressing a
    // file or nothing returns.
    for (;;) {
        const BrowsedFolder listing = list_folder(folder);
        std::vector<std::string> names;
        std::error_code error;
        // On error canonical gives an empty path, which differs from "/", so ".." is still
        // offered.
        if (fs::canonical(folder.empty() ? fs::path(".") : fs::path(folder), error) != fs::path("/"))
            names.emplace_back("..");
        // The trailing "/" is what later tells a pressed folder from a file.
        for (const std::string& name : listing.folders) names.push_back(name + "/");
        for (const std::string& name : listing.files)
            if (wanted(name)) names.push_back(name);
        const std::string chosen = choose_name_from_list(io, names, browser_x, browser_chars, repaint);
        if (chosen.empty()) return "";
        // For example, folder "sub" with ".." gives "sub/..", normalised to ".", which then
        // becomes "" for the current folder.
        std::string way = (fs::path(folder) / chosen).lexically_normal().string();
        if (chosen != ".." && !chosen.ends_with('/')) return way;
        while (way.ends_with('/')) way.pop_back();
        folder = way == "." ? "" : way;
    }
}

namespace {

// Entries are numbered from 1, so 0 (the strip above the rows), no choice or a number past the end
// all give "".
std::string name_chosen(std::span<const std::string> names, std::optional<int> chosen) {
    if (!chosen || *chosen < 1 || *chosen > static_cast<int>(names.size())) return "";
    return names[static_cast<std::size_t>(*chosen - 1)];
}

}  // namespace

std::string choose_name_from_list(Services& io, std::span<const std::string> names, int x, int width_chars,
                                  const std::function<void()>& repaint) {
    return name_chosen(names, choose_from_list(io, names, x, width_chars, repaint));
}

std::string choose_name_typing(Services& io, std::span<const std::string> names, std::string_view current, int x,
                               int width_chars, const std::function<void()>& repaint) {
    ListKeys keys;
    const auto found = std::find(names.begin(), names.end(), current);
    // The list marks entries by their 1-based number, hence the +1.
    if (!current.empty() && found != names.end()) keys.current = static_cast<int>(found - names.begin()) + 1;
    return name_chosen(names, choose_from_list(io, names, x, width_chars, repaint, keys));
}

}  // namespace molvex
