// The main screen and the main loop. Start-up builds and draws the fixed
// screen, File/New empties the scene, and the loop turns every press into one
// action: a point or a pick in the drawing area, a step of the object slider,
// or a command handed to the dispatcher. Whole-screen pixels throughout.
#include "shell/main_screen.h"

#include <cctype>
#include <cstdio>

#include "shell/app.h"
#include "shell/command_table.h"
#include "view/view_commands.h"
#include "view/view_state.h"

namespace molvex {

namespace {

// These are the values of mouse_presses for the left and right button alone. Any other nonzero
// value does nothing in the drawing area and is dropped outside it.
constexpr int left_press = 1, right_press = 2;

// The menu bar is laid out as a row at the top left. Only menus with items get a pull-down column,
// placed just under the bar at y 18 and three pixels right of its title. These positions are the
// ones the hit tests use later.
void build_controls(App& app) {
    MainScreen& screen = app.screen;
    const int maxy = app.io.gfx.getmaxy();
    make_button_row(0, 0, 55, 15, light_grey, 1, menu_count, menu_titles, screen.menu_bar);
    for (int i = 0; i < menu_count; ++i) {
        const int n = menu_item_counts[i];
        if (n > 0) {
            make_button_column(screen.menu_bar[i].x + 3, 18, 60, 15, light_grey, 1, n, menu_item_labels(i),
                               screen.pulldowns[i]);
        }
    }
    // The side panel starts three pixels right of x = maxy, which is the right edge of the square
    // drawing area drawn in draw_fixed_screen.
    make_button_column(maxy + 3, 35, 60, 15, light_grey, 5, side_panel_count, side_panel_labels,
                       screen.side_panel);
}

// This must run after build_controls, because it moves side-panel buttons that build_controls laid
// out in a single column.
void draw_fixed_screen(App& app) {
    Graphics& g = app.io.gfx;
    MainScreen& screen = app.screen;
    const int maxy = g.getmaxy();

    // press_on_slider treats ids 1 and 2 from this bar as a step back and a step forward.
    screen.slider = make_scroll_bar(maxy + 3, 390, 15, 15, 40, 1, 2, up_arrow_label, down_arrow_label);
    draw_scroll_bar(app.io, screen.slider);

    // Each button from 9 on takes the height of the button six places before it and sits 77 pixels
    // to its right; for example, button 9 goes beside button 3. The buttons are drawn and
    // hit-tested at these moved positions.
    for (int i = 9; i < side_panel_count; ++i) {
        screen.side_panel[i].x = static_cast<int16_t>(screen.side_panel[i - 6].x + 77);
        screen.side_panel[i].y = screen.side_panel[i - 6].y;
    }
    for (const Button& title : screen.menu_bar) draw_button(app.io, title);
    for (const Button& button : screen.side_panel) draw_button(app.io, button);

    // The cursor stays hidden while the text and the drawing area are painted and is shown again
    // at the end. show_current_object and show_file_name use the same pairing.
    mouse_cursor(app.io, 0);
    g.setcolor(black);
    g.outtextxy(573, 220, "Horizontal");
    g.outtextxy(573, 240, "Vertical");
    g.outtextxy(maxy + 75, 21, "World Limits");
    g.outtextxy(500, 375, "Object / Texture");

    g.setfillstyle(solid_fill, black);
    // The drawing area is a black square from (0,16) to (maxy,maxy), just below the 15-pixel menu
    // bar, with a white outline.
    g.bar3d(0, 16, maxy, maxy, 0, 0);
    g.setcolor(white);
    g.rectangle(0, 16, maxy, maxy);
    mouse_cursor(app.io, 1);
}

// Reads the pointer over and over until a press of either button; returns
// the last position read.
PointerPosition wait_for_press(App& app) {
    // The position is read once before the loop, so a press seen on the first check still returns
    // a position. The loop spins without pausing.
    PointerPosition at = mouse_position(app.io);
    while (mouse_presses(app.io) == 0) at = mouse_position(app.io);
    return at;
}

void after_command(App& app) {
    show_current_object(app);
    show_status_line(app);
}

// The bounds are inclusive. With maxy = 479, the press (240,100) is inside the area, while
// (480,100) and (1,100) are not.
bool in_drawing_area(const App& app, PointerPosition at) {
    const int maxy = app.io.gfx.getmaxy();
    return at.x >= 2 && at.x <= maxy && at.y >= 16 && at.y <= maxy;
}

// The readout is called with 1 here, in point-entry mode, and with 0 for plain pointer movement in
// main_loop_pass. The status line is redrawn after either left-press branch.
void press_in_drawing_area(App& app, PointerPosition at, int presses) {
    if (presses == left_press) {
        if (app.view.point_entry_flag) {
            coordinate_readout(app, at.x, at.y, 1);
        } else {
            // Picking an object with the mouse is not built yet.
            show_current_object(app);
        }
        show_status_line(app);
    } else if (presses == right_press) {
        // The edit pop-up menu is not built yet.
        after_command(app);
    }
}

// The current object steps within 1..count. With an empty scene (count 0, current 0) neither
// branch changes anything, but the display is still redrawn. A miss returns without redrawing.
void press_on_slider(App& app, PointerPosition at) {
    SceneList& scene = app.scene;
    const int id = hit_scroll_bar(app.screen.slider, at.x, at.y);
    if (id == 1) {
        if (scene.current > 1) --scene.current;
    } else if (id == 2) {
        if (scene.current < scene.count) ++scene.current;
    } else {
        return;
    }
    after_command(app);
}

void press_on_side_panel(App& app, PointerPosition at) {
    // Every button is tested, so each button under the press is flashed and dispatched in turn.
    for (int i = 0; i < side_panel_count; ++i) {
        if (!button_hit(app.screen.side_panel[i], at.x, at.y)) continue;
        flash_button(app.io, app.screen.side_panel[i]);
        dispatch_command(app, side_panel_menu, i);
        after_command(app);
    }
}

// A title with items opens its pull-down and waits for the next press; a
// press on an item runs it, a press on another title opens that menu at once
// (or runs it when it has no items), and a press anywhere else only closes.
void open_menu(App& app, int menu) {
    MainScreen& screen = app.screen;
    for (;;) {
        flash_button(app.io, screen.menu_bar[menu]);
        const int n = menu_item_counts[menu];
        // A title without items is a command in itself and runs as item 0.
        if (n == 0) {
            dispatch_command(app, menu, 0);
            after_command(app);
            return;
        }
        open_pulldown(app.io, screen.pulldowns[menu][0], n, light_grey);
        const PointerPosition at = wait_for_press(app);
        // The pull-down is closed before its item is dispatched, so the command draws on the
        // restored screen.
        close_pulldown(app.io, screen.pulldowns[menu][0]);
        for (int k = 0; k < n; ++k) {
            if (button_hit(screen.pulldowns[menu][k], at.x, at.y)) {
                dispatch_command(app, menu, k);
                after_command(app);
                break;
            }
        }
        // The same press is then tested against the titles. A press on another title, for example
        // title 2 while menu 0 is open, loops to flash and open that menu without needing another
        // press.
        int next = -1;
        for (int j = 0; j < menu_count && next < 0; ++j) {
            if (button_hit(screen.menu_bar[j], at.x, at.y)) next = j;
        }
        if (next < 0) return;
        menu = next;
    }
}

void press_on_menu_bar(App& app, PointerPosition at) {
    for (int i = 0; i < menu_count; ++i) {
        if (button_hit(app.screen.menu_bar[i], at.x, at.y)) {
            open_menu(app, i);
            return;
        }
    }
}

}  // namespace

void start_up(App& app) {
    start_graphics(app.io);
    // A reset result of 0 means no mouse. Graphics are closed first so the message appears in text
    // mode, and it is flushed before ProgramExit{1} unwinds.
    if (mouse_reset(app.io) == 0) {
        closegraph(app.io);
        std::printf("MOUSE driver not installed!");
        std::fflush(stdout);
        throw ProgramExit{1};
    }
    // The controls are built before draw_fixed_screen moves and draws them.
    build_controls(app);
    draw_fixed_screen(app);
    show_current_object(app);
    new_scene(app);
    mouse_cursor(app.io, 1);
}

// The readout is updated only when the pointer has moved. Outside the drawing area only a lone
// left press counts, and the slider, side panel and menu bar handlers each test the same position
// and return on a miss.
void main_loop_pass(App& app) {
    const PointerPosition at = mouse_position(app.io);
    if (!(at == app.screen.last_pointer)) {
        coordinate_readout(app, at.x, at.y, 0);
        app.screen.last_pointer = at;
    }
    const int presses = mouse_presses(app.io);
    if (presses == 0) return;
    if (in_drawing_area(app, at)) {
        press_in_drawing_area(app, at, presses);
        return;
    }
    if (presses != left_press) return;
    press_on_slider(app, at);
    press_on_side_panel(app, at);
    press_on_menu_bar(app, at);
}

// The loop never returns on its own; only an exception, such as ProgramExit from start_up, leaves
// it.
void run_program(App& app) {
    start_up(app);
    for (;;) main_loop_pass(app);
}

// The world limits are drawn in the full-screen viewport and the axes in the drawing viewport. The
// full-screen viewport is then restored, because the later calls draw in whole-screen pixels.
void new_scene(App& app) {
    clear_scene(app.scene);
    reset_view_for_new(app);
    full_screen_viewport(app.io);
    mouse_cursor(app.io, 0);
    show_world_limits(app);
    set_drawing_viewport(app);
    draw_axes(app, app.view.window_number);
    full_screen_viewport(app.io);
    mouse_cursor(app.io, 1);
    clear_drawing_area(app);
    show_file_name(app);
    show_status_line(app);
}

// Both white boxes are erased first. The records are indexed from 1, as the slider keeps current,
// and when current is 0 (no object) the boxes are left blank.
void show_current_object(App& app) {
    Graphics& g = app.io.gfx;
    const SceneList& scene = app.scene;
    full_screen_viewport(app.io);
    mouse_cursor(app.io, 0);
    g.setcolor(white);
    g.setfillstyle(solid_fill, white);
    g.bar3d(500, 390, g.getmaxx(), 405, 0, 0);
    g.bar3d(500, 415, g.getmaxx(), 430, 0, 0);
    if (scene.current > 0) {
        g.setcolor(black);
        g.outtextxy(502, 392, scene.records[scene.current]);
        g.outtextxy(502, 417, scene.textures[scene.current]);
        g.setcolor(white);
    }
    mouse_cursor(app.io, 1);
}

// The labels are drawn one after another from (485,267), each in white when on and black when off.
// Exactly one of the four view labels lights, for view codes 0 to 3.
void show_status_line(App& app) {
    Graphics& g = app.io.gfx;
    const ViewState& view = app.view;
    const struct {
        const char* text;
        bool on;
    } items[] = {
        {"P ", view.point_entry_flag != 0}, {"G ", view.grid_flag != 0},   {"S ", view.snap_flag != 0},
        {"Iso ", view.view_code == 0},      {"YX ", view.view_code == 1},  {"YZ ", view.view_code == 2},
        {"ZX ", view.view_code == 3},       {"CSG", app.scene.csg_depth != 0},
    };
    full_screen_viewport(app.io);
    g.moveto(485, 267);
    for (const auto& item : items) {
        g.setcolor(item.on ? white : black);
        g.outtext(item.text);
    }
    g.setcolor(white);
}

void show_file_name(App& app) {
    Graphics& g = app.io.gfx;
    std::string& name = app.scene.scene_file_name;
    full_screen_viewport(app.io);
    mouse_cursor(app.io, 0);
    g.setcolor(white);
    g.setfillstyle(solid_fill, white);
    g.bar3d(485, 455, g.getmaxx(), 470, 0, 0);
    g.setcolor(black);
    g.outtextxy(485, 441, "Filename:");
    // This upper-cases the scene's stored file name in place, not a copy, so every later use of
    // scene_file_name sees the upper-case form.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    g.outtextxy(487, 457, name);
    g.setcolor(white);
    mouse_cursor(app.io, 1);
}

}  // namespace molvex
