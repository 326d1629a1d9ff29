// The view commands: clearing the drawing area and redrawing the objects
// over it, choosing the view, World, zoom, pan, pan step, grid size, the
// three side-panel toggles and Del Pnts.
#pragma once

namespace molvex {

struct App;

// ClrScrn: the drawing area black, with the axes.
void clear_screen(App& app);
// Redraw: the objects drawn again over what the drawing area shows.
void redraw(App& app);
void view_iso(App& app);
void view_yx(App& app);
void view_yz(App& app);
void view_zx(App& app);
void select_view(App& app, float a, float b, float c);
void ask_world_limits(App& app);
void ask_zoom_in(App& app);
void ask_zoom_out(App& app);
void zoom_in(App& app);
void zoom_out(App& app);
void pan_left(App& app);
void pan_right(App& app);
void pan_up(App& app);
void pan_down(App& app);
void ask_pan_step(App& app);
void ask_grid_size(App& app);
void toggle_point_entry(App& app);
void toggle_snap(App& app);
void toggle_grid(App& app);
void delete_points(App& app);

}  // namespace molvex
