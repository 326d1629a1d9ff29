// Finding a window by its exact title on an X display, asking it to close
// and ignoring the X errors of a window that comes and goes, for the tools that watch the program's window from outside: the
// window tests and the window benchmark.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace molvex::testing {

// An X error handler that ignores every error: reading a window that is not
// mapped yet, or one that has just gone, only means "not yet" or "gone" to
// these tools.
inline int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The first window under root (root included) titled exactly title, or 0.
inline Window find_window(Display* display, Window root, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, root, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) return root;
    }
    Window parent = 0, unused = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &unused, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = find_window(display, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

// Asks the window to close, as a window manager's close button does: a
// WM_DELETE_WINDOW message to its client.
inline void ask_window_to_close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace molvex::testing
