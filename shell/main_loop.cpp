// Start-up, File/New and the main loop. Start-up builds and draws the fixed
// screen, File/New empties the scene, and the loop turns every press into one
// action: a point or a pick in the drawing area, a step of the object slider,
// a command handed to the dispatcher, or a fit of the scene in the view (a
// click on the current view's name in the status line); every turn of the
// wheel over the drawing area into a zoom about the pointer and every drag
// with the middle button there into a pan; and every key typed outside a
// prompt into its action: F5 renders the preview, Ctrl+N, Ctrl+O, Ctrl+S,
// Ctrl+Shift+S, Ctrl+E and Ctrl+Q run the File menu's New, Open, Save,
// Save As, Export and Exit, Ctrl+R lists the recent scenes, Ctrl+Z undoes,
// Ctrl+Y and Ctrl+Shift+Z redo. It also takes the files dropped on the
// window into the scene. The loop's own actions that change the
// scene are recorded for undo as the dispatcher records the commands. Whole-screen pixels throughout.
#include "shell/main_loop.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cancellable.h"
#include "app/history.h"
#include "app/main_screen.h"
#include "commands/export/preview.h"
#include "commands/model/edit_menu.h"
#include "commands/model/pick.h"
#include "commands/program/dropped_files.h"
#include "commands/scene/recent_scene_list.h"
#include "commands/scene/scene_file_commands.h"
#include "commands/view/view_commands.h"
#include "shell/command_table.h"
#include "shell/end_signals.h"
#include "shell/recovery_offer.h"
#include "ui/button_box.h"
#include "ui/modal.h"
#include "ui/screen_layout.h"
#include "view/readout.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

constexpr int left_press = 1, right_press = 2;

void after_command(App& app) {
    show_current_object(app);
    show_status_line(app);
}

// A press counts for the drawing area from the area's left edge to the
// frame's right edge, and from the frame's top edge down.
bool in_drawing_area(PointerPosition at) {
    return at.x >= drawing_left && at.x <= drawing_frame_right && at.y >= drawing_frame_top &&
           at.y <= drawing_frame_bottom;
}

void press_in_drawing_area(App& app, PointerPosition at, int presses) {
    const RecordedChange change(app);
    if (presses == left_press) {
        if (app.view.point_entry_flag) {
            coordinate_readout(app.io, app.view, at.x, at.y, PointerReadout::enter_point);
        } else {
            pick_object(app, at.x, at.y - drawing_top);
            show_current_object(app);
        }
        show_status_line(app);
    } else if (presses == right_press) {
        run_cancellable(app, [&] { edit_menu(app, at.x, at.y - drawing_top); });
        after_command(app);
    }
}

void press_on_slider(App& app, PointerPosition at) {
    SceneList& scene = app.scene;
    const int id = hit_scroll_bar(app.screen.slider, at.x, at.y);
    if (id != 1 && id != 2) return;
    const RecordedChange change(app);
    if (id == 1) {
        if (scene.current > 1) --scene.current;
    } else {
        if (scene.current < scene.count) ++scene.current;
    }
    after_command(app);
}

void press_on_side_panel(App& app, PointerPosition at) {
    const std::optional<int> i = hit_button(app.screen.side_panel, at.x, at.y);
    if (!i) return;
    flash_button(app.io, app.screen.side_panel[*i]);
    dispatch_command(app, side_panel_menu, *i);
    after_command(app);
}

// Waits for the next press while a pull-down is open, as wait_for_press
// does; Escape ends the wait as a press that hits nothing (nullopt). Other
// keys are dropped: none reaches a later prompt.
std::optional<PointerPosition> wait_in_pulldown(App& app) {
    PointerPosition at = mouse_position(app.io);
    for (;;) {
        while (const std::optional<KeyStroke> stroke = app.io.devices->poll_stroke())
            if (!stroke->extended && stroke->code == key::escape) return std::nullopt;
        if (mouse_presses(app.io) != 0) return at;
        at = mouse_position(app.io);
    }
}

// A title with items opens its pull-down and waits for the next press; a
// press on an item runs it, a press on another title opens that menu at once
// (or runs it when it has no items), and a press anywhere else or Escape
// only closes.
void open_menu(App& app, int menu) {
    MainScreen& screen = app.screen;
    for (;;) {
        flash_button(app.io, screen.menu_bar[menu]);
        const int n = menu_item_counts[menu];
        if (n == 0) {
            dispatch_command(app, menu, 0);
            after_command(app);
            return;
        }
        open_pulldown(app.io, screen.pulldowns[menu][0], n, light_grey);
        const std::optional<PointerPosition> pressed = wait_in_pulldown(app);
        close_pulldown(app.io, screen.pulldowns[menu][0]);
        if (!pressed) return;
        const PointerPosition at = *pressed;
        const std::span<const Button> items(screen.pulldowns[menu].data(), static_cast<size_t>(n));
        if (const std::optional<int> item = hit_button(items, at.x, at.y)) {
            dispatch_command(app, menu, *item);
            after_command(app);
        }
        const std::optional<int> next = hit_button(screen.menu_bar, at.x, at.y);
        if (!next) return;
        menu = *next;
    }
}

// The File menu's items that a Ctrl+letter runs as the menu runs them,
// questions included: Ctrl+N New, Ctrl+O Open, Ctrl+S Save, Ctrl+Shift+S
// Save As, Ctrl+E Export, Ctrl+Q Exit.
std::optional<int> file_item_of_shortcut(const KeyStroke& stroke) {
    if (!stroke.ctrl || stroke.extended) return std::nullopt;
    struct Shortcut {
        int letter;
        bool shift;
        int item;
    };
    constexpr Shortcut shortcuts[] = {{'n', false, new_item},    {'o', false, open_item},   {'s', false, save_item},
                                      {'s', true, save_as_item}, {'e', false, export_item}, {'q', false, exit_item}};
    for (const Shortcut& s : shortcuts)
        if (stroke.code == s.letter && stroke.shift == s.shift) return s.item;
    return std::nullopt;
}

