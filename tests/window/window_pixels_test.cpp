// The real window under an X server, read back with XGetImage: whatever was
// drawn and however little was sent, the window shows the framebuffer
// scaled sharply to fill it and centred on black; the
// scripted pointer's arrow is the only thing added, and it leaves no trace
// where it was. Also the waits: a blocked wait wakes for a move and for the
// window's closing, and a delay ends by itself; and the keys typed at the
// preview or a notice, which go with it. Needs DISPLAY (CTest runs it
// under a virtual X server of its own with a screen of 1600 × 1200).
// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/rgb_picture.h"
#include "platform/sdl_window.h"
#include "tests/support/sharp_picture.h"
#include "tests/support/x_window.h"
#include "ui/notice.h"
#include "ui/services.h"

namespace molvex {
namespace {

using testing::ask_window_to_close;
using testing::find_window;
using testing::ignore_x_error;

// The test's own connection to the X server, beside the program's.
struct XConnection {
    XConnection() : display(XOpenDisplay(nullptr)) { XSetErrorHandler(ignore_x_error); }
    ~XConnection() {
        if (display) XCloseDisplay(display);
    }
    Display* display;
};

// The window's pixels as 0xRRGGBB, row by row; empty when unreadable.
struct WindowImage {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

WindowImage grab(Display* display, ::Window window) {
    WindowImage image;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return image;
    XImage* x_image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!x_image) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.rgb[static_cast<size_t>(y) * image.width + x] = XGetPixel(x_image, x, y) & 0xFFFFFF;
        }
    }
    XDestroyImage(x_image);
    return image;
}

// The first pixel where the window differs from the framebuffer scaled and
// centred on black, skipping the screen rectangle `except`; "" when none.
std::string first_difference(const WindowImage& image, const Graphics& screen, ScreenRect except = {}) {
    if (image.rgb.empty()) return "the window cannot be read";
    const testing::ShownPicture place(screen_width, screen_height, image.width, image.height);
    auto picture_at = [&](int x, int y) { return vga_palette[screen.pixel(x, y)]; };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            testing::ShownPicture::Reach r{-1, -1, -1, -1};
            const bool inside = place.reach(x, y, r);
            if (inside && r.right >= except.left && r.left <= except.right && r.bottom >= except.top &&
                r.top <= except.bottom)
                continue;
            if (!place.may_show(x, y, image.at(x, y), picture_at)) {
                std::ostringstream text;
                text << "window pixel " << x << "," << y << " (picture " << r.left << ".." << r.right << "," << r.top
                     << ".." << r.bottom << ") is " << std::hex << image.at(x, y);
                return text.str();
            }
        }
    }
    return "";
}

// Presents, then reads the window until it agrees with the framebuffer or
// two seconds have passed (the server may still be drawing what was sent).
std::string settled_difference(SdlDevices& devices, Display* display, const Graphics& screen,
                               ScreenRect except = {}) {
    std::string difference;
    for (int attempt = 0; attempt < 100; ++attempt) {
        devices.refresh();
        const ::Window window = find_window(display, DefaultRootWindow(display), "MOLVEX");
        difference = window ? first_difference(grab(display, window), screen, except) : "no window";
        if (difference.empty()) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return difference;
}

// A picture in which every pixel differs from its neighbours, so that a
// pixel shown in the wrong place or at the wrong scale shows.
void paint_pattern(Graphics& g) {
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) g.putpixel(x, y, (x * 7 + y * 3 + x / 5) % 16);
    }
}

// A few drawing operations at random: boxes, lines, text and save-unders,
// in random viewports, some of them reaching beyond the screen.
void draw_something(Graphics& g, std::mt19937& random) {
    std::uniform_int_distribution<int> x_at(-30, 670), y_at(-30, 510), colour(0, 15), kind(0, 5), count(1, 4);
    for (int n = count(random); n > 0; --n) {
        const int left = x_at(random), top = y_at(random);
        g.setviewport(left, top, left + x_at(random) / 2 + 8, top + y_at(random) / 2 + 8, 1);
        g.setcolor(colour(random));
        g.setfillstyle(solid_fill, colour(random));
        switch (kind(random)) {
        case 0: g.bar3d(x_at(random) / 4, y_at(random) / 4, x_at(random) / 4, y_at(random) / 4, 0, 0); break;
        case 1: g.line(x_at(random), y_at(random), x_at(random), y_at(random)); break;
        case 2: g.outtextxy(x_at(random) / 4, y_at(random) / 4, "0.344538"); break;
        case 3: g.putpixel(x_at(random) / 8, y_at(random) / 8, colour(random)); break;
        case 4: g.circle(x_at(random) / 4, y_at(random) / 4, colour(random) * 3); break;
        default: {
            Image saved;
            g.getimage(0, 0, 40, 30, saved);
            g.putimage(x_at(random) / 4, y_at(random) / 4, saved, copy_put);
        }
        }
    }
    g.setviewport(0, 0, screen_width - 1, screen_height - 1, 1);
}

