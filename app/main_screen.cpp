// The main screen's controls and the drawing of its fixed parts and fields.
// Whole-screen pixels; the geometry comes from ui/screen_layout.h.
#include "app/main_screen.h"

#include <array>
#include <cctype>

#include "app/app.h"
#include "app/history.h"
#include "ui/modal.h"
#include "ui/services.h"
#include "view/readout.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// The middle rounds down when a width or height is odd: a button at x 10 with width 5 has its
// middle at x 12.
PointerPosition middle_of(const Button& b) { return {b.x + b.width / 2, b.y + b.height / 2}; }

// The labels given, then empty ones: every control is placed, labelled or not.
template <size_t N>
std::array<std::string_view, N> padded(std::span<const std::string_view> labels) {
    std::array<std::string_view, N> all{};
    for (size_t k = 0; k < labels.size() && k < N; ++k) all[k] = labels[k];
    return all;
}

}  // namespace

// Works only from the layout constants and the labels given, with no App, so a test or
// main_screen_middles can call it freely.
MainScreen build_main_controls(const MainScreenLabels& labels) {
    MainScreen screen;
    make_button_row(0, 0, title_width, title_height, light_grey, title_gap, menu_count,
                    padded<menu_count>(labels.titles), screen.menu_bar);
    for (int i = 0; i < menu_count; ++i) {
        // Slots past a title's own items keep an empty label.
        const auto column_labels = padded<max_pulldown_items>(labels.items[static_cast<size_t>(i)]);
        // Each column hangs below its own title, moved right by pulldown_indent from that title's
        // left edge.
        make_button_column(screen.menu_bar[static_cast<size_t>(i)].x + pulldown_indent, pulldown_top, pulldown_width,
                           pulldown_item_height, light_grey, pulldown_gap, max_pulldown_items, column_labels,
                           screen.pulldowns[static_cast<size_t>(i)]);
    }
    make_button_column(side_panel_left, side_panel_top, side_panel_width, side_panel_height, light_grey,
                       side_panel_gap, side_panel_count, padded<side_panel_count>(labels.panel), screen.side_panel);
    // The buttons after the first column stand beside the column's fourth and later buttons.
    for (int i = side_panel_first_column_count; i < side_panel_count; ++i) {
        // Button i takes the row of button i - 6 and moves right by the column offset, so the two
        // columns line up row by row.
        const Button& beside = screen.side_panel[static_cast<size_t>(i - 6)];
        screen.side_panel[static_cast<size_t>(i)].x =
            static_cast<int16_t>(beside.x + side_panel_second_column_offset);
        screen.side_panel[static_cast<size_t>(i)].y = beside.y;
    }
    screen.slider = make_scroll_bar(slider_left, slider_top, slider_arrow_size, slider_arrow_size, slider_length, 1,
                                    2, up_arrow_label, down_arrow_label);
    return screen;
}

ScriptMiddles main_screen_middles() {
    // Built from empty labels, since only where the controls stand is used.
    const MainScreen screen = build_main_controls({});
    ScriptMiddles middles;
    for (const Button& title : screen.menu_bar) middles.titles.push_back(middle_of(title));
    for (const auto& column : screen.pulldowns) {
        // One list per pull-down column in menu order, each with max_pulldown_items middles, the
        // empty slots included.
        std::vector<PointerPosition>& items = middles.items.emplace_back();
        for (const Button& item : column) items.push_back(middle_of(item));
    }
    for (const Button& button : screen.side_panel) middles.panel.push_back(middle_of(button));
    return middles;
}

void draw_fixed_screen(App& app) {
    Graphics& g = app.io.gfx;
    MainScreen& screen = app.screen;

    draw_scroll_bar(app.io, screen.slider);
    for (const Button& title : screen.menu_bar) draw_button(app.io, title);
    for (const Button& button : screen.side_panel) draw_button(app.io, button);

    // The cursor stays hidden until the function returns, over the captions and the drawing area's
    // frame.
    CursorHidden hidden(app.io);
    g.setcolor(black);
    g.outtextxy(readout_caption_x, readout_horizontal_caption_y, "Horizontal");
    g.outtextxy(readout_caption_x, readout_vertical_caption_y, "Vertical");
    g.outtextxy(world_limits_caption_x, world_limits_caption_y, "World Limits");
    g.outtextxy(object_caption_x, object_caption_y, "Object / Texture");

    g.setfillstyle(solid_fill, black);
    // A flat bar fills the drawing area black, and then the white rectangle draws its frame on
    // top.
    g.bar3d(drawing_frame_left, drawing_frame_top, drawing_frame_right, drawing_frame_bottom, 0, 0);
    g.setcolor(white);
    g.rectangle(drawing_frame_left, drawing_frame_top, drawing_frame_right, drawing_frame_bottom);
}

void show_current_object(App& app) {
    Graphics& g = app.io.gfx;
    const SceneList& scene = app.scene;
    full_screen_viewport(app.io);
    CursorHidden hidden(app.io);
    g.setcolor(white);
    g.setfillstyle(solid_fill, white);
    // Both fields are blanked first, so a current object of 0 leaves them empty rather than
    // showing a stale record.
    g.bar3d(object_field_left, record_field_top, object_field_right, record_field_bottom, 0, 0);
    g.bar3d(object_field_left, texture_field_top, object_field_right, texture_field_bottom, 0, 0);
    if (scene.current > 0) {
        g.setcolor(black);
        g.outtextxy(object_text_x, record_text_y, scene.record(scene.current));
        g.outtextxy(object_text_x, texture_text_y, scene.texture(scene.current));
        // The colour goes back to white, as it does at the end of the other show_ functions.
        g.setcolor(white);
    }
}

