// The coordinate readout and point entry. The pointer comes in whole-screen
// pixels, the readout boxes are whole-screen pixels, the entered points are
// world coordinates in the plane of the view.
#include "view/readout.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "ui/modal.h"
#include "ui/screen_layout.h"
#include "ui/services.h"
#include "view/click_point.h"
#include "view/view_state.h"

namespace molvex {

namespace {

std::string format_value(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

void coordinate_readout(Services& io, ViewState& view, int x, int y, PointerReadout use) {
    Graphics& gfx = io.gfx;
    update_snap_grid(view);
    // Only the top offset of the drawing area is taken off: the readout, like
    // picking, reads the position two pixels right of the pointer.
    const int area_x = x;
    const int area_y = y - drawing_top;
    float u = 0, v = 0;
    if (view.snap_flag) screen_to_world_snapped(view, view.snap_grid, area_x, area_y, u, v);
    else screen_to_world(view, area_x, area_y, u, v);
    u = below_threshold_as_zero(u);
    v = below_threshold_as_zero(v);

    // The cursor lies over the presented picture, not in the framebuffer, so
    // the boxes are redrawn at every move without hiding it.
    gfx.setcolor(white);
    gfx.setfillstyle(solid_fill, white);
    gfx.bar3d(readout_left, readout_horizontal_top, readout_right, readout_horizontal_bottom, 0, 0);
    gfx.bar3d(readout_left, readout_vertical_top, readout_right, readout_vertical_bottom, 0, 0);
    gfx.setcolor(black);
    gfx.outtextxy(readout_left + 2, readout_horizontal_top + 2, format_value(u));
    gfx.outtextxy(readout_left + 2, readout_vertical_top + 2, format_value(v));

    if (use == PointerReadout::show || view.entered_count >= max_entered_points) return;

    const Point3 point = click_point(view.view_code, u, v).point;
    const auto index = static_cast<std::size_t>(view.entered_count);
    view.entered_points[index] = point;

    gfx.setcolor(white);
    {
        const ViewportScope area(gfx, drawing_viewport(view));
        CursorHidden hidden(io);
        draw_point_marker(view, gfx, point);
        if (index > 0) draw_line_3d(view, gfx, point, view.entered_points[index - 1]);
    }
    ++view.entered_count;
}

}  // namespace molvex
