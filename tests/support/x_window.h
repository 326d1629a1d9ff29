// Finding a window by its title on an X display, asking it to close
// and ignoring the X errors of a window that comes and goes, for the tools that watch the program's window from
// outside: the window tests and the window benchmark.
#pragma once

#include <X11/Xlib.h>

#include <cstring>
#include <string>

namespace molvex::testing {

// An X error handler that ignores every error: reading a window that is not
// mapped yet, or one that has just gone, only means "not yet" or "gone" to
// these tools.
inline int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The window's title in UTF-8 (_NET_WM_NAME, else WM_NAME); "" for none.
inline std::string window_title(Display* display, Window window) {
    std::string title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    if (XGetWindowProperty(display, window, net_name, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (format == 8) title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Whether a window's title names the program's window title: exactly title,
// or the scene's name, a dash and title ("untitled — MOLVEX" for "MOLVEX").
inline bool title_matches(const std::string& shown, const char* title) {
    const std::string wanted = std::string(" \u2014 ") + title;
    return shown == title ||
           (shown.size() > wanted.size() && shown.compare(shown.size() - wanted.size(), wanted.size(), wanted) == 0);
}

// The first window under root (root included) whose title matches title, or 0.
inline Window find_window(Display* display, Window root, const char* title) {
    if (title_matches(window_title(display, root), title)) return root;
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