namespace {

struct StatusMark {
    const char* text;
    bool on;
};

// The marks of the status line in their order, each with its blank after it.
std::array<StatusMark, 8> status_marks(const App& app) {
    const ViewState& view = app.view;
    return {{
        {"P ", view.point_entry_flag != 0},
        {"G ", view.grid_flag != 0},
        {"S ", view.snap_flag != 0},
        {"Iso ", view.view_code == ViewCode::iso},
        {"YX ", view.view_code == ViewCode::yx},
        {"YZ ", view.view_code == ViewCode::yz},
        {"ZX ", view.view_code == ViewCode::zx},
        {"CSG", app.scene.csg_depth != 0},
    }};
}

// Marks 3 to 6 are the four view names, Iso, YX, YZ and ZX; exactly one of them is on for a known
// view code.
constexpr std::size_t first_view_mark = 3, view_mark_count = 4;

}  // namespace

void show_status_line(App& app) {
    Graphics& g = app.io.gfx;
    full_screen_viewport(app.io);
    // Each outtext moves on from where the last one ended, so the marks sit end to end after one
    // moveto.
    g.moveto(status_line_x, status_line_y);
    for (const StatusMark& item : status_marks(app)) {
        g.setcolor(item.on ? white : black);
        g.outtext(item.text);
    }
    g.setcolor(white);
}

// Adds up the widths of the marks before the lit view mark, as the status line draws them. With
// Iso on, its left edge is status_line_x plus the widths of "P ", "G " and "S ". Only the name
// without its blank counts as a hit. False when no view mark is on.
bool on_current_view_name(const App& app, PointerPosition at) {
    const Graphics& g = app.io.gfx;
    const std::array<StatusMark, 8> marks = status_marks(app);
    int x = status_line_x;
    for (std::size_t i = 0; i < first_view_mark + view_mark_count; ++i) {
        const std::string_view text = marks[i].text;
        const int width = g.textwidth(text);
        if (i >= first_view_mark && marks[i].on) {
            const std::string_view name = text.substr(0, text.find(' '));
            return at.x >= x && at.x < x + g.textwidth(name) && at.y >= status_line_y &&
                   at.y < status_line_y + g.textheight(name);
        }
        x += width;
    }
    return false;
}

void show_file_name(App& app) {
    Graphics& g = app.io.gfx;
    std::string& name = app.scene.scene_file_name;
    full_screen_viewport(app.io);
    CursorHidden hidden(app.io);
    g.setcolor(white);
    g.setfillstyle(solid_fill, white);
    g.bar3d(file_name_left, file_name_top, file_name_right, file_name_bottom, 0, 0);
    g.setcolor(black);
    g.outtextxy(file_name_caption_x, file_name_caption_y, "Filename:");
    // The scene's own file name is turned to capitals in place, not only the text drawn.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    g.outtextxy(file_name_text_x, file_name_text_y, name);
    g.setcolor(white);
}

void show_limits_readout(App& app) {
    CursorHidden hidden(app.io);
    show_world_limits(app.view, app.io.gfx);
}

void redraw_drawing_area(App& app) {
    clear_drawing_area(app.io, app.view);
    redraw_scene(app.io, app.view, app.scene, app.meshes);
}

void repaint_main_screen(App& app) {
    Graphics& g = app.io.gfx;
    {
        // Ground, fixed screen and world limits share one hidden-cursor scope; the later calls
        // hide the cursor themselves.
        CursorHidden hidden(app.io);
        full_screen_viewport(app.io);
        paint_screen_ground(app.io);
        draw_fixed_screen(app);
        show_world_limits(app.view, g);
    }
    show_current_object(app);
    show_file_name(app);
    show_status_line(app);
    // The readout is drawn again at the last pointer position only once it has been shown, so a
    // fresh start draws none.
    if (app.screen.readout_shown) {
        coordinate_readout(app.io, app.view, app.screen.last_pointer.x, app.screen.last_pointer.y,
                           PointerReadout::show);
    }
    // The drawing area comes last, so the scene is drawn over the black area that
    // draw_fixed_screen filled.
    redraw_drawing_area(app);
}

std::string scene_display_name(const App& app) {
    const std::string& file = app.scene.scene_file_name;
    // With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept:
    // "dir/ship.cad" gives "SHIP.CAD", and "ship.cad" gives "SHIP.CAD" too.
    std::string name = file.substr(file.find_last_of('/') + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.empty()) name = "untitled";
    return name;
}

std::string window_title(const App& app) {
    // An unsaved scene named "dir/ship.cad" gives "*SHIP.CAD — MOLVEX".
    return (has_unsaved_changes(app) ? "*" : "") + scene_display_name(app) + " \u2014 MOLVEX";
}

void show_window_title(App& app) {
    std::string title = window_title(app);
    // screen.title starts empty and window_title is never empty, so the first call always sets the
    // title; later calls skip the device when nothing changed.
    if (title == app.screen.title) return;
    app.io.devices->set_title(title);
    app.screen.title = std::move(title);
}

}  // namespace molvex
