// Compares the window titled by the first argument with a 640 × 480 PNG of
// the screen: the window must show it scaled sharply to fill the window,
// centred on black (tests/support/sharp_picture.h). Reads the window again
// for up to three seconds while it differs (the program may still be
// drawing); exit code 0 when it agrees, 1 naming the first difference when
// it does not, 2 for a wrong call. Used by the tests that run the program
// in a real window under a virtual X server.
//   compare_window TITLE SCREEN.png
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/png_reader.h"
#include "tests/support/sharp_picture.h"
#include "tests/support/x_window.h"

namespace {

using molvex::testing::find_window;
using molvex::testing::ignore_x_error;

// The first difference between the window and the screen picture, or "".
std::string difference(Display* display, Window window, const molvex::testing::RgbImage& screen) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return "the window cannot be read";
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return "the window's pixels cannot be read";
    const int width = attributes.width, height = attributes.height;
    const molvex::testing::ShownPicture place(screen.width, screen.height, width, height);
    auto picture_at = [&](int x, int y) { return static_cast<uint32_t>(screen.at(x, y)); };
    std::string found;
    for (int y = 0; y < height && found.empty(); ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t shown = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
            if (!place.may_show(x, y, shown, picture_at)) {
                molvex::testing::ShownPicture::Reach r{-1, -1, -1, -1};
                place.reach(x, y, r);
                char text[200];
                std::snprintf(text, sizeof text, "window pixel %d,%d (screen %d..%d,%d..%d) is %06lx", x, y, r.left,
                              r.right, r.top, r.bottom, static_cast<unsigned long>(shown));
                found = text;
                break;
            }
        }
    }
    XDestroyImage(image);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_window TITLE SCREEN.png\n");
        return 2;
    }
    molvex::testing::RgbImage screen;
    if (!molvex::testing::read_png(argv[2], screen) || screen.width <= 0 || screen.height <= 0) {
        std::fprintf(stderr, "compare_window: cannot read %s\n", argv[2]);
        return 2;
    }
    // The virtual server now and then refuses a client that connects while
    // another one does.
    Display* display = nullptr;
    for (int attempt = 0; attempt < 5 && !display; ++attempt) {
        if (attempt > 0) usleep(100000);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "compare_window: no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_error);
    std::string found = "no window titled " + std::string(argv[1]);
    for (int attempt = 0; attempt < 60 && !found.empty(); ++attempt) {
        if (attempt > 0) usleep(50000);
        if (const Window window = find_window(display, DefaultRootWindow(display), argv[1])) {
            found = difference(display, window, screen);
        }
    }
    XCloseDisplay(display);
    if (!found.empty()) {
        std::fprintf(stderr, "compare_window: %s\n", found.c_str());
        return 1;
    }
    return 0;
}
