// The question before unsaved work is closed or replaced, in the Yes/No box
// over the drawing area, which is drawn again after it.
#include "commands/scene/unsaved_work.h"

#include "app/app.h"
#include "app/history.h"
#include "app/main_screen.h"
#include "commands/scene/scene_file_commands.h"
#include "ui/confirm.h"

namespace molvex {

std::string save_changes_question(const App& app) { return "Save changes to " + scene_display_name(app) + "?"; }

bool settle_unsaved_work(App& app) {
    if (!has_unsaved_changes(app)) return true;
    const bool yes = ask_yes_or_no(app.io, save_changes_question(app));
    redraw_drawing_area(app);
    if (!yes) return true;
    save_scene(app);
    return !has_unsaved_changes(app);
}

void new_scene_after_asking(App& app) {
    if (settle_unsaved_work(app)) new_scene(app);
}

}  // namespace molvex
