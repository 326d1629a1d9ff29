// The program's own commands in the File menu: the About box, which names
// the program, its version and its authors over the drawing area until the
// next press of a mouse button, and Exit.
#pragma once

namespace molvex {

struct App;

void show_about(App& app);
// Closes the window and ends the program with exit code 0.
void exit_program(App& app);

}  // namespace molvex
