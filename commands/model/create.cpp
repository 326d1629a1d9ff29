// Primitive creation: the Object menu's solids and the Light menu. Each
// command asks for its values with the text prompt, builds the new object's
// record from the answers exactly as they were typed, appends it and draws its
// wireframe at once over the drawing area (world coordinates through the
// current view), without redrawing the rest of the scene. RAW answered with a
// model made by another tool imports it into a triangle file of its own; a
// triangle file handed over from another folder is brought in the same way.
#include "commands/model/create.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/history.h"
#include "app/main_screen.h"
#include "commands/scene/outside_reads.h"
#include "commands/view/view_commands.h"
#include "path/model_import.h"
#include "path/point_files.h"
#include "platform/base/outcome.h"
#include "platform/end_request.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "scene/records.h"
#include "scene/scene_ops.h"
#include "ui/dialogs/list_dialogs.h"
#include "ui/modal.h"
#include "ui/notice.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// The nine transform words of an object at the origin, unturned, unit size.
constexpr Point3 no_move{0, 0, 0};
constexpr Point3 unit_scale{1, 1, 1};
constexpr Point3 no_turn{0, 0, 0};

// One answer: the text as typed and its value.
struct Answer {
    std::string text;
    float value = 0;
};

// Asks for a size until it gets one of magnitude at least 0.0005. An empty
// answer marks the command cancelled; the caller still asks its remaining
// sizes, so the user sees the same prompts whether or not one was skipped.
Answer ask_size(App& app, std::string_view question, bool& cancelled) {
    for (;;) {
        Answer answer;
        answer.text = prompt_text(app.io, question, numeric_mode);
        if (answer.text.empty()) {
            cancelled = true;
            return answer;
        }
        answer.value = word_value(answer.text);
        if (std::fabs(answer.value) >= zero_threshold) return answer;
    }
}

// A value asked once; any answer, the empty one included, is taken.
Answer ask_once(App& app, std::string_view question) {
    Answer answer;
    answer.text = prompt_text(app.io, question, numeric_mode);
    answer.value = word_value(answer.text);
    return answer;
}

// Draws a new object's wireframe in white over the drawing area.
template <typename Draw>
void draw_new_object(App& app, Draw draw) {
    app.io.gfx.setcolor(white);
    const ViewportScope area(app.io.gfx, drawing_viewport(app.view));
    CursorHidden hidden(app.io);
    draw();
}

// Appends the new object's record, or refuses it with the bell.
bool add_new_object(App& app, std::string_view record) { return add_object(app.scene, *app.io.devices, record); }

}  // namespace

void create_plane(App& app, char axis) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(axis)));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(axis)));
    std::string record = "PLN ";
    record += upper;
    record += ' ';
    record += identity_transform_words;
    if (!add_new_object(app, record)) return;
    draw_new_object(app, [&] { draw_plane(app.view, app.io.gfx, lower, no_move, unit_scale, no_turn); });
}

void create_plane_x(App& app) { create_plane(app, 'X'); }
void create_plane_y(App& app) { create_plane(app, 'Y'); }
void create_plane_z(App& app) { create_plane(app, 'Z'); }

namespace {

// The cylinder and the cone ask alike, a radius and a length, and are drawn
// from the same two numbers.
using DrawRadiusLength = void (*)(const ViewState&, Graphics&, float radius, float length, Point3 t, Point3 s,
                                  const Point3& r);

void create_radius_length(App& app, std::string_view type_word, DrawRadiusLength draw) {
    bool cancelled = false;
    const Answer radius = ask_size(app, "Radius", cancelled);
    const Answer length = ask_size(app, "Length", cancelled);
    if (cancelled) return;
    const std::string record =
        std::string(type_word) + " " + radius.text + " " + length.text + " " + std::string(identity_transform_words);
    if (!add_new_object(app, record)) return;
    draw_new_object(app,
                    [&] { draw(app.view, app.io.gfx, radius.value, length.value, no_move, unit_scale, no_turn); });
}

}  // namespace

void create_cylinder(App& app) { create_radius_length(app, "CYL", draw_cylinder); }

void create_cone(App& app) { create_radius_length(app, "CON", draw_cone); }

void create_sphere(App& app) {
    bool cancelled = false;
    const Answer radius = ask_size(app, "Radius", cancelled);
    if (cancelled) return;
    // A centre answer that reads as 0 (the empty one among them) is written
    // "0.0", so a sphere record never holds an empty word.
    auto centre_word = [](const Answer& answer) { return answer.value == 0 ? std::string("0.0") : answer.text; };
    const Answer x = ask_once(app, "Xcenter");
    const Answer y = ask_once(app, "Ycenter");
    const Answer z = ask_once(app, "Zcenter");
    const std::string record = "SPH " + radius.text + " 0.0 0.0 0.0 " + centre_word(x) + " " + centre_word(y) + " " +
                               centre_word(z) + " 1 1 1";
    if (!add_new_object(app, record)) return;
    draw_new_object(app, [&] {
        draw_sphere(app.view, app.io.gfx, Point3{x.value, y.value, z.value}, radius.value);
    });
}

