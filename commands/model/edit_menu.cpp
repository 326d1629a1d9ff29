// The edit pop-up and its operations. The pop-up and its buttons are
// whole-screen pixels; the click and the objects' positions are world
// coordinates. Every operation works on the current record split into
// words, writes the words it changes in the "%f" form, and joins them back
// into the record or into a copy appended at the end of the list.
//
// Nothing is ever cut: a record that the changed words would make too long
// for its slot, or a word too long for a word slot, is refused with the
// bell and the record stays as it was; a copy that would be object 101 is
// refused the same way, after the copies that fitted were made.
#include "commands/model/edit_menu.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "commands/scene/deletion.h"
#include "scene/transform_words.h"
#include "ui/button_box.h"
#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/click_point.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

enum class EditOperation { none, move, copy, copy_rotate, copy_translate, remove };

constexpr std::array<std::string_view, 6> popup_labels = {" Move",       " Copy",   " Copy/Rotate",
                                                          " Copy/Trans", " Cancel", " Delete"};
constexpr std::array<EditOperation, 6> popup_operations = {EditOperation::move,        EditOperation::copy,
                                                           EditOperation::copy_rotate, EditOperation::copy_translate,
                                                           EditOperation::none,        EditOperation::remove};

// The current record split into words, with what the operations need of it.
struct EditTarget {
    RecordWords words;
    int n = 0;        // number of words
    Point3 position;  // its translation before the edit
    ClickPoint click;
};

// Four buttons in a row; " Cancel" below between " Copy" and " Copy/Rotate",
// " Delete" below " Move".
std::array<Button, 6> build_popup() {
    std::array<Button, 6> buttons;
    make_button_row(75, 100, 80, 15, light_grey, 1, 6, popup_labels, buttons);
    buttons[4].x = static_cast<int16_t>(buttons[1].x + 40);
    buttons[4].y = static_cast<int16_t>(buttons[1].y + 20);
    buttons[5].x = buttons[0].x;
    buttons[5].y = static_cast<int16_t>(buttons[0].y + 20);
    return buttons;
}

// Shows the pop-up and waits for a press; a press outside every button
// chooses nothing. The pop-up stays until the caller repaints the area.
EditOperation choose_operation(App& app) {
    const std::array<Button, 6> buttons = build_popup();
    draw_button_box(app.io, {.panel = {65, 90, 410, 150}, .outline = light_grey, .buttons = buttons});
    const std::optional<int> chosen = choose_button(app.io, buttons);
    return chosen ? popup_operations[static_cast<size_t>(*chosen)] : EditOperation::none;
}

// Draws a record in the current colour inside the drawing area.
void draw_in_area(App& app, std::string_view record) {
    CursorHidden hidden(app.io);
    const ViewportScope area(app.io.gfx, drawing_viewport(app.view));
    draw_record(app.io, app.view, record, app.meshes, app.scene.outside_reads);
}

// Appends a copy of the current object, texture name included, holding the
// joined words, and makes it current; or refuses it.
bool append_edited_copy(App& app, const RecordWords& words) {
    ObjectRecord record;
    if (!join_words(words, record) || !duplicate_current(app.scene)) {
        app.io.devices->bell();
        return false;
    }
    app.scene.record(app.scene.count) = std::move(record);
    return true;
}

void move_object(App& app, const EditTarget& target) {
    ObjectRecord moved;
    if (!join_words(target.words, moved)) {
        app.io.devices->bell();
        return;
    }
    ObjectRecord& record = app.scene.record(app.scene.current);
    // Drawing the old wireframe in black erases it, and with it any line of
    // another object beneath.
    app.io.gfx.setcolor(black);
    draw_in_area(app, record);
    record = std::move(moved);
    app.io.gfx.setcolor(white);
    draw_in_area(app, record);
}

void copy_object(App& app, const EditTarget& target) {
    if (!append_edited_copy(app, target.words)) return;
    app.io.gfx.setcolor(white);
    draw_in_area(app, app.scene.record(app.scene.count));
}

Point3 rotate_about(int axis, Point3 p, float angle) {
    if (axis == 0) return rotate_about_x(p, angle);
    if (axis == 1) return rotate_about_y(p, angle);
    return rotate_about_z(p, angle);
}

