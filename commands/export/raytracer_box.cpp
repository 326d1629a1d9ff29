// File/Export: the raytracer box and the two export commands. The box and
// its buttons are whole-screen pixels. The POV-Ray export writes the camera
// include beside the scene.
#include "commands/export/raytracer_box.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/main_screen.h"
#include "export/export_shared.h"
#include "export/polyray_scene.h"
#include "export/polyray_templates.h"
#include "export/pov_camera.h"
#include "export/pov_scene.h"
#include "export/pov_templates.h"
#include "platform/files/writing.h"
#include "ui/button_box.h"
#include "ui/notice.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

namespace {

// The name taken when the Polyray prompt is answered with nothing; the prompt's bracket shows the
// same text.
constexpr std::string_view default_polyray_name = "MOLVEX.PI";

// Rounds up to whole decimal megabytes, so a size is never shown below what it is: 1,000,001 bytes
// gives (1,000,001 + 999,999) / 1,000,000 = 2, "2 MB", and 0 bytes gives "0 MB".
std::string megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t megabyte = 1'000'000;
    return std::to_string((bytes + megabyte - 1) / megabyte) + " MB";
}

}  // namespace

Outcome export_fits(const std::string& name, const SceneList& scene, const MeshLine& line) {
    const std::uint64_t needed = export_size_estimate(scene, line);
    // When the free room cannot be told (no value), the export goes ahead as if it fits; a size
    // equal to the free room also fits.
    const std::optional<std::uint64_t> free = free_bytes_beside(name);
    if (!free || needed <= *free) return Outcome::success();
    return Outcome::failure(name + " would take about " + megabytes(needed) + ", and its disk has " +
                            megabytes(*free) + " free: not written");
}

void tell_what_export_left_out(Services& io, const SceneList& scene, MeshCache& meshes) {
    const ExportNotes notes = export_notes(scene, meshes);
    if (!notes.missing_file.empty()) show_notice(io, "Missing file: " + notes.missing_file);
    // unnamed_object is an object number, 0 standing for none; each note gets its own notice, the
    // missing file first.
    if (notes.unnamed_object != 0)
        show_notice(io, "Name of object " + std::to_string(notes.unnamed_object) + " not used: not an identifier");
}

void export_pov(App& app) {
    const CalendarDate date = app.io.devices->today();
    // An empty scene ends the command before any prompt, so nothing is asked and nothing written.
    if (app.scene.count <= 0) return;
    std::string name = prompt_text(app.io, std::string("EXPORT: Save as [") + pov_export_name + "]", text_mode);
    if (name.empty()) name = pov_export_name;
    // The room is checked before anything is written, so a refused export leaves the old files as
    // they were.
    if (const Outcome fits = export_fits(name, app.scene, pov_triangle_line); !fits)
        return refuse_with_notice(app.io, fits.why());
    // The camera include beside the export frames the scene as the view
    // shows it now.
    if (const Outcome written = write_pov_export(name, app.scene, app.meshes, app.view, name, date); !written)
        return refuse_with_notice(app.io, written.why());
    // The notes come only after a successful write; a refused export returns before them.
    tell_what_export_left_out(app.io, app.scene, app.meshes);
}

void export_polyray(App& app) {
    const CalendarDate date = app.io.devices->today();
    if (app.scene.count <= 0) return;
    std::string name = prompt_text(app.io, "EXPORT: Save as [MOLVEX.PI]", text_mode);
    if (name.empty()) name = default_polyray_name;
    if (const Outcome fits = export_fits(name, app.scene, polyray_polygon_line); !fits)
        return refuse_with_notice(app.io, fits.why());
    if (const Outcome written = write_polyray_file(name, app.scene, name, date); !written)
        return refuse_with_notice(app.io, written.why());
    tell_what_export_left_out(app.io, app.scene, app.meshes);
}

void choose_raytracer(App& app) {
    if (app.scene.count <= 0) return;

    // The enumerators count 0, 1, 2 in the order of labels, so the index choose_button returns
    // maps straight onto a case.
    enum { pov, polyray, cancel };
    constexpr std::array<std::string_view, 3> labels = {"  Pov", " Polyray", " Cancel"};
    std::array<Button, 3> buttons;
    make_button_row(180, 200, 55, 15, light_grey, 10, 3, labels, buttons);

    // The panel's outline takes whatever drawing colour is current.
    draw_button_box(app.io, {.panel = {150, 150, 400, 220},
                             .buttons = buttons,
                             .title = "           SELECT A RAYTRACER",
                             .title_x = 160,
                             .title_y = 160});
    // An empty result is handled as Cancel below.
    const std::optional<int> chosen = choose_button(app.io, buttons);

    // The drawing area is redrawn before either export, so the box is gone before the file-name
    // prompt appears, and on Cancel too.
    redraw_drawing_area(app);

    switch (chosen.value_or(cancel)) {
    case pov: export_pov(app); break;
    case polyray: export_polyray(app); break;
    default: break;
    }
}

}  // namespace molvex
