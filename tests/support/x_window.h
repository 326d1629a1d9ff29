// Finding a top-level or nested window by its exact title on an X display,
// for the tools that watch the program's window from outside: the window
// tests and the window benchmark.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace molvex::testing {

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

}  // namespace molvex::testing
