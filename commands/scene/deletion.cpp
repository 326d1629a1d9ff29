// Deleting objects. Both commands ask first and repaint the drawing area
// afterwards whatever the answer, which also removes the question's box.
#include "commands/scene/deletion.h"

#include <string>

#include "app/app.h"
#include "app/main_screen.h"
#include "ui/confirm.h"

namespace molvex {

void delete_object(App& app) {
    SceneList& scene = app.scene;
    if (scene.current <= 0) return;
    const std::string question = "Delete object #" + std::to_string(scene.current) + " ?";
    // The current object is always one to remove.
    if (confirm(app.io, scene.count, question) && remove_object(scene, scene.current)) show_file_name(app);
    redraw_drawing_area(app);
}

void delete_all(App& app) {
    if (confirm(app.io, app.scene.count, "Delete All?")) clear_scene(app.scene);
    redraw_drawing_area(app);
    show_file_name(app);
}

}  // namespace molvex
