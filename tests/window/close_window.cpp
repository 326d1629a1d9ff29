// Asks the window titled by the argument to close, as a window manager's
// close button does: a WM_DELETE_WINDOW message to its client. Used by the
// tests that run the program in a real window under a virtual X server.
#include <X11/Xlib.h>

#include <cstdio>

#include "tests/support/x_window.h"

using molvex::testing::ask_window_to_close;
using molvex::testing::find_window;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_window TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close_window: no display\n");
        return 1;
    }
    const Window window = find_window(display, DefaultRootWindow(display), argv[1]);
    if (!window) {
        std::fprintf(stderr, "close_window: no window titled %s\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    ask_window_to_close(display, window);
    XCloseDisplay(display);
    return 0;
}
