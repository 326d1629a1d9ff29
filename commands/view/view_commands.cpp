// The view commands. Their prompts work in whole-screen pixels; the
// requested limits are world coordinates.
#include "commands/view/view_commands.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/main_screen.h"
#include "scene/records.h"
#include "ui/modal.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// A prompt's question with the setting's present value put in by the
// pattern ("%d" for a count, "%g" for a step).
template <typename Value>
std::string with_value(const char* pattern, Value value) {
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
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

// A whole number cut toward zero, held inside the 16-bit range of the
// settings it goes into.
int16_t cut_to_int16(float value) {
    if (std::isnan(value)) return 0;
    const float cut = std::trunc(value);
    if (cut >= INT16_MAX) return INT16_MAX;
    if (cut <= INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(cut);
}

void repaint(App& app) { redraw_drawing_area(app); }

void scale_requested_limits(ViewState& view, long double factor, bool enlarge) {
    WorldRect& requested = view.requested;
    for (float* limit : {&requested.xmin, &requested.ymin, &requested.xmax, &requested.ymax}) {
        *limit = static_cast<float>(enlarge ? *limit * factor : *limit / factor);
    }
}

void zoom_by_factor(App& app, bool enlarge) {
    if (app.view.zoom_factor == 0) return;
    scale_requested_limits(app.view, app.view.zoom_factor, enlarge);
    apply_requested_limits(app.view);
    repaint(app);
    show_limits_readout(app);
}

void ask_zoom(App& app, bool enlarge) {
    ViewState& view = app.view;
    const std::string answer =
        prompt_text(app.io, with_value("Enter Zoom factor[%d]", static_cast<int>(view.zoom_factor)), numeric_mode);
    const float factor = answer.empty() ? static_cast<float>(view.zoom_factor) : word_value(answer);
    if (!(std::fabs(factor) > zero_threshold)) return;
    scale_requested_limits(view, factor, enlarge);
    view.zoom_factor = cut_to_int16(factor);
    apply_requested_limits(app.view);
    repaint(app);
    show_limits_readout(app);
}

void pan(App& app, float across, float up) {
    WorldRect& requested = app.view.requested;
    for (float* x : {&requested.xmin, &requested.xmax})
        *x = static_cast<float>(static_cast<long double>(*x) + across);
    for (float* y : {&requested.ymin, &requested.ymax}) *y = static_cast<float>(static_cast<long double>(*y) + up);
    apply_requested_limits(app.view);
    repaint(app);
    show_limits_readout(app);
}

}  // namespace

void clear_screen(App& app) { clear_drawing_area(app.io, app.view); }

void redraw(App& app) { redraw_scene(app.io, app.view, app.scene, app.meshes); }

void view_iso(App& app) {
    app.view.view_code = ViewCode::iso;
    select_view(app, 0.4f, 0.4f, 0.0f);
}

void view_yx(App& app) {
    app.view.view_code = ViewCode::yx;
    select_view(app, 0.0f, 0.0f, 0.0f);
}

void view_yz(App& app) {
    app.view.view_code = ViewCode::yz;
    select_view(app, 0.0f, static_cast<float>(deg_to_rad(90)), 0.0f);
}

void view_zx(App& app) {
    app.view.view_code = ViewCode::zx;
    select_view(app, static_cast<float>(deg_to_rad(90)), 0.0f, 0.0f);
}

void select_view(App& app, float a, float b, float c) {
    set_view_angles(app.view, a, b, c);
    repaint(app);
}

void ask_world_limits(App& app) {
    static constexpr const char* questions[4] = {"Enter World Xmin", "Enter World Ymin", "Enter World Xmax",
                                                 "Enter World Ymax"};
    std::string answers[4];
    for (int i = 0; i < 4; ++i) answers[i] = prompt_text(app.io, questions[i], numeric_mode);
    const auto limit = [&](int i) { return static_cast<float>(low_16_bits_of_integer(answers[i])); };
    app.view.requested = {limit(0), limit(1), limit(2), limit(3)};
    apply_requested_limits(app.view);
    show_limits_readout(app);
    repaint(app);
}

void ask_zoom_in(App& app) { ask_zoom(app, false); }

void ask_zoom_out(App& app) { ask_zoom(app, true); }

void zoom_in(App& app) { zoom_by_factor(app, false); }

void zoom_out(App& app) { zoom_by_factor(app, true); }

void pan_left(App& app) { pan(app, -app.view.pan_step, 0); }

void pan_right(App& app) { pan(app, app.view.pan_step, 0); }

void pan_up(App& app) { pan(app, 0, app.view.pan_step); }

void pan_down(App& app) { pan(app, 0, -app.view.pan_step); }

void ask_pan_step(App& app) {
    ViewState& view = app.view;
    const std::string answer =
        prompt_text(app.io, with_value("Scroll step size: %g", static_cast<double>(view.pan_step)), numeric_mode);
    if (answer.empty()) return;
    const float step = word_value(answer);
    if (step > zero_threshold) view.pan_step = step;
}

void ask_grid_size(App& app) {
    ViewState& view = app.view;
    const std::string answer =
        prompt_text(app.io, with_value("# of rows or cols:[%d]", static_cast<int>(view.grid_count)), numeric_mode);
    if (!answer.empty()) {
        const float cells = word_value(answer);
        if (cells > 1) view.grid_count = cut_to_int16(cells);
    }
    update_snap_grid(view);
    repaint(app);
}

void toggle_point_entry(App& app) { app.view.point_entry_flag = !app.view.point_entry_flag; }

void toggle_snap(App& app) { app.view.snap_flag = !app.view.snap_flag; }

void toggle_grid(App& app) {
    app.view.grid_flag = !app.view.grid_flag;
    repaint(app);
}

void delete_points(App& app) {
    app.view.entered_count = 0;
    app.view.point_entry_flag = false;
    repaint(app);
}

}  // namespace molvex