void create_ellipsoid(App& app) {
    bool cancelled = false;
    const Answer a = ask_size(app, "X radius", cancelled);
    const Answer b = ask_size(app, "Y radius", cancelled);
    const Answer c = ask_size(app, "Z radius", cancelled);
    if (cancelled) return;
    const std::string record =
        "ELI " + a.text + " " + b.text + " " + c.text + " " + std::string(identity_transform_words);
    if (!add_new_object(app, record)) return;
    draw_new_object(
        app, [&] { draw_ellipsoid(app.view, app.io.gfx, a.value, b.value, c.value, no_move, unit_scale, no_turn); });
}

void create_torus(App& app) {
    bool cancelled = false;
    // The minor radius is asked first, but the record holds the major first.
    const Answer minor = ask_size(app, "Minor radius", cancelled);
    const Answer major = ask_size(app, "Major radius", cancelled);
    if (cancelled) return;
    const std::string record = "TOR " + major.text + " " + minor.text + " " + std::string(identity_transform_words);
    if (!add_new_object(app, record)) return;
    draw_new_object(
        app, [&] { draw_torus(app.view, app.io.gfx, major.value, minor.value, no_move, unit_scale, no_turn); });
}

void create_box(App& app) {
    bool cancelled = false;
    const Answer x = ask_size(app, "X length", cancelled);
    const Answer y = ask_size(app, "Y length", cancelled);
    const Answer z = ask_size(app, "Z length", cancelled);
    if (cancelled) return;
    // A box has no words of its own: its lengths are the scale of a unit box.
    const std::string record = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 " + x.text + " " + y.text + " " + z.text;
    if (!add_new_object(app, record)) return;
    draw_new_object(app, [&] {
        draw_box(app.view, app.io.gfx, no_move, Point3{x.value, y.value, z.value}, no_turn);
    });
}

void create_height_field(App& app) {
    const std::string name = prompt_text(app.io, "Enter filename:", text_mode);
    if (name.empty()) return;
    ask_about_typed_name(app, name);
    if (!add_new_object(app, file_object_record("HFL", name))) return;
    draw_new_object(app, [&] { draw_height_field(app.view, app.io.gfx, no_move, unit_scale, no_turn); });
}

namespace {

std::string size_text(float extent) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(extent));
    return text;
}

// The triangle file an import wrote.
struct ImportedFile {
    std::string name;
    bool shortened = false;  // the model's name was cut to fit a record's word
    std::size_t triangles = 0;
    Point3 size{0, 0, 0};
};

// Writes the imported triangles, whose box runs from low to high, as a new
// triangle file in the current folder. Everything is checked before the
// file is written, so a failure leaves the folder as it was.
Result<ImportedFile> write_triangle_file(App& app, std::string_view name, std::span<const Triangle> triangles,
                                         Point3 low, Point3 high) {
    ImportedFile file;
    const TriangleFileName chosen = free_triangle_file_name(name, word_chars);
    file.name = chosen.name;
    file.shortened = chosen.shortened;
    if (file.name.empty()) return Result<ImportedFile>::failed("No free name for the triangle file");
    if (!can_append(app.scene, file_object_record("RAW", file.name)))
        return Result<ImportedFile>::failed("The scene is full");
    // An end asked for during the import ends the program before anything
    // is written.
    end_if_requested();
    if (const Outcome written = write_mesh_file(app.meshes, file.name, triangles); !written)
        return Result<ImportedFile>::failed(written.why());
    file.triangles = triangles.size();
    file.size = {high.x - low.x, high.y - low.y, high.z - low.z};
    return file;
}

// Adds the RAW record naming the triangle file an import wrote, draws the
// scene with it and tells what came in; or refuses the import with the bell
// and the reason.
BroughtIn add_imported_object(App& app, const Result<ImportedFile>& file) {
    if (!file) {
        refuse_with_notice(app.io, file.failure());
        return BroughtIn::refused;
    }
    if (!add_new_object(app, file_object_record("RAW", file->name))) return BroughtIn::refused;
    note_imported_file(app, file->name);
    redraw_scene(app.io, app.view, app.scene, app.meshes);
    const std::string size =
        size_text(file->size.x) + " x " + size_text(file->size.y) + " x " + size_text(file->size.z);
    const std::string cut =
        file->shortened ? " (name cut to " + std::to_string(word_chars) + " characters)" : std::string();
    // A model seldom stands where the view looks, nor at its size: the
    // notice names the key that frames it, and that key, ending the
    // notice, frames it at once (Home the whole scene, as always).
    const std::optional<KeyStroke> key =
        show_notice(app.io, std::to_string(file->triangles) + (file->triangles == 1 ? " triangle" : " triangles") +
                                " into " + file->name + cut + ", size " + size + "; Shift+Home frames it");
    if (key && key->extended && key->code == key::scan_home && !key->ctrl)
        fit_in_view(app, key->shift ? FitTarget::current_object : FitTarget::scene);
    return BroughtIn::added;
}

}  // namespace

