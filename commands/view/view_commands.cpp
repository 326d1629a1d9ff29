// The view commands. Their prompts work in whole-screen pixels; the
// requested limits are world coordinates.
#include "commands/view/view_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// Makes the limits the requested ones and shows them, as zoom and pan do;
// limits the window refuses ring the bell and leave the requested ones as
// they were.
bool move_window_to(App& app, const WorldRect& limits) {
    const WorldRect before = app.view.requested;
    app.view.requested = limits;
    if (!apply_requested_limits(app.view)) {
        app.view.requested = before;
        app.io.devices->bell();
        return false;
    }
    repaint(app);
    show_limits_readout(app);
    return true;
}

// The world rectangle that the traced pixels cover in a window, half a pixel
// wider on each side, its minimum first on each axis.
WorldRect traced_extent(const ViewWindow& view_window, const DrawTrace& trace) {
    const WorldRect& window = view_window.world;
    const int vx0 = view_window.vx0, vx1 = view_window.vx1, vy0 = view_window.vy0, vy1 = view_window.vy1;
    const long double across = (static_cast<long double>(window.xmax) - window.xmin) / (vx1 - vx0);
    const long double down = (static_cast<long double>(window.ymax) - window.ymin) / (vy1 - vy0);
    const long double u1 = window.xmin + across * (trace.left - vx0 - 0.5L);
    const long double u2 = window.xmin + across * (trace.right - vx0 + 0.5L);
    const long double v1 = window.ymax - down * (trace.top - vy0 - 0.5L);
    const long double v2 = window.ymax - down * (trace.bottom - vy0 + 0.5L);
    return {static_cast<float>(std::min(u1, u2)), static_cast<float>(std::min(v1, v2)),
            static_cast<float>(std::max(u1, u2)), static_cast<float>(std::max(v1, v2))};
}

// The square window about an extent: its centre, and on each side half its
// larger size and the margin.
WorldRect square_about(const WorldRect& extent, long double margin, long double least_half) {
    const long double width = static_cast<long double>(extent.xmax) - extent.xmin;
    const long double height = static_cast<long double>(extent.ymax) - extent.ymin;
    const long double half = std::max(std::max(width, height) * (0.5L + margin), least_half);
    const long double cu = (static_cast<long double>(extent.xmin) + extent.xmax) / 2;
    const long double cv = (static_cast<long double>(extent.ymin) + extent.ymax) / 2;
    return {static_cast<float>(cu - half), static_cast<float>(cv - half), static_cast<float>(cu + half),
            static_cast<float>(cv + half)};
}

}  // namespace

void clear_screen(App& app) { clear_drawing_area(app.io, app.view); }

void redraw(App& app) { redraw_scene(app.io, app.view, app.scene, app.meshes); }

bool fit_in_view(App& app, FitTarget target) {
    const SceneList& scene = app.scene;
    std::vector<int> objects;
    if (target == FitTarget::current_object) {
        if (scene.current > 0) objects.push_back(scene.current);
    } else {
        for (const int i : scene.objects()) objects.push_back(i);
    }
    const WorldRect shown = app.view.windows[0].world;
    // The extent is found in pixels of a trial window that draws nothing:
    // first the window shown, then one about what it found, until the
    // target spans enough pixels for the margin to hide a pixel's error.
    constexpr int enough_pixels = 200, far_pixel = 1 << 29, most_trials = 8;
    constexpr long double margin = 0.1L, point_size = 1e-3L;
    ViewState trial = app.view;
    DrawTrace trace;
    trial.trace = &trace;
    std::optional<WorldRect> extent;
    for (int pass = 0; pass < most_trials; ++pass) {
        trace = DrawTrace{};
        trace.extent_only = true;
        for (const int i : objects) draw_record(app.io, trial, scene.record(i), app.meshes, scene.outside_reads);
        if (trace.empty()) break;
        extent = traced_extent(trial.windows[0], trace);
        const bool in_reach =
            trace.left > -far_pixel && trace.right < far_pixel && trace.top > -far_pixel && trace.bottom < far_pixel;
        const long double larger = std::max(static_cast<long double>(extent->xmax) - extent->xmin,
                                            static_cast<long double>(extent->ymax) - extent->ymin);
        if (in_reach &&
            (std::max(trace.right - trace.left, trace.bottom - trace.top) >= enough_pixels || larger < point_size))
            break;
        trial.windows[0].world = square_about(*extent, margin, point_size);
    }
    full_screen_viewport(app.io);
    if (!extent) {
        app.io.devices->bell();
        return false;
    }
    // A point (a light seen alone) keeps the size of the window shown.
    const long double shown_half = std::min(std::fabs(static_cast<long double>(shown.xmax) - shown.xmin),
                                            std::fabs(static_cast<long double>(shown.ymax) - shown.ymin)) /
                                   2;
    WorldRect limits = square_about(*extent, margin, point_size);
    if (std::max(static_cast<long double>(extent->xmax) - extent->xmin,
                 static_cast<long double>(extent->ymax) - extent->ymin) < point_size)
        limits = square_about(*extent, 0, shown_half);
    if (shown.xmin > shown.xmax) std::swap(limits.xmin, limits.xmax);
    if (shown.ymin > shown.ymax) std::swap(limits.ymin, limits.ymax);
    return move_window_to(app, limits);
}

void zoom_at_pointer(App& app, int x, int y, int notches) {
    if (notches == 0) return;
    const ViewState& view = app.view;
    float u = 0, v = 0;
    screen_to_world(view, x - view.viewport_left, y - view.viewport_top, u, v);
    const long double scale = std::pow(static_cast<long double>(wheel_zoom_step), -notches);
    const WorldRect shown = view.windows[0].world;
    auto about = [&](float edge, float fixed) {
        return static_cast<float>(fixed + (static_cast<long double>(edge) - fixed) * scale);
    };
    move_window_to(app, {about(shown.xmin, u), about(shown.ymin, v), about(shown.xmax, u), about(shown.ymax, v)});
}

void pan_with_middle_button(App& app, int x, int y) {
    Devices& devices = *app.io.devices;
    const WorldRect start = app.view.windows[0].world;
    const ViewWindow& window = app.view.windows[0];
    const long double across = (static_cast<long double>(start.xmax) - start.xmin) / (window.vx1 - window.vx0);
    const long double down = (static_cast<long double>(start.ymax) - start.ymin) / (window.vy1 - window.vy0);
    PointerPosition last{x, y};
    while (devices.middle_held()) {
        // Other presses while the button is held are dropped.
        (void)devices.take_presses();
        const PointerPosition at = devices.pointer_position();
        if (at == last) continue;
        last = at;
        const long double du = across * (at.x - x), dv = down * (at.y - y);
        auto shifted = [](float edge, long double by) { return static_cast<float>(edge + by); };
        if (!move_window_to(app, {shifted(start.xmin, -du), shifted(start.ymin, dv), shifted(start.xmax, -du),
                                  shifted(start.ymax, dv)}))
            return;
    }
}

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
    // A rectangle too narrow to show is refused: the window keeps its limits.
    if (!apply_requested_limits(app.view)) app.io.devices->bell();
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
