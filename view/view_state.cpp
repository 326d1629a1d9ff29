// The view state and the viewing library: world rectangle, view angles and
// their projection coefficients, the mapping between world (u, v) and local
// pixels of the drawing-area viewport, the rotations, the grid and snap
// lattice, the axes, the clearing of the drawing area and the world-limits
// readout.
//
// Spaces: world coordinates (floats, turned by the view angles into the
// view's horizontal u and vertical v); local pixels of the drawing-area
// viewport (0..476 across, 0..461 down, y growing downwards); whole-screen
// pixels only for the world-limits readout.
#include "view/view_state.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/graphics.h"
#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

namespace {

// The system has one window, which all drawing uses.
ViewWindow& window_of(ViewState& view) { return view.windows[0]; }

const ViewWindow& window_of(const ViewState& view) { return view.windows[0]; }

float zero_if_tiny(float value) { return std::fabs(value) < zero_threshold ? 0.0f : value; }

// Pixel coordinates of points far outside the window exceed any screen; they
// are held at the ends of the int range (the graphics layer clips them), and
// a value that is no number at all lands on 0 instead of being undefined.
//
// The cut toward zero is taken from the nearest double and corrected by one
// when that rounding carried it across a whole number: the x87 conversion of
// an extended value would reload the FPU control word twice per coordinate,
// which costs more than the rest of the mapping of a large mesh.
int saturate_to_int(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<long double>(INT_MIN)) return INT_MIN;
    int cut = static_cast<int>(static_cast<double>(value));
    if (value >= 0 && cut > value) --cut;
    if (value < 0 && cut < value) ++cut;
    return cut;
}

// The two turned coordinates that the drawing uses; project_point adds the
// depth. Each is rounded to float, then a magnitude below the threshold is 0.
void turn_to_view(const ViewWindow& window, Point3 p, float& u, float& v) {
    const auto& k = window.c;
    const long double x = p.x, y = p.y, z = p.z;
    u = zero_if_tiny(static_cast<float>(k[2] * x - k[3] * y - k[0] * z));
    v = zero_if_tiny(static_cast<float>((static_cast<long double>(k[4]) - k[5]) * x +
                                        (static_cast<long double>(k[6]) + k[7]) * y - k[1] * z));
}

// trunc(extent · (edge − coordinate) / (edge − far edge) + origin + 0.5): the
// +0.5 rounds to nearest only where the result is not negative.
//
// The same sum in double differs from the extended one by far less than
// slack below; unless a whole number lies within the slack of it, both cut
// to the same pixel, and the extended sum, many times slower, is needed
// only for points within a hair of the edge between two pixels.
int map_to_pixel(int16_t low, int16_t high, float edge, float far_edge, float coordinate) {
    const double scaled = static_cast<double>(high - low) * (static_cast<double>(edge) - coordinate) /
                          (static_cast<double>(edge) - far_edge);
    const double value = scaled + low + 0.5;
    const double slack = (std::fabs(scaled) + std::fabs(value)) * 0x1p-46;
    if (std::fabs(value) < 0x1p30 && std::trunc(value - slack) == std::trunc(value + slack))
        return static_cast<int>(value);
    return saturate_to_int(static_cast<long double>(high - low) * (static_cast<long double>(edge) - coordinate) /
                               (static_cast<long double>(edge) - far_edge) +
                           low + 0.5L);
}

}  // namespace

LocalPixel point_to_pixel(const ViewState& view, Point3 p) {
    const ViewWindow& window = window_of(view);
    // z is negated so that the right-handed world shows z toward the viewer.
    p.z = -p.z;
    float u = 0, v = 0;
    turn_to_view(window, p, u, v);
    return {map_to_pixel(window.vx0, window.vx1, window.world.xmin, window.world.xmax, u),
            map_to_pixel(window.vy0, window.vy1, window.world.ymax, window.world.ymin, v)};
}

PixelMapper::PixelMapper(const ViewState& view) : view_(view) {
    const ViewWindow& window = window_of(view);
    const auto& k = window.c;
    u_x_ = k[2];
    u_y_ = k[3];
    u_z_ = k[0];
    v_x_ = static_cast<double>(k[4]) - k[5];
    v_y_ = static_cast<double>(k[6]) + k[7];
    v_z_ = k[1];
    across_low_ = window.vx0;
    const WorldRect& world = window.world;
    across_edge_ = world.xmin;
    across_scale_ = static_cast<double>(window.vx1 - window.vx0) / (static_cast<double>(world.xmin) - world.xmax);
    down_low_ = window.vy0;
    down_edge_ = world.ymax;
    down_scale_ = static_cast<double>(window.vy1 - window.vy0) / (static_cast<double>(world.ymax) - world.ymin);
}

