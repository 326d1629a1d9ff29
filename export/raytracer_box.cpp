// File/Export: the raytracer box and the two export commands. The box and
// its buttons are whole-screen pixels. The POV-Ray export writes the camera
// include beside the scene.
#include "export/raytracer_box.h"

#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/main_screen.h"
#include "export/polyray_scene.h"
#include "export/pov_camera.h"
#include "export/pov_scene.h"
#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

namespace {

constexpr std::string_view default_export_name = "MOLVEX.OUT";
constexpr std::string_view default_polyray_name = "MOLVEX.PI";

}  // namespace

void export_pov(App& app) {
    const CalendarDate date = app.io.devices->today();
    if (app.scene.count <= 0) return;
    std::string name = prompt_text(app.io, "EXPORT: Save as [MOLVEX.OUT]", text_mode);
    if (name.empty()) name = default_export_name;
    // A file that cannot be written ends the command without a message.
    // The camera include beside the export frames the scene as the view
    // shows it now.
    write_pov_export(name, app.scene, app.view, name, date);
}

void export_polyray(App& app) {
    const CalendarDate date = app.io.devices->today();
    if (app.scene.count <= 0) return;
    std::string name = prompt_text(app.io, "EXPORT: Save as [MOLVEX.PI]", text_mode);
    if (name.empty()) name = default_polyray_name;
    write_polyray_file(name, app.scene, name, date);
}

void choose_raytracer(App& app) {
    if (app.scene.count <= 0) return;

    constexpr std::array<std::string_view, 3> labels = {"  Pov", " Polyray", " Cancel"};
    std::array<Button, 3> buttons;
    make_button_row(180, 200, 55, 15, light_grey, 10, 3, labels, buttons);

    Graphics& gfx = app.io.gfx;
    {
        CursorHidden hidden(app.io);
        full_screen_viewport(app.io);
        // The panel's outline takes whatever drawing colour is current.
        gfx.setfillstyle(solid_fill, light_grey);
        gfx.bar3d(150, 150, 400, 220, 0, 0);
        for (const Button& b : buttons) draw_button(app.io, b);
        gfx.setcolor(black);
        gfx.outtextxy(160, 160, "           SELECT A RAYTRACER");
    }

    const PointerPosition at = wait_for_press(app.io).at;

    redraw_drawing_area(app);

    if (button_hit(buttons[0], at.x, at.y)) {
        export_pov(app);
    } else if (button_hit(buttons[1], at.x, at.y)) {
        export_polyray(app);
    }
}

}  // namespace molvex