// Keys outside a prompt: F5 renders the preview, Home fits the scene in the
// view and Shift+Home the current object, the File menu's shortcuts, Ctrl+R
// the recent scenes, and the undo and redo keys; any other is dropped, so that a stray key never
// answers a later prompt.
void press_key(App& app, const KeyStroke& stroke) {
    if (stroke.extended && stroke.code == key::scan_f5) {
        // The preview changes nothing of the scene: it leaves no undo step.
        preview_render(app);
        return;
    }
    if (stroke.extended && stroke.code == key::scan_home && !stroke.ctrl) {
        const RecordedChange change(app);
        fit_in_view(app, stroke.shift ? FitTarget::current_object : FitTarget::scene);
        return;
    }
    if (const std::optional<int> item = file_item_of_shortcut(stroke)) {
        dispatch_command(app, file_menu, *item);
        after_command(app);
        return;
    }
    const bool ctrl_letter = stroke.ctrl && !stroke.extended;
    if (ctrl_letter && stroke.code == 'r' && !stroke.shift) {
        run_recorded_command(app, [&] { open_recent_scene(app); });
        after_command(app);
        return;
    }
    const bool undo = ctrl_letter && stroke.code == 'z' && !stroke.shift;
    const bool redo = ctrl_letter && (stroke.code == 'y' || (stroke.code == 'z' && stroke.shift));
    if (!undo && !redo) return;
    if (!(undo ? undo_change(app) : redo_change(app))) app.io.devices->bell();
}

void press_on_menu_bar(App& app, PointerPosition at) {
    if (const std::optional<int> menu = hit_button(app.screen.menu_bar, at.x, at.y)) open_menu(app, *menu);
}

}  // namespace

void start_up(App& app) {
    start_graphics(app.io);
    mouse_reset(app.io);
    app.screen = build_main_controls(main_screen_labels());
    draw_fixed_screen(app);
    show_current_object(app);
    new_scene(app);
    // The cursor appears once the start screen stands.
    mouse_cursor(app.io, 1);
}

namespace {

void main_loop_step(App& app) {
    // Whatever the last pass did (a command, an undo, a save), the title
    // tells it before the next input.
    show_window_title(app);
    const PointerPosition at = mouse_position(app.io);
    if (!(at == app.screen.last_pointer)) {
        coordinate_readout(app.io, app.view, at.x, at.y, PointerReadout::show);
        app.screen.last_pointer = at;
        app.screen.readout_shown = true;
    }
    // Files dropped on the window are taken before the next input.
    if (const std::vector<std::string> dropped = app.io.devices->take_dropped_files(); !dropped.empty()) {
        take_dropped_files(app, dropped);
        after_command(app);
        return;
    }
    // The keyboard is only looked at, never waited for.
    if (const std::optional<KeyStroke> stroke = app.io.devices->poll_stroke()) {
        press_key(app, *stroke);
        return;
    }
    const ButtonPresses taken = app.io.devices->take_presses();
    if (in_drawing_area(at) && (taken.wheel != 0 || taken.middle != 0)) {
        const RecordedChange change(app);
        if (taken.wheel != 0) zoom_at_pointer(app, at.x, at.y, taken.wheel);
        if (taken.middle != 0) pan_with_middle_button(app, at.x, at.y);
        return;
    }
    const int presses = press_code(taken);
    if (presses == 0) return;
    if (in_drawing_area(at)) {
        press_in_drawing_area(app, at, presses);
        return;
    }
    if (presses != left_press) return;
    press_on_slider(app, at);
    press_on_side_panel(app, at);
    press_on_menu_bar(app, at);
    if (on_current_view_name(app, at)) {
        const RecordedChange change(app);
        fit_in_view(app, FitTarget::scene);
    }
}

}  // namespace

void main_loop_pass(App& app) {
    if (end_requested()) throw ProgramExit{0};
    try {
        main_loop_step(app);
    } catch (const CommandCancelled&) {
        // The window's close while the loop itself waited (a command puts
        // back its own state): an open pull-down or the preview's box goes.
        repaint_main_screen(app);
    }
    // The window's close asks about unsaved work as File/Exit does; a
    // second close while the question is shown stays, as Escape does.
    if (app.io.devices->take_close_request()) {
        dispatch_command(app, file_menu, exit_item);
        after_command(app);
        (void)app.io.devices->take_close_request();
    }
}

void run_program(App& app, const Opening& opening) {
    start_up(app);
    if (!opening.scene_file.empty()) {
        // Escape at a question of the opening (the scene's reads outside its
        // folder) leaves the new scene of the start.
        bool opened = false;
        run_cancellable(app, [&] { opened = open_scene_file(app, opening.scene_file); });
        if (opened) after_command(app);
        // A copy of this scene newer than its files is offered as at a
        // plain start.
        if (opened && !opening.offered_copy.empty() &&
            copy_is_newer_than_scene(opening.offered_copy, opening.scene_file))
            offer_recovery_copy(app, opening.offered_copy);
    } else if (!opening.model_file.empty()) {
        // Into the new scene of the start, as a drop brings it.
        take_dropped_files(app, {opening.model_file});
        after_command(app);
    } else if (!opening.offered_copy.empty()) {
        offer_recovery_copy(app, opening.offered_copy);
    }
    for (;;) main_loop_pass(app);
}

int run_until_end(App& app, const Opening& opening) {
    const EndSignals signals;
    int code = 0;
    try {
        run_program(app, opening);
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    end_session(app);
    return code;
}

}  // namespace molvex
