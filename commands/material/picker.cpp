// The picker: where the definition file is found, the list of its names,
// and the two menu commands. The list stands at x = 100, whole-screen pixels.
#include "commands/material/picker.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/main_screen.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "ui/dialogs/list_dialogs.h"

namespace molvex {

namespace {

constexpr int picker_x = 100, picker_chars = 40;

}  // namespace

std::vector<std::string> shipped_definition_folders() {
    const std::string program = program_folder();
    if (program.empty()) return {};
    const std::filesystem::path folder(program);
    return {folder.string(), (folder / ".." / "share" / "molvex").lexically_normal().string()};
}

std::string find_definition_file(std::string_view file_name, std::span<const std::string> shipped_folders) {
    // A received folder's own file serves, but not one that is a link out
    // of the folder: its lines would be someone else's file.
    const std::string here = find_file_ignoring_case(file_name);
    if (is_regular_file(here) && !lies_outside_scene_folder(here)) return here;
    for (const std::string& folder : shipped_folders) {
        const std::string shipped = find_file_ignoring_case((std::filesystem::path(folder) / file_name).string());
        if (is_regular_file(shipped)) return shipped;
    }
    return "";
}

std::string pick_name(App& app, std::string_view file_name, std::span<const std::string> shipped_folders) {
    if (app.scene.count <= 0) return "";
    const std::unique_ptr<std::FILE, FileCloser> file(
        open_file_for_reading(find_definition_file(file_name, shipped_folders)));
    if (!file) {
        app.io.devices->bell();
        return "";
    }
    const std::vector<std::string> names = read_definition_names(file.get());
    const std::string& current = app.scene.textures[static_cast<std::size_t>(app.scene.current)];
    return choose_name_typing(app.io, names, current, picker_x, picker_chars, [&app] { redraw_drawing_area(app); });
}

namespace {

void name_current_object(App& app, std::string_view file_name) {
    const std::string name = pick_name(app, file_name);
    // With no object current (objects there, none chosen) the name chosen
    // goes nowhere.
    if (name.empty() || app.scene.current < 1) return;
    // A definition name is never too long for a texture name, but a file
    // may hold one with a double quote, which a saved scene would lose.
    if (!set_texture_name(app.scene, app.scene.current, name)) app.io.devices->bell();
}

}  // namespace

void choose_texture(App& app) { name_current_object(app, "TEXTURES.DEF"); }

void choose_colour(App& app) { name_current_object(app, "COLORS.DEF"); }

}  // namespace molvex
