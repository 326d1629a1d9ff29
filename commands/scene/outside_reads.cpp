// The question about reads outside the scene's folder: three lines in the
// Yes/No box over the drawing area, which is drawn again after it.
#include "commands/scene/outside_reads.h"

#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_screen.h"
#include "platform/files/reading.h"
#include "ui/confirm.h"

namespace molvex {

bool ask_to_read_outside(App& app, std::string_view reader, std::string_view first) {
    const std::vector<std::string> lines = {std::string(reader) + " reads files outside its folder,",
                                            "such as " + std::string(first) + ".", "Read them?"};
    const bool yes = confirm_lines(app.io, lines);
    redraw_drawing_area(app);
    return yes;
}

void ask_about_typed_name(App& app, std::string_view name) {
    if (app.scene.outside_reads == OutsideReads::refused && lies_outside_scene_folder(name) &&
        ask_to_read_outside(app, "The scene", name))
        app.scene.outside_reads = OutsideReads::allowed;
}

}  // namespace molvex
