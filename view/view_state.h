// View state and projections: which view is shown, the world rectangle that
// fills the drawing area, zoom, pan, grid and snap settings, the entered path
// points, and the small viewing library that turns world points into pixels
// of the drawing area and back.
//
// Spaces: world coordinates (floats); local pixels of the drawing-area
// viewport (0..476 across, 0..461 down); whole-screen pixels for the readouts.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "scene/geometry.h"
#include "ui/screen_layout.h"

namespace molvex {

struct Services;

// The four views: isometric, and the three that look along an axis.
enum class ViewCode : int16_t { iso, yx, yz, zx };

struct ViewWindow {
    // The world rectangle that the viewport maps.
    WorldRect world;
    int16_t vx0 = 0, vy0 = 0, vx1 = 476, vy1 = 461;
    float angle_a = 0, angle_b = 0, angle_c = 0;
    std::array<float, 13> c{};  // projection coefficients c0 … c12
};

struct SnapGrid {
    float v_origin = 0, u_origin = 0, v_step = 0, u_step = 0, depth = 0;
    int16_t v_count = 0, u_count = 0;
    char axis_letter = 'Z';
};

// What the view library drew, in local pixels of the drawing area. Filled
// only while one is attached to the view state, so that a test can tell a
// wireframe by its segments and markers rather than by the pixels they cover.
// One that keeps the extent only draws nothing and keeps no segment: the
// smallest rectangle that holds every end of a segment and every marker.
struct DrawTrace {
    bool extent_only = false;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool empty() const { return left > right; }
    void take(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    struct Segment {
        int x1, y1, x2, y2;
    };
    struct Marker {
        int x, y;
    };
    std::vector<Segment> segments;
    std::vector<Marker> markers;
};

inline constexpr int max_entered_points = 51;

struct ViewState {
    std::array<ViewWindow, 1> windows{};
    int16_t window_number = 0;
    ViewCode view_code = ViewCode::iso;
    // The world limits requested (File/New, World, zoom, pan, a .WRL file),
    // which the window takes when it can.
    WorldRect requested;
    float pan_step = 0.5f;
    int16_t zoom_factor = 2;
    int16_t grid_count = 20;
    bool grid_flag = false, snap_flag = false, point_entry_flag = false;
    std::array<Point3, max_entered_points> entered_points{};
    int16_t entered_count = 0;
    SnapGrid snap_grid;
    // The screen rectangle of the drawing-area viewport, set by set_view_viewport.
    int16_t viewport_left = drawing_left, viewport_top = drawing_top;
    int16_t viewport_right = drawing_right, viewport_bottom = drawing_bottom;
    // Not owned; null except while something records the drawing.
    DrawTrace* trace = nullptr;
};

// Library operations, all on the one window. Drawing goes
// through the graphics in the current colour, in local pixels of the
// viewport that the caller has set, and is traced when a trace is attached.
// Makes the rectangle the window's; false, leaving the window as it was,
// when an edge is not finite or the rectangle is too thin to map.
[[nodiscard]] bool set_world_window(ViewState& view, const WorldRect& rect);
// Makes the requested limits the window's, as far as set_world_window takes
// them; false when it refused them (the window is left as it was).
bool apply_requested_limits(ViewState& view);
// Sets the window's viewport and makes it the graphics viewport, clipping on.
[[nodiscard]] bool set_view_viewport(ViewState& view, Graphics& gfx, int left, int top, int right, int bottom);
void set_view_angles(ViewState& view, float a, float b, float c);
Point3 project_point(const ViewState& view, Point3 p);
void screen_to_world(const ViewState& view, int x, int y, float& u, float& v);
void draw_point_marker(const ViewState& view, Graphics& gfx, Point3 p);
void draw_line_3d(const ViewState& view, Graphics& gfx, Point3 p, Point3 q);

// The local pixel at which draw_point_marker and draw_line_3d draw a world
// point (z negated, turned by the view angles, mapped to the window).
struct LocalPixel {
    int x = 0, y = 0;
};
LocalPixel point_to_pixel(const ViewState& view, Point3 p);
// The same mapping for many points of one view, what depends on the view
// alone worked out once: the pixels are exactly those of point_to_pixel.
// For a large mesh, whose corners are mapped by the million.
class PixelMapper {
public:
    explicit PixelMapper(const ViewState& view);
    LocalPixel operator()(Point3 p) const;
    // Maps count points into pixels[0..count): the same pixels, without a
    // call per point.
    void map_all(const Point3* points, std::size_t count, LocalPixel* pixels) const;

private:
    // The pixel worked out in double; false near the edge of a float or a
    // pixel, where the exact mapping decides.
    bool map_fast(Point3 p, LocalPixel& pixel) const;

    const ViewState& view_;
    // The turning coefficients, and for each axis the origin pixel, the edge
    // and the pixels per world unit.
    double u_x_, u_y_, u_z_, v_x_, v_y_, v_z_;
    double across_low_, across_edge_, across_scale_;
    double down_low_, down_edge_, down_scale_;
};
// The segment between two pixels so mapped, drawn and traced as draw_line_3d
// draws it. Shapes whose points end several segments map each point once.
void draw_pixel_segment(const ViewState& view, Graphics& gfx, LocalPixel from, LocalPixel to);
// The three edges of a triangle so mapped, as three draw_pixel_segment.
void draw_pixel_triangle(const ViewState& view, Graphics& gfx, LocalPixel a, LocalPixel b, LocalPixel c);
void update_snap_grid(ViewState& view);
void screen_to_world_snapped(const ViewState& view, SnapGrid grid, int x, int y, float& u, float& v);
void draw_grid(const ViewState& view, Graphics& gfx, SnapGrid grid);

// The screen rectangle of the drawing area's viewport, for a ViewportScope.
ScreenRect drawing_viewport(const ViewState& view);
// Sets the graphics viewport to the drawing area, clipping on.
void set_drawing_viewport(const ViewState& view, Graphics& gfx);

// Screen operations: they leave the whole-screen viewport.
// Clears the drawing area to black and draws the axes, the cursor hidden.
void clear_drawing_area(Services& io, const ViewState& view);
void draw_axes(const ViewState& view, Graphics& gfx);
// The world-limits readout beside the drawing area; the caller hides the cursor.
void show_world_limits(const ViewState& view, Graphics& gfx);

// Resets the view state as File/New does (the window, its viewport and the
// isometric angles), without drawing.
void reset_view_for_new(ViewState& view, Services& io);

}  // namespace molvex
