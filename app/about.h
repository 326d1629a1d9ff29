// File/About...: the box that names the program, its version and its
// authors, drawn over the drawing area until the next press of a mouse
// button.
#pragma once

namespace molvex {

struct App;

void show_about(App& app);

}  // namespace molvex
