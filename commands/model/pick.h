// Choosing the current object: from the object list (Edit/Select and the
// Session title), or with the mouse, where a left click in the drawing area
// makes the object whose position lies nearest to the click the current
// object and shows it in magenta until the next redraw.
#pragma once

namespace molvex {

struct App;

// The object list; it repaints what it covered when it closes.
void select_object(App& app);

// x is the pointer's whole-screen x, y its whole-screen y less the top of the
// drawing area, as the main loop passes them. A click that finds no object
// within reach leaves the current object as it was and draws nothing.
void pick_object(App& app, int x, int y);

}  // namespace molvex
