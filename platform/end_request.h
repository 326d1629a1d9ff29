// A request to end the program as File/Exit ends it, and the check that work
// which can run long makes now and then. The request is raised from any
// thread (the watcher of end signals); the window adds its own close, which
// waits among its events while nothing reads them.
#pragma once

namespace molvex {

// Raises the request; safe from any thread.
void request_end();
// Forgets a request: a new watch of the signals begins.
void clear_end_request();
bool end_requested();

// The window's question whether a close or quit waits among its events,
// set while the window is open (nullptr for none). Asked from the main
// thread only.
void set_window_end_check(bool (*check)());

// Throws ProgramExit{0} when the end was requested or the window's close
// waits, so that a long redraw ends the program at once rather than after
// its last record. The window is asked at most every few hundredths of a
// second, so calling this every few thousand triangles costs next to
// nothing.
void end_if_requested();

}  // namespace molvex