// Copies on a circle about the click, in the plane of the view and at the
// object's own depth, each turned a further angle about the view axis.
void copy_rotated(App& app, EditTarget& target) {
    const Point3 click = target.click.point;
    const int axis = target.click.view_axis;
    // Relative to the click; on the view axis the click is 0, so the object
    // keeps its own depth there.
    const Point3 relative{target.position.x - click.x, target.position.y - click.y, target.position.z - click.z};
    const std::string angle_answer = prompt_text(app.io, "Enter rotation angle (deg)", numeric_mode);
    const std::string count_answer = prompt_text(app.io, "Enter # of copies (>0)", numeric_mode);
    if (!angle_answer.empty() && !count_answer.empty()) {
        const float angle_deg = word_value(angle_answer);
        const int copies = integer_value(count_answer);
        const int turned_word = rotation_word(target.n, axis);
        // Every pass either appends a copy or stops, so the list's capacity
        // bounds the loop whatever count was typed.
        for (int i = 1; i <= copies; ++i) {
            const float angle = static_cast<float>(deg_to_rad(angle_deg * static_cast<float>(i)));
            write_translation(target.words, target.n, add_points(rotate_about(axis, relative, angle), click));
            // The words carry the turn from pass to pass: copy i is turned
            // i times the angle.
            // The sum stays in extended precision until it is written.
            target.words.word(turned_word) =
                fixed_word(static_cast<long double>(word_value(target.words.word(turned_word))) + angle_deg);
            if (!append_edited_copy(app, target.words)) break;
        }
    }
    redraw_scene(app.io, app.view, app.scene, app.meshes);
}

// Copies stepped by a displacement from the object's own position; the
// click plays no part.
void copy_translated(App& app, EditTarget& target) {
    const float dx = word_value(prompt_text(app.io, "Enter X displacement", numeric_mode));
    const float dy = word_value(prompt_text(app.io, "Enter Y displacement", numeric_mode));
    const float dz = word_value(prompt_text(app.io, "Enter Z displacement", numeric_mode));
    const int copies = integer_value(prompt_text(app.io, "Enter # of copies (>0)", numeric_mode));
    if (copies < 1) return;
    Point3 position = target.position;
    for (int i = 1; i <= copies; ++i) {
        position = add_points(position, {dx, dy, dz});
        write_translation(target.words, target.n, position);
        if (!append_edited_copy(app, target.words)) break;
    }
    redraw_scene(app.io, app.view, app.scene, app.meshes);
}

}  // namespace

void edit_menu(App& app, int x, int y) {
    ViewState& view = app.view;
    // The lattice is computed afresh from the window, which also sets its
    // axis letter from the view: a click that comes before any pointer move
    // finds it ready all the same.
    update_snap_grid(view);
    float u = 0, v = 0;
    if (view.snap_flag != 0) screen_to_world_snapped(view, view.snap_grid, x, y, u, v);
    else screen_to_world(view, x, y, u, v);

    SceneList& scene = app.scene;
    if (scene.count <= 0 || scene.current <= 0) return;
    EditTarget target;
    target.click = click_point(view.view_code, u, v);
    const ParsedRecord record = parse_record(scene.record(scene.current));
    if (!has_end_transform(record)) return;
    target.words = record.words;
    target.n = word_count(target.words);
    target.position = record.transform.translation;

    const EditOperation operation = choose_operation(app);
    clear_drawing_area(app.io, view);
    redraw_scene(app.io, view, scene, app.meshes);
    if (operation == EditOperation::none) return;
    if (operation == EditOperation::remove) {
        delete_object(app);
        return;
    }

    // The object goes to the click on the two axes the view shows and keeps
    // its place along the view axis.
    Point3 placed = target.position;
    for (int axis = 0; axis < 3; ++axis)
        if (axis != target.click.view_axis) component(placed, axis) = component(target.click.point, axis);
    write_translation(target.words, target.n, placed);

    switch (operation) {
    case EditOperation::move: move_object(app, target); break;
    case EditOperation::copy: copy_object(app, target); break;
    case EditOperation::copy_rotate: copy_rotated(app, target); break;
    case EditOperation::copy_translate: copy_translated(app, target); break;
    case EditOperation::none:
    case EditOperation::remove: break;  // both ended above
    }
}

}  // namespace molvex
