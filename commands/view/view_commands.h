// The view commands: clearing the drawing area and redrawing the objects
// over it, choosing the view, World, zoom, pan, pan step, grid size, the
// three side-panel toggles and Del Pnts; and the mouse's ways about a view:
// the wheel's zoom, the middle button's pan and the fit.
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

// What a fit frames: every object of the scene, or the current object.
enum class FitTarget { scene, current_object };
// Sets the world limits so that the target, as the current view shows it,
// fills the drawing area with a margin of a tenth of its size on each side,
// the same world size across and down so that nothing is stretched; the
// window keeps its mirroring. Sets them as the View menu does (the readout
// and the picture follow). Home does it for the scene and Shift+Home for the
// current object. Nothing to frame (no object, or one that draws nothing)
// rings the bell and changes nothing; the result says whether it framed.
bool fit_in_view(App& app, FitTarget target);
// The wheel turned by notches (positive away from the user) with the
// pointer at whole-screen (x, y) over the drawing area: each notch zooms in
// (or out) by wheel_zoom_step about the world point under the pointer, which
// stays under it. A zoom the window refuses rings the bell and changes nothing.
inline constexpr float wheel_zoom_step = 1.25f;
void zoom_at_pointer(App& app, int x, int y, int notches);
// The middle button pressed at whole-screen (x, y): while it is held, the
// world point that lay under the pointer follows it.
void pan_with_middle_button(App& app, int x, int y);

}  // namespace molvex
