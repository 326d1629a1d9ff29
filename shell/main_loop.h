// Start-up, File/New and the main loop that turns every press into one
// action: a point or a pick in the drawing area, a step of the object
// slider, or a command handed to the dispatcher.
#pragma once

#include <string>

namespace molvex {

struct App;

// Start-up: graphics, mouse, the fixed screen, New. Ends the program with
// exit code 1 when graphics or the mouse cannot be had.
void start_up(App& app);
// One pass of the main loop.
void main_loop_pass(App& app);
// What a session opens once its start screen stands: a scene file of the
// current folder, as File/Open opens it, or a model or triangle file of the
// current folder, taken into the new scene as a drop takes it, or else the
// offer of a recovery copy (the path of its .CAD file); "" for none.
struct Opening {
    std::string scene_file;
    std::string offered_copy;
    std::string model_file;
};

// Start-up, the opening, then the main loop for ever (it ends by
// ProgramExit).
[[noreturn]] void run_program(App& app, const Opening& opening = {});
// The program from start-up to its end: File/Exit, a closed window, the end
// of a script, SIGTERM or SIGHUP. Every one of them ends the session cleanly
// (the recovery copy current, or removed when nothing is unsaved). Returns
// the exit code.
int run_until_end(App& app, const Opening& opening = {});

}  // namespace molvex