namespace {

// The float that the extended sum rounds to, from the same sum in double and
// its slack: the products of floats are exact in either, and each sum or
// coefficient rounds at 53 bits instead of 64, so the extended sum lies
// within slack of the double one. When both ends of that interval round to
// one float, so does the extended sum.
bool rounds_to_one_float(double value, double slack, float& rounded) {
    const float low = static_cast<float>(value - slack), high = static_cast<float>(value + slack);
    if (low != high) return false;
    rounded = zero_if_tiny(low);
    return true;
}

// The pixel that map_to_pixel gives, from the same sum in double with the
// division taken once for the view, when no whole number lies within its
// slack.
bool cuts_to_one_pixel(double low, double edge, double scale, float coordinate, int& pixel) {
    const double scaled = (edge - coordinate) * scale;
    const double value = scaled + low + 0.5;
    const double slack = (std::fabs(scaled) + std::fabs(value)) * 0x1p-46;
    if (!(std::fabs(value) < 0x1p30)) return false;
    // Within that range the casts cut toward zero as trunc does, and cheaper.
    const auto low_end = static_cast<long long>(value - slack), high_end = static_cast<long long>(value + slack);
    if (low_end != high_end) return false;
    pixel = static_cast<int>(low_end);
    return true;
}

}  // namespace

inline bool PixelMapper::map_fast(Point3 p, LocalPixel& pixel) const {
    const double x = p.x, y = p.y, z = -static_cast<double>(p.z);
    const double u1 = u_x_ * x, u2 = u_y_ * y, u3 = u_z_ * z;
    const double v1 = v_x_ * x, v2 = v_y_ * y, v3 = v_z_ * z;
    float u = 0, v = 0;
    return rounds_to_one_float(u1 - u2 - u3, (std::fabs(u1) + std::fabs(u2) + std::fabs(u3)) * 0x1p-48, u) &&
           rounds_to_one_float(v1 + v2 - v3, (std::fabs(v1) + std::fabs(v2) + std::fabs(v3)) * 0x1p-48, v) &&
           cuts_to_one_pixel(across_low_, across_edge_, across_scale_, u, pixel.x) &&
           cuts_to_one_pixel(down_low_, down_edge_, down_scale_, v, pixel.y);
}

LocalPixel PixelMapper::operator()(Point3 p) const {
    LocalPixel pixel;
    if (map_fast(p, pixel)) return pixel;
    return point_to_pixel(view_, p);
}

namespace {

// Two lanes, one for the coordinate across and one for the one down, so
// that both are worked out by the same instructions at once.
using double2 = double __attribute__((vector_size(16)));
using float2 = float __attribute__((vector_size(8)));
using int2 = int __attribute__((vector_size(8)));
using long2 = long long __attribute__((vector_size(16)));

double2 magnitude(double2 v) {
    constexpr long2 no_sign = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return reinterpret_cast<double2>(reinterpret_cast<long2>(v) & no_sign);
}

bool both(int2 condition) { return (condition[0] & condition[1]) != 0; }

bool both(long2 condition) { return (condition[0] & condition[1]) != 0; }

}  // namespace

void PixelMapper::map_all(const Point3* points, std::size_t count, LocalPixel* pixels) const {
    // map_fast on both coordinates at once, each step the same operation on
    // the same values in the same order, so every lane rounds as it does:
    // u1 - u2 - u3 is u1 + (-u_y × y) + (-u_z × z), negations being exact.
    const double2 along_x = {u_x_, v_x_}, along_y = {-u_y_, v_y_}, along_z = {-u_z_, -v_z_};
    const double2 low = {across_low_, down_low_}, edge = {across_edge_, down_edge_},
                  scale = {across_scale_, down_scale_};
    for (std::size_t i = 0; i < count; ++i) {
        const Point3 p = points[i];
        const double x = p.x, y = p.y, z = -static_cast<double>(p.z);
        const double2 a = along_x * x, b = along_y * y, c = along_z * z;
        const double2 sum = a + b + c;
        const double2 float_slack = (magnitude(a) + magnitude(b) + magnitude(c)) * 0x1p-48;
        const float2 below = __builtin_convertvector(sum - float_slack, float2);
        const float2 above = __builtin_convertvector(sum + float_slack, float2);
        double2 coordinate = __builtin_convertvector(below, double2);
        coordinate = magnitude(coordinate) < zero_threshold ? double2{0, 0} : coordinate;
        const double2 scaled = (edge - coordinate) * scale;
        const double2 value = scaled + low + 0.5;
        const double2 pixel_slack = (magnitude(scaled) + magnitude(value)) * 0x1p-46;
        // A value out of range is set to 0 before the cut and mapped the slow way.
        const long2 in_range = magnitude(value) < 0x1p30;
        const double2 held = in_range ? value : double2{0, 0};
        const int2 first = __builtin_convertvector(held - pixel_slack, int2);
        const int2 last = __builtin_convertvector(held + pixel_slack, int2);
        if (both(below == above) && both(in_range) && both(first == last)) {
            pixels[i] = {first[0], first[1]};
        } else {
            pixels[i] = point_to_pixel(view_, p);
        }
    }
}

