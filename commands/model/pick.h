// Picking with the mouse: a left click in the drawing area makes the object
// whose position lies nearest to the click the current object and shows it
// in magenta until the next redraw.
#pragma once

namespace molvex {

struct App;

// x is the pointer's whole-screen x, y its whole-screen y less the top of the
// drawing area, as the main loop passes them. A click that finds no object
// within reach leaves the current object as it was and draws nothing.
void pick_object(App& app, int x, int y);

}  // namespace molvex
