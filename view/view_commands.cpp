// View commands, the coordinate readout and point entry. The readout and the
// commands' prompts work in whole-screen pixels; the entered points and the
// requested limits are world coordinates.
#include "view/view_commands.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "scene/records.h"
#include "shell/app.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// Readout boxes beside the drawing area, whole-screen pixels.
constexpr int readout_left = 490, readout_right = 570;
// The upper box shows u and the lower box, five pixels below it, shows v; each is 15 pixels tall
// and 80 wide.
constexpr int horizontal_top = 218, horizontal_bottom = 233;
constexpr int vertical_top = 238, vertical_bottom = 253;

// The pattern must hold exactly one double conversion; snprintf cuts the text at 63 characters.
std::string format_number(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Same as format_number for patterns with one int conversion, such as the int16 settings promoted
// to int.
std::string format_count(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The text-to-integer conversion of the World answers: blanks, a sign,
// decimal digits, the rest ignored; only the low 16 bits are kept. The sum
// wraps at 2^32 instead of overflowing, which leaves those low bits as they
// would be for the exact value, however long the answer.
int16_t low_16_bits_of_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    // Negating in unsigned keeps the low bits of the signed value: "-5" gives 2^32 - 5, whose low
    // 16 bits read back as -5.
    if (negative) value = 0u - value;
    // For example, "70000" keeps 70000 - 65536 = 4464, and "2.5" stops at the point and gives 2.
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

// A whole number cut toward zero, held inside the 16-bit range of the
// settings it goes into.
int16_t cut_to_int16(float value) {
    if (std::isnan(value)) return 0;
    // For example, 2.9 gives 2, -2.9 gives -2, and 40000 is held at 32767.
    const float cut = std::trunc(value);
    if (cut >= INT16_MAX) return INT16_MAX;
    if (cut <= INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(cut);
}

void repaint(App& app) {
    clear_drawing_area(app);
    redraw_scene(app);
}

// Hands the requested limits stored in the view to the window selected by window_number.
void apply_requested_limits(App& app) {
    ViewState& view = app.view;
    set_world_window(view, view.window_number, view.world_xmin, view.world_ymin, view.world_xmax,
                     view.world_ymax);
}

void show_limits_with_cursor_hidden(App& app) {
    // The cursor is hidden while the limits box is drawn, then shown again.
    mouse_cursor(app.io, 0);
    show_world_limits(app);
    mouse_cursor(app.io, 1);
}

// enlarge multiplies all four limits by factor and otherwise divides them; with factor 2, xmin -10
// becomes -20 or -5.
void scale_requested_limits(ViewState& view, long double factor, bool enlarge) {
    float* limits[4] = {&view.world_xmin, &view.world_ymin, &view.world_xmax, &view.world_ymax};
    for (float* limit : limits) {
        *limit = static_cast<float>(enlarge ? *limit * factor : *limit / factor);
    }
}

void zoom_by_factor(App& app, bool enlarge) {
    // A stored factor of 0 would divide the limits by zero, so the command does nothing.
    if (app.view.zoom_factor == 0) return;
    scale_requested_limits(app.view, app.view.zoom_factor, enlarge);
    apply_requested_limits(app);
    repaint(app);
    show_limits_with_cursor_hidden(app);
}

void ask_zoom(App& app, bool enlarge) {
    ViewState& view = app.view;
    const std::string answer =
        prompt_text(app.io, format_count("Enter Zoom factor[%d]", view.zoom_factor), numeric_mode);
    // An empty answer reuses the stored factor.
    const float factor = answer.empty() ? static_cast<float>(view.zoom_factor) : word_value(answer);
    // The negated test also rejects a NaN answer, which fails every comparison.
    if (!(std::fabs(factor) > zero_threshold)) return;
    scale_requested_limits(view, factor, enlarge);
    // The limits were scaled by the exact answer, but the stored factor keeps only its whole part:
    // after 2.5, zoom_in and zoom_out use 2.
    view.zoom_factor = cut_to_int16(factor);
    apply_requested_limits(app);
    repaint(app);
    show_limits_with_cursor_hidden(app);
}

void pan(App& app, float across, float up) {
    ViewState& view = app.view;
    // Each shift is summed in long double and rounded to float once.
    view.world_xmin = static_cast<float>(static_cast<long double>(view.world_xmin) + across);
    view.world_xmax = static_cast<float>(static_cast<long double>(view.world_xmax) + across);
    view.world_ymin = static_cast<float>(static_cast<long double>(view.world_ymin) + up);
    view.world_ymax = static_cast<float>(static_cast<long double>(view.world_ymax) + up);
    apply_requested_limits(app);
    repaint(app);
    show_limits_with_cursor_hidden(app);
}

int16_t toggled(int16_t flag) {
    // Any nonzero flag becomes 0, and 0 becomes 1.
    return flag == 0 ? 1 : 0;
}

}  // namespace

void coordinate_readout(App& app, int x, int y, int flag) {
    ViewState& view = app.view;
    Graphics& gfx = app.io.gfx;
    // The snap lattice is rebuilt from the current limits before any snapping reads it.
    update_snap_grid(view);
    // Only the top offset of the drawing area is taken off: the readout, like
    // picking, reads the position two pixels right of the pointer.
    const int area_x = x;
    const int area_y = y - drawing_top;
    float u = 0, v = 0;
    if (view.snap_flag != 0) screen_to_world_snapped(view, view.snap_grid, area_x, area_y, u, v);
    else screen_to_world(view, area_x, area_y, u, v);
    // A coordinate whose magnitude is below the threshold is both shown and entered as 0.
    if (std::fabs(u) < zero_threshold) u = 0;
    if (std::fabs(v) < zero_threshold) v = 0;

    // The cursor lies over the presented picture, not in the framebuffer, so
    // the boxes are redrawn at every move without hiding it.
    gfx.setcolor(white);
    gfx.setfillstyle(solid_fill, white);
    gfx.bar3d(readout_left, horizontal_top, readout_right, horizontal_bottom, 0, 0);
    gfx.bar3d(readout_left, vertical_top, readout_right, vertical_bottom, 0, 0);
    gfx.setcolor(black);
    gfx.outtextxy(readout_left + 2, horizontal_top + 2, format_number("%g", u));
    gfx.outtextxy(readout_left + 2, vertical_top + 2, format_number("%g", v));

    // A full list returns before writing, so index never reaches max_entered_points.
    if (flag == 0 || view.entered_count >= max_entered_points) return;

    Point3 point{u, v, 0};
    // View code 2 puts u on z and v on y; code 3 puts u on x and v on z; any other code keeps u on
    // x, v on y and z at 0.
    if (view.view_code == 2) point = {0, v, u};
    else if (view.view_code == 3) point = {u, 0, v};
    const auto index = static_cast<std::size_t>(view.entered_count);
    view.entered_points[index] = point;

    gfx.setcolor(white);
    // The marker and segment go into the drawing viewport with the cursor hidden; the whole-screen
    // viewport is restored for the next readout.
    mouse_cursor(app.io, 0);
    set_drawing_viewport(app);
    draw_point_marker(app, view.window_number, point);
    if (index > 0) draw_line_3d(app, view.window_number, point, view.entered_points[index - 1]);
    mouse_cursor(app.io, 1);
    full_screen_viewport(app.io);
    // The count rises only after drawing, so index - 1 names the point entered just before.
    ++view.entered_count;
}

// Each view stores its code before setting angles, because point entry reads it to place the
// clicked coordinates.
void view_iso(App& app, int w) {
    app.view.view_code = 0;
    select_view(app, w, 0.4f, 0.4f, 0.0f);
}

void view_yx(App& app, int w) {
    app.view.view_code = 1;
    select_view(app, w, 0.0f, 0.0f, 0.0f);
}

void view_yz(App& app, int w) {
    app.view.view_code = 2;
    select_view(app, w, 0.0f, static_cast<float>(deg_to_rad(90)), 0.0f);
}

void view_zx(App& app, int w) {
    app.view.view_code = 3;
    select_view(app, w, static_cast<float>(deg_to_rad(90)), 0.0f, 0.0f);
}

void select_view(App& app, int w, float a, float b, float c) {
    set_view_angles(app.view, w, a, b, c);
    repaint(app);
}

void ask_world_limits(App& app) {
    static constexpr const char* questions[4] = {"Enter World Xmin", "Enter World Ymin", "Enter World Xmax",
                                                 "Enter World Ymax"};
    std::string answers[4];
    // All four answers are read before any limit changes.
    for (int i = 0; i < 4; ++i) answers[i] = prompt_text(app.io, questions[i], numeric_mode);
    ViewState& view = app.view;
    view.world_xmin = low_16_bits_of_integer(answers[0]);
    view.world_ymin = low_16_bits_of_integer(answers[1]);
    view.world_xmax = low_16_bits_of_integer(answers[2]);
    view.world_ymax = low_16_bits_of_integer(answers[3]);
    apply_requested_limits(app);
    // Here the limits box is drawn before the repaint.
    show_limits_with_cursor_hidden(app);
    repaint(app);
}

void ask_zoom_in(App& app) {
    // Zooming in divides the limits, so less of the world fills the drawing area; zooming out
    // multiplies them.
    ask_zoom(app, false);
}

void ask_zoom_out(App& app) {
    ask_zoom(app, true);
}

void zoom_in(App& app) {
    zoom_by_factor(app, false);
}

void zoom_out(App& app) {
    zoom_by_factor(app, true);
}

void pan_left(App& app) {
    // Panning left subtracts the step from both x limits.
    pan(app, -app.view.pan_step, 0);
}

void pan_right(App& app) {
    pan(app, app.view.pan_step, 0);
}

void pan_up(App& app) {
    pan(app, 0, app.view.pan_step);
}

void pan_down(App& app) {
    pan(app, 0, -app.view.pan_step);
}

void ask_pan_step(App& app) {
    ViewState& view = app.view;
    const std::string answer =
        prompt_text(app.io, format_number("Scroll step size: %g", view.pan_step), numeric_mode);
    if (answer.empty()) return;
    const float step = word_value(answer);
    // Steps of zero, negative values or NaN are ignored and the old step stays.
    if (step > zero_threshold) view.pan_step = step;
}

void ask_grid_size(App& app) {
    ViewState& view = app.view;
    const std::string answer =
        prompt_text(app.io, format_count("# of rows or cols:[%d]", view.grid_count), numeric_mode);
    if (!answer.empty()) {
        const float cells = word_value(answer);
        // Only values above 1 are taken, cut toward zero: 20.7 stores 20. The lattice is rebuilt
        // and the area repainted even for an empty answer.
        if (cells > 1) view.grid_count = cut_to_int16(cells);
    }
    update_snap_grid(view);
    repaint(app);
}

void toggle_point_entry(App& app) {
    app.view.point_entry_flag = toggled(app.view.point_entry_flag);
}

void toggle_snap(App& app) {
    // Snap and point entry change no picture, so only toggle_grid repaints.
    app.view.snap_flag = toggled(app.view.snap_flag);
}

void toggle_grid(App& app) {
    app.view.grid_flag = toggled(app.view.grid_flag);
    repaint(app);
}

void delete_points(App& app) {
    // With the count at 0, the next entered point starts a new polyline; the repaint clears the
    // old markers.
    app.view.entered_count = 0;
    app.view.point_entry_flag = 0;
    repaint(app);
}

}  // namespace molvex