namespace {

// A pixel of a segment: one that already has the drawing colour is left
// alone, so that it costs neither a write nor a changed rectangle.
void light_pixel(Graphics& gfx, int x, int y) {
    if (gfx.getpixel(x, y) != gfx.getcolor()) gfx.putpixel(x, y, gfx.getcolor());
}

}  // namespace

void draw_pixel_triangle(const ViewState& view, Graphics& gfx, LocalPixel a, LocalPixel b, LocalPixel c) {
    // Most triangles of a large mesh lie within a pixel or two. When every
    // edge joins neighbours, the three edges light exactly the corners:
    // each distinct corner is lit once instead of twice.
    auto near = [](LocalPixel p, LocalPixel q) {
        const long long dx = static_cast<long long>(q.x) - p.x, dy = static_cast<long long>(q.y) - p.y;
        return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
    };
    auto same = [](LocalPixel p, LocalPixel q) { return p.x == q.x && p.y == q.y; };
    if (view.trace == nullptr && near(a, b) && near(b, c) && near(c, a)) {
        light_pixel(gfx, a.x, a.y);
        if (!same(b, a)) light_pixel(gfx, b.x, b.y);
        if (!same(c, a) && !same(c, b)) light_pixel(gfx, c.x, c.y);
        return;
    }
    draw_pixel_segment(view, gfx, a, b);
    draw_pixel_segment(view, gfx, b, c);
    draw_pixel_segment(view, gfx, c, a);
}

void draw_pixel_segment(const ViewState& view, Graphics& gfx, LocalPixel from, LocalPixel to) {
    if (view.trace && view.trace->extent_only) {
        view.trace->take(from.x, from.y);
        view.trace->take(to.x, to.y);
        return;
    }
    if (view.trace) view.trace->segments.push_back({from.x, from.y, to.x, to.y});
    // The edges of a large mesh mostly join a pixel to itself or to a
    // neighbour. A line lights both its end pixels, so a segment that
    // short is exactly its ends; lighting them directly spares the line's
    // set-up, which costs more than the pixels.
    const long long dx = static_cast<long long>(to.x) - from.x, dy = static_cast<long long>(to.y) - from.y;
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        light_pixel(gfx, from.x, from.y);
        if (dx != 0 || dy != 0) light_pixel(gfx, to.x, to.y);
        return;
    }
    gfx.line(from.x, from.y, to.x, to.y);
}

bool set_world_window(ViewState& view, const WorldRect& rect) {
    // Zooming out again and again can overflow the limits; a window with an
    // infinite or undefined edge would map every point to nowhere.
    for (float limit : {rect.xmin, rect.ymin, rect.xmax, rect.ymax})
        if (!std::isfinite(limit)) return false;
    const long double width = static_cast<long double>(rect.xmax) - rect.xmin;
    const long double height = static_cast<long double>(rect.ymax) - rect.ymin;
    if (std::fabs(width) < zero_threshold || std::fabs(height) < zero_threshold) return false;
    window_of(view).world = rect;
    return true;
}

bool apply_requested_limits(ViewState& view) {
    // A request the window cannot take leaves the window as it was; the
    // readout beside the drawing area shows the window's limits, not the
    // request's.
    return set_world_window(view, view.requested);
}

bool set_view_viewport(ViewState& view, Graphics& gfx, int left, int top, int right, int bottom) {
    if (right == left || bottom == top) return false;
    ViewWindow& window = window_of(view);
    window.vx0 = 0;
    window.vy0 = 0;
    window.vx1 = static_cast<int16_t>(std::abs(right - left));
    window.vy1 = static_cast<int16_t>(std::abs(bottom - top));
    view.viewport_left = static_cast<int16_t>(left);
    view.viewport_top = static_cast<int16_t>(top);
    view.viewport_right = static_cast<int16_t>(right);
    view.viewport_bottom = static_cast<int16_t>(bottom);
    gfx.setviewport(left, top, right, bottom, 1);
    return true;
}

