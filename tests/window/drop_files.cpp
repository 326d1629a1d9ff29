// Drops files on the window titled by the first argument, as a file
// manager does: the source side of the X drag-and-drop protocol (XDND,
// version 5). A window of its own owns the XdndSelection; XdndEnter offers
// text/uri-list, XdndPosition stands over the middle of the window, and
// once XdndStatus accepts, XdndDrop drops; the selection request is
// answered with the files' file:// URIs, percent-encoded, and XdndFinished
// ends the drop. Exits 0 only when the window accepted the drop, 1 when it
// refused it or did not answer, 2 for a wrong command line. Used by the
// window tests under a virtual X server.
//   drop_files TITLE FILE...
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/x_window.h"

namespace {

using molvex::testing::find_window;
using molvex::testing::ignore_x_error;

constexpr long xdnd_version = 5;
constexpr auto answer_time = std::chrono::seconds(10);

struct Atoms {
    explicit Atoms(Display* display)
        : aware(XInternAtom(display, "XdndAware", False)),
          selection(XInternAtom(display, "XdndSelection", False)),
          enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          status(XInternAtom(display, "XdndStatus", False)),
          drop(XInternAtom(display, "XdndDrop", False)),
          leave(XInternAtom(display, "XdndLeave", False)),
          finished(XInternAtom(display, "XdndFinished", False)),
          copy(XInternAtom(display, "XdndActionCopy", False)),
          uri_list(XInternAtom(display, "text/uri-list", False)),
          stamp(XInternAtom(display, "DROP_FILES_STAMP", False)) {}
    Atom aware, selection, enter, position, status, drop, leave, finished, copy, uri_list, stamp;
};

// A file's URI: "file://" and its whole path, every byte but the letters,
// the digits, "-._~" and "/" written as %XX.
std::string file_uri(const std::string& name) {
    const std::string path = std::filesystem::absolute(name).lexically_normal().string();
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

// Waits for the next event that found takes, until the time is up; false
// then.
bool await_event(Display* display, const std::function<bool(const XEvent&)>& found) {
    const auto end = std::chrono::steady_clock::now() + answer_time;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (found(event)) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(left.count()));
    }
}

void send_message(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The XDND version the window takes drops in, or 0 when it takes none.
long xdnd_version_of(Display* display, Window window, const Atoms& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_ATOM && format == 32 && count == 1)
            version = static_cast<long>(*reinterpret_cast<Atom*>(data));
        XFree(data);
    }
    return version;
}

int fail(const char* why) {
    std::fprintf(stderr, "drop_files: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: drop_files TITLE FILE...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return fail("no display");
    XSetErrorHandler(ignore_x_error);
    const Atoms atoms(display);
    const Window root = DefaultRootWindow(display);
    const Window target = find_window(display, root, argv[1]);
    if (!target) return fail("no window with that title");
    const long version = std::min(xdnd_version, xdnd_version_of(display, target, atoms));
    if (version < 2) return fail("the window takes no drops (no XdndAware)");

    std::string uris;
    for (int i = 2; i < argc; ++i) uris += file_uri(argv[i]) + "\r\n";

    // The source's window, never shown: it owns the selection and takes the
    // answers. A change of one of its properties gives the server's time.
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    XChangeProperty(display, source, atoms.stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time now = CurrentTime;
    if (!await_event(display, [&](const XEvent& e) {
            if (e.type != PropertyNotify || e.xproperty.window != source) return false;
            now = e.xproperty.time;
            return true;
        }))
        return fail("the server gave no time");
    XSetSelectionOwner(display, atoms.selection, source, now);
    if (XGetSelectionOwner(display, atoms.selection) != source) return fail("the selection could not be had");

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    const auto is_message = [&](const XEvent& e, Atom type) {
        return e.type == ClientMessage && e.xclient.message_type == type &&
               static_cast<Window>(e.xclient.data.l[0]) == target;
    };
    send_message(display, target, atoms.enter, static_cast<long>(source), version << 24,
                 static_cast<long>(atoms.uri_list), None, None);
    send_message(display, target, atoms.position, static_cast<long>(source), 0, (x << 16) | y,
                 static_cast<long>(now), static_cast<long>(atoms.copy));
    bool accepted = false;
    if (!await_event(display, [&](const XEvent& e) {
            if (!is_message(e, atoms.status)) return false;
            accepted = (e.xclient.data.l[1] & 1) != 0;
            return true;
        }))
        return fail("no XdndStatus came");
    if (!accepted) {
        send_message(display, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
        return fail("the window did not accept the drop");
    }

    send_message(display, target, atoms.drop, static_cast<long>(source), 0, static_cast<long>(now), 0, 0);
    // The window asks for the selection as text/uri-list; anything else is
    // answered with no data.
    bool finished = false;
    if (!await_event(display, [&](const XEvent& e) {
            if (e.type == SelectionRequest && e.xselectionrequest.selection == atoms.selection) {
                const XSelectionRequestEvent& request = e.xselectionrequest;
                XEvent notify{};
                notify.xselection.type = SelectionNotify;
                notify.xselection.requestor = request.requestor;
                notify.xselection.selection = request.selection;
                notify.xselection.target = request.target;
                notify.xselection.time = request.time;
                notify.xselection.property = None;
                if (request.target == atoms.uri_list && request.property != None) {
                    XChangeProperty(display, request.requestor, request.property, atoms.uri_list, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uris.data()),
                                    static_cast<int>(uris.size()));
                    notify.xselection.property = request.property;
                }
                XSendEvent(display, request.requestor, False, NoEventMask, &notify);
                XFlush(display);
                return false;
            }
            if (!is_message(e, atoms.finished)) return false;
            finished = (e.xclient.data.l[1] & 1) != 0;
            return true;
        }))
        return fail("no XdndFinished came");
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    return finished ? 0 : fail("the window did not take the drop");
}
