// The edit pop-up: a right click in the drawing area offers Move, Copy,
// Copy/Rotate, Copy/Trans and Delete for the current object, placed by the
// click.
#pragma once

namespace molvex {

struct App;

// x is the pointer's whole-screen x, y its whole-screen y less the top of the
// drawing area, as the main loop passes them. With no object current, or a
// CSG bracket current, nothing is shown.
void edit_menu(App& app, int x, int y);

}  // namespace molvex