void set_view_angles(ViewState& view, float a, float b, float c) {
    ViewWindow& window = window_of(view);
    window.angle_a = a;
    window.angle_b = b;
    window.angle_c = c;
    const long double sa = std::sin(static_cast<double>(a)), ca = std::cos(static_cast<double>(a));
    const long double sb = std::sin(static_cast<double>(b)), cb = std::cos(static_cast<double>(b));
    const long double sc = std::sin(static_cast<double>(c)), cc = std::cos(static_cast<double>(c));
    auto& k = window.c;
    k[0] = static_cast<float>(sb);
    k[1] = static_cast<float>(sa * cb);
    k[2] = static_cast<float>(cb * cc);
    k[3] = static_cast<float>(cb * sc);
    k[4] = static_cast<float>(ca * sc);
    k[5] = static_cast<float>(sa * sb * cc);
    k[6] = static_cast<float>(ca * cc);
    k[7] = static_cast<float>(sa * sb * sc);
    k[8] = static_cast<float>(sa * sc);
    k[9] = static_cast<float>(sa * cc);
    k[10] = static_cast<float>(ca * sb * cc);
    k[11] = static_cast<float>(ca * cb);
    k[12] = static_cast<float>(ca * sb * sc);
}

Point3 project_point(const ViewState& view, Point3 p) {
    const ViewWindow& window = window_of(view);
    Point3 turned;
    turn_to_view(window, p, turned.x, turned.y);
    const auto& k = window.c;
    const long double x = p.x, y = p.y, z = p.z;
    const long double depth =
        (static_cast<long double>(k[8]) + k[10]) * x + (static_cast<long double>(k[9]) - k[12]) * y + k[11] * z;
    turned.z = zero_if_tiny(static_cast<float>(depth));
    return turned;
}

void screen_to_world(const ViewState& view, int x, int y, float& u, float& v) {
    const ViewWindow& win = view.windows[0];
    const WorldRect& world = win.world;
    u = static_cast<float>(world.xmin + static_cast<long double>(win.vx0 - x) *
                                            (static_cast<long double>(world.xmin) - world.xmax) /
                                            (win.vx1 - win.vx0));
    v = static_cast<float>(world.ymax + static_cast<long double>(win.vy0 - y) *
                                            (static_cast<long double>(world.ymax) - world.ymin) /
                                            (win.vy1 - win.vy0));
}

void draw_point_marker(const ViewState& view, Graphics& gfx, Point3 p) {
    const LocalPixel pixel = point_to_pixel(view, p);
    if (view.trace && view.trace->extent_only) {
        view.trace->take(pixel.x, pixel.y);
        return;
    }
    if (view.trace) view.trace->markers.push_back({pixel.x, pixel.y});
    gfx.circle(pixel.x, pixel.y, 2);
}

void draw_line_3d(const ViewState& view, Graphics& gfx, Point3 p, Point3 q) {
    draw_pixel_segment(view, gfx, point_to_pixel(view, p), point_to_pixel(view, q));
}

void update_snap_grid(ViewState& view) {
    const WorldRect& win = view.windows[0].world;
    SnapGrid& grid = view.snap_grid;
    grid.v_origin = win.ymin;
    grid.u_origin = win.xmin;
    // The magnitudes are added and divided in extended precision and the
    // step rounded to a float once: a float sum would round twice.
    const long double cells = view.grid_count * 1.0L;
    const auto magnitude = [](float value) { return std::fabs(static_cast<long double>(value)); };
    grid.v_step = static_cast<float>((magnitude(win.ymin) + magnitude(win.ymax)) / cells);
    grid.u_step = static_cast<float>((magnitude(win.xmin) + magnitude(win.xmax)) / cells);
    grid.depth = 0;
    grid.v_count = view.grid_count;
    grid.u_count = view.grid_count;
    switch (view.view_code) {
    case ViewCode::iso:
    case ViewCode::yx: grid.axis_letter = 'Z'; break;
    case ViewCode::yz: grid.axis_letter = 'X'; break;
    case ViewCode::zx: grid.axis_letter = 'Y'; break;
    default: break;
    }
}

