// The object list and the file browser, on the modal list. Whole-screen
// pixels: the object list stands at x = 100, the browser at x = 231.
#include "ui/dialogs/list_dialogs.h"

#include <algorithm>
#include <optional>

#include "platform/files/names.h"
#include "ui/list_panel.h"

namespace molvex {

namespace {

constexpr int object_list_x = 100, object_list_chars = 40;
constexpr int browser_x = 231, browser_chars = 15;

}  // namespace

void select_object_from_list(Services& io, SceneList& scene, const std::function<void()>& repaint) {
    if (scene.count <= 0) return;
    const std::optional<int> chosen =
        choose_from_list(io, scene.used_records(), object_list_x, object_list_chars, repaint);
    if (chosen && *chosen >= 0 && *chosen <= scene.count) scene.set_current(*chosen);
}

std::string browse_files(Services& io, std::string_view pattern, const std::function<void()>& repaint) {
    return choose_name_from_list(io, find_matching_files(pattern), browser_x, browser_chars, repaint);
}

namespace {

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
    if (!current.empty() && found != names.end()) keys.current = static_cast<int>(found - names.begin()) + 1;
    return name_chosen(names, choose_from_list(io, names, x, width_chars, repaint, keys));
}

}  // namespace molvex
