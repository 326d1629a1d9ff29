// The start-up question about a recovery copy: drawn in the Yes/No box over
// the drawing area, which is drawn again after it. Whole-screen pixels.
#include "shell/recovery_offer.h"

#include <filesystem>

#include "app/app.h"
#include "app/main_screen.h"
#include "commands/scene/scene_file_commands.h"
#include "scene/recovery_copy.h"
#include "scene/scene_files.h"
#include "ui/confirm.h"
#include "ui/modal.h"

namespace molvex {

std::string restore_question(const std::string& cad_path) {
    return "Restore the unsaved scene of " + copy_time_text(cad_path) + "?";
}

bool copy_is_newer_than_scene(const std::string& cad_path, const std::string& scene_file) {
    const std::string name = copy_scene_name(cad_path);
    if (name.empty()) return false;
    const std::string found = find_scene_file(name);
    std::error_code error;
    if (!std::filesystem::equivalent(found.empty() ? name : found, scene_file, error) || error) return false;
    const auto copy_time = std::filesystem::last_write_time(cad_path, error);
    if (error) return false;
    const auto scene_time = std::filesystem::last_write_time(scene_file, error);
    return !error && copy_time > scene_time;
}

void offer_recovery_copy(App& app, const std::string& cad_path) {
    // The box answers No at once for an empty scene; the question is about
    // the copy's scene, never the one on the screen.
    bool yes = false;
    try {
        yes = confirm(app.io, 1, restore_question(cad_path));
    } catch (const CommandCancelled&) {
        // Escape answers nothing: the copy is offered again at the next start.
        redraw_drawing_area(app);
        return;
    }
    mark_copy_answered(cad_path);
    if (yes && restore_scene_copy(app, cad_path, copy_scene_name(cad_path))) {
        show_current_object(app);
        show_status_line(app);
        return;
    }
    if (yes) app.io.devices->bell();
    redraw_drawing_area(app);
}

}  // namespace molvex