void screen_to_world_snapped(const ViewState& view, SnapGrid grid, int x, int y, float& u, float& v) {
    screen_to_world(view, x, y, u, v);
    const long double i = std::trunc((static_cast<long double>(u) - grid.u_origin) / grid.u_step + 0.5L);
    const long double j = std::trunc((static_cast<long double>(v) - grid.v_origin) / grid.v_step + 0.5L);
    u = static_cast<float>(grid.u_origin + i * grid.u_step);
    v = static_cast<float>(grid.v_origin + j * grid.v_step);
}

void draw_grid(const ViewState& view, Graphics& gfx, SnapGrid grid) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(grid.axis_letter)));
    if (letter != 'Z' && letter != 'X' && letter != 'Y') return;
    const float d = grid.depth;
    const float v0 = grid.v_origin, u0 = grid.u_origin;
    const float u_end = static_cast<float>(u0 + static_cast<long double>(grid.u_count) * grid.u_step);
    const float v_end = static_cast<float>(v0 + static_cast<long double>(grid.v_count) * grid.v_step);
    // The lattice lies in the plane of the view's two axes; the letter names
    // the axis the view looks along, which the lattice leaves at depth d.
    auto place = [letter, d](float across, float up) -> Point3 {
        switch (letter) {
        case 'X': return {d, up, across};
        case 'Y': return {across, d, up};
        default: return {across, up, d};
        }
    };
    for (int i = 0; i <= grid.u_count; ++i) {
        const float a = static_cast<float>(u0 + static_cast<long double>(i) * grid.u_step);
        draw_line_3d(view, gfx, place(a, v_end), place(a, v0));
    }
    for (int j = 0; j <= grid.v_count; ++j) {
        const float b = static_cast<float>(v0 + static_cast<long double>(j) * grid.v_step);
        draw_line_3d(view, gfx, place(u0, b), place(u_end, b));
    }
}

ScreenRect drawing_viewport(const ViewState& view) {
    return {view.viewport_left, view.viewport_top, view.viewport_right, view.viewport_bottom};
}

void set_drawing_viewport(const ViewState& view, Graphics& gfx) { gfx.setviewport(drawing_viewport(view)); }

void clear_drawing_area(Services& io, const ViewState& view) {
    const ViewportScope area(io.gfx, drawing_viewport(view));
    CursorHidden hidden(io);
    io.gfx.clearviewport();
    draw_axes(view, io.gfx);
}

void draw_axes(const ViewState& view, Graphics& gfx) {
    // The axes follow the world rectangle: their length is a fixed share of
    // the right edge's world coordinate.
    const float length = static_cast<float>(0.7 * window_of(view).world.xmax);
    const Point3 origin{0, 0, 0};
    gfx.setcolor(red);
    draw_line_3d(view, gfx, origin, {length, 0, 0});
    gfx.setcolor(green);
    draw_line_3d(view, gfx, origin, {0, length, 0});
    gfx.setcolor(blue);
    draw_line_3d(view, gfx, origin, {0, 0, length});
    gfx.setcolor(white);
}

void show_world_limits(const ViewState& view, Graphics& gfx) {
    const WorldRect& win = window_of(view).world;
    gfx.setcolor(black);
    gfx.setfillstyle(solid_fill, white);
    gfx.bar3d(world_limits_left, world_limits_top, world_limits_right, world_limits_bottom, 0, 0);
    const int line_height = gfx.textheight("9");
    const float limits[4] = {win.xmin, win.ymin, win.xmax, win.ymax};
    for (int k = 0; k < 4; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(limits[k]));
        gfx.outtextxy(world_limits_text_x, world_limits_text_y + k * line_height, text);
    }
}

void reset_view_for_new(ViewState& view, Services& io) {
    view.window_number = 0;
    view.view_code = ViewCode::iso;
    view.requested = WorldRect{};
    view.pan_step = 0.5f;
    view.grid_count = 20;
    view.zoom_factor = 2;
    view.snap_flag = false;
    view.point_entry_flag = false;
    apply_requested_limits(view);
    // The drawing area is never a line or a point, so its viewport is always taken.
    [[maybe_unused]] const bool taken =
        set_view_viewport(view, io.gfx, drawing_left, drawing_top, drawing_right, drawing_bottom);
    set_view_angles(view, 0.4f, 0.4f, 0.0f);
    // Setting the viewport made the drawing area the graphics viewport; the
    // drawing that follows New (the world-limits readout beside the area)
    // works on the whole screen.
    full_screen_viewport(io);
}

}  // namespace molvex