// Reading and writing a large model take seconds: a notice says what the
// program is doing meanwhile, the window stays drawn, and Escape ends the
// import (nothing is written then, and no bell rings); the end of the
// program ends it too.
BroughtIn import_raw_object(App& app, std::string_view name) {
    constexpr int look_ms = 1;
    bool cancelled = false;
    const Result<ImportedFile> file = [&]() -> Result<ImportedFile> {
        const NoticeBox working(app.io, "Importing " + std::string(name) + "...  Escape cancels");
        const Result<ImportedMesh, ImportFailure> model =
            import_model(name, {}, [&] { return !escape_typed_while_waiting(app.io, look_ms); });
        if (!model) {
            cancelled = model.failure().cancelled;
            return Result<ImportedFile>::failed(model.failure().why);
        }
        return write_triangle_file(app, name, model->triangles, model->low, model->high);
    }();
    if (cancelled) return BroughtIn::cancelled;
    return add_imported_object(app, file);
}

// The file may lie anywhere: the user named it, and only its triangles
// come in, written beside the scene.
BroughtIn import_triangle_file(App& app, std::string_view name) {
    const Result<ImportedFile> file = [&]() -> Result<ImportedFile> {
        const NoticeBox working(app.io, "Importing " + std::string(name) + "...");
        const std::shared_ptr<const MeshFile> mesh = read_mesh_file(app.meshes, name, OutsideReads::allowed);
        if (!mesh->opened) return Result<ImportedFile>::failed(std::string(name) + ": no such file");
        if (mesh->triangles.empty()) return Result<ImportedFile>::failed(std::string(name) + " holds no triangles");
        const std::vector<Triangle> triangles(mesh->triangles.begin(), mesh->triangles.end());
        const CornerBox box = box_around(triangles);
        return write_triangle_file(app, name, triangles, box.low, box.high);
    }();
    return add_imported_object(app, file);
}

BroughtIn add_raw_object(App& app, std::string_view name) {
    if (!add_new_object(app, file_object_record("RAW", name))) return BroughtIn::refused;
    redraw_scene(app.io, app.view, app.scene, app.meshes);
    return BroughtIn::added;
}

void create_raw_object(App& app) {
    std::string name = prompt_text(app.io, "filename:", text_mode);
    // No answer, or a folder: the browser over triangle files and models,
    // opened there, finds one anywhere.
    if (std::error_code error; name.empty() || std::filesystem::is_directory(name, error)) {
        name = browse_folders(app.io, name, is_mesh_or_model_name, [&app] { redraw_drawing_area(app); });
        if (name.empty()) return;
    }
    if (is_model_to_import(name)) {
        (void)import_raw_object(app, name);
        return;
    }
    // A name longer than a record's word fits no RAW record. An answer that
    // filled the prompt was cut there, and names no file as cut: the
    // notice says so rather than leave the bell unexplained.
    if (name.size() > static_cast<std::size_t>(word_chars)) {
        struct stat info {};
        const bool cut = name.size() >= static_cast<std::size_t>(max_answer_chars) &&
                         ::stat(find_record_file(name).c_str(), &info) != 0;
        return refuse_with_notice(
            app.io, cut ? "No file " + name + ": an answer holds " + std::to_string(max_answer_chars) + " characters"
                        : name + ": a file name in a record holds " + std::to_string(word_chars) + " characters");
    }
    ask_about_typed_name(app, name);
    (void)add_raw_object(app, name);
}

void create_light(App& app) {
    // The position is written as typed: an empty answer leaves an empty word,
    // which reads as 0.
    const Answer x = ask_once(app, "Xcenter");
    const Answer y = ask_once(app, "Ycenter");
    const Answer z = ask_once(app, "Zcenter");
    const std::string record = "LTS 0.0 0.0 0.0 " + x.text + " " + y.text + " " + z.text + " 1 1 1";
    if (!add_new_object(app, record)) return;
    draw_new_object(app, [&] {
        draw_light(app.view, app.io.gfx, Point3{x.value, y.value, z.value}, Point3{0.25f, 0.25f, 0.25f});
    });
}

}  // namespace molvex