struct Case {
    WindowRenderer renderer;
    int scale;
};

std::string case_name(const Case& c) {
    const char* names[] = {"surface", "software", "accelerated"};
    return std::string(names[static_cast<int>(c.renderer)]) + " at scale " + std::to_string(c.scale);
}

const std::vector<Case> cases = {
    {WindowRenderer::surface, 1},  {WindowRenderer::surface, 2},     {WindowRenderer::software, 1},
    {WindowRenderer::software, 2}, {WindowRenderer::accelerated, 1}, {WindowRenderer::accelerated, 2},
};

// The test's connection to the X server, and each case's window in turn.
class WindowPixels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(x.display, nullptr) << "no X display"; }

    // Opens a window for each of the cases on a framebuffer painted with
    // the pattern, runs the check on it and closes it again.
    template <typename Check>
    void on_each_window(const std::vector<Case>& cases, Check check) {
        for (const Case& c : cases) {
            SCOPED_TRACE(case_name(c));
            Graphics screen;
            SdlDevices devices(WindowOptions{c.scale, false}, c.renderer);
            ASSERT_TRUE(devices.open(screen));
            paint_pattern(screen);
            check(c, devices, screen);
            devices.close();
            if (HasFatalFailure()) return;
        }
    }

    std::string settled(SdlDevices& devices, const Graphics& screen, ScreenRect except = {}) {
        return settled_difference(devices, x.display, screen, except);
    }

    XConnection x;
};

TEST_F(WindowPixels, WindowShowsTheFramebufferAfterEveryRoundOfDrawing) {
    on_each_window(cases, [&](const Case& c, SdlDevices& devices, Graphics& screen) {
        // The window's own surface and the software renderer are there on
        // every display; only the graphics driver's renderer may fall back.
        if (c.renderer != WindowRenderer::accelerated) {
            EXPECT_EQ(devices.renderer(), c.renderer);
        }
        devices.set_cursor_visible(true);
        std::mt19937 random(5);
        ASSERT_EQ(settled(devices, screen), "");
        for (int round = 0; round < 25; ++round) {
            draw_something(screen, random);
            ASSERT_EQ(settled(devices, screen), "") << "after round " << round;
        }
    });
}

// A resized window shows the picture as large as it fits, sharply scaled
// and centred on black, with each renderer; a whole multiple is exact
// squares, and drawing after the resize reaches the window there too.
TEST_F(WindowPixels, ResizedWindowIsRepaintedScaledAndCentred) {
    std::vector<Case> at_scale_one;
    for (const Case& c : cases)
        if (c.scale == 1) at_scale_one.push_back(c);
    on_each_window(at_scale_one, [&](const Case&, SdlDevices& devices, Graphics& screen) {
        std::mt19937 random(9);
        ASSERT_EQ(settled(devices, screen), "");
        const struct { int width, height; } sizes[] = {{1500, 900}, {1500, 1100}, {700, 490}, {1290, 970}};
        for (const auto& size : sizes) {
            const ::Window window = find_window(x.display, DefaultRootWindow(x.display), "MOLVEX");
            ASSERT_NE(window, 0u);
            XMoveResizeWindow(x.display, window, 0, 0, static_cast<unsigned>(size.width),
                              static_cast<unsigned>(size.height));
            XSync(x.display, False);
            for (int round = 0; round < 4; ++round) {
                draw_something(screen, random);
                ASSERT_EQ(settled(devices, screen), "") << size.width << " x " << size.height << ", round " << round;
            }
        }
    });
}

// The scripted pointer's arrow is drawn over the picture: the window
// differs from the framebuffer only in the arrow's box, the tip is the
// outline's black, and a moved arrow leaves the picture as it was.
TEST_F(WindowPixels, ScriptedArrowLeavesNoTraceWhereItWas) {
    on_each_window(cases, [&](const Case& c, SdlDevices& devices, Graphics& screen) {
        devices.set_cursor_visible(true);
        const PointerPosition places[] = {{100, 100}, {105, 108}, {630, 470}, {0, 0}, {300, 200}};
        for (const PointerPosition at : places) {
            devices.place_cursor(at);
            const ScreenRect arrow{at.x, at.y, at.x + 10, at.y + 16};
            ASSERT_EQ(settled(devices, screen, arrow), "") << "arrow at " << at.x << "," << at.y;
            const ::Window window = find_window(x.display, DefaultRootWindow(x.display), "MOLVEX");
            const WindowImage image = grab(x.display, window);
            const PictureRect place = picture_rect(image.width, image.height);
            EXPECT_EQ(image.at(place.x + at.x * c.scale, place.y + at.y * c.scale), 0u);
        }
        // Hidden, the arrow is gone and the window is the framebuffer again.
        devices.set_cursor_visible(false);
        EXPECT_EQ(settled(devices, screen), "");
    });
}

// Runs the action on another thread after a short pause, while this one
// waits in the window.
void soon(std::function<void()> action, std::thread& thread) {
    thread = std::thread([action] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        action();
    });
}

TEST(WindowWaits, BlockedWaitWakesForAMoveAndForTheWindowClosing) {
    XConnection x;
    ASSERT_NE(x.display, nullptr) << "no X display";
    // The pointer starts away from the window, so that only the move below
    // brings it there.
    XWarpPointer(x.display, None, DefaultRootWindow(x.display), 0, 0, 0, 0, 1, 1);
    XSync(x.display, False);
    Graphics screen;
    SdlDevices devices(WindowOptions{1, false}, WindowRenderer::surface);
    ASSERT_TRUE(devices.open(screen));
    devices.refresh();
    const ::Window window = find_window(x.display, DefaultRootWindow(x.display), "MOLVEX");
    ASSERT_NE(window, 0u);

    // With nothing due, a delay still ends.
    devices.delay(50);

    // A move over the window ends the wait for presses with none.
    std::thread mover;
    soon(
        [window] {
            XConnection other;
            XWarpPointer(other.display, None, window, 0, 0, 0, 0, 123, 45);
            XSync(other.display, False);
        },
        mover);
    // Other events (focus, exposure) may end a wait first; a wait that
    // never woke for the move would hang here.
    int presses = 0;
    while (!(devices.pointer_position() == PointerPosition{123, 45})) {
        const ButtonPresses taken = devices.take_presses();
        presses += taken.left + taken.right;
    }
    mover.join();
    EXPECT_EQ(presses, 0);

    // Closing the window ends the wait from inside it, cancelling what
    // waited, and the request stays, once, for the main loop to ask about
    // unsaved work.
    std::thread closer;
    soon(
        [window] {
            XConnection other;
            ask_window_to_close(other.display, window);
        },
        closer);
    bool cancelled = false;
    try {
        for (;;) devices.take_presses();
    } catch (const CommandCancelled&) {
        cancelled = true;
    }
    closer.join();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(devices.take_close_request());
    EXPECT_FALSE(devices.take_close_request());
}

// Sends a press and a release of the key to the window, as typing does.
void send_key(Display* display, ::Window window, KeySym symbol) {
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display, symbol);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

// Of two keys typed at once at the preview or at a notice, the first closes
// it and the second goes with it: neither is left for the keyboard.
TEST(WindowKeys, KeysTypedAtABoxThatReadsNoneGoWithIt) {
    XConnection x;
    ASSERT_NE(x.display, nullptr) << "no X display";
    RgbPicture picture;
    picture.width = picture.height = 8;
    picture.rgb.assign(8 * 8 * 3, 200);
    struct Case {
        const char* what;
        std::function<void(Services&)> show;
    };
    const Case cases[] = {
        {"the preview", [&](Services& io) { EXPECT_TRUE(io.devices->show_picture(picture)); }},
        {"a notice", [](Services& io) { show_notice(io, "Nothing to render: the scene is empty"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdlDevices devices(WindowOptions{1, false}, WindowRenderer::surface);
        Services io;
        io.devices = &devices;
        ASSERT_TRUE(devices.open(io.gfx));
        devices.refresh();
        const ::Window window = find_window(x.display, DefaultRootWindow(x.display), "MOLVEX");
        ASSERT_NE(window, 0u);

        // A key typed at the main window reaches the keyboard, so the keys
        // below are seen.
        send_key(x.display, window, XK_Escape);
        std::optional<KeyStroke> stroke;
        for (int attempt = 0; attempt < 100 && !stroke; ++attempt) {
            stroke = devices.poll_stroke();
            if (!stroke) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(stroke.has_value()) << "a key sent to the window never arrived";
        EXPECT_EQ(stroke->code, key::escape);

        send_key(x.display, window, XK_Escape);
        send_key(x.display, window, XK_F1);
        c.show(io);
        EXPECT_FALSE(devices.poll_stroke().has_value());
    }
}

}  // namespace
}  // namespace molvex
