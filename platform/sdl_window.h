// The desktop backend: the picture in a window titled "MOLVEX" until the
// program gives it a title, the mouse and the keyboard of the window system;
// F11 toggles full screen. The window system's headers appear only in the
// backend's own files: sdl_window.cpp, sdl_parts.h, the two presenters
// (sdl_surface_presenter.cpp, sdl_renderer_presenter.cpp) and the preview
// window (sdl_preview_window.cpp).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/window_scaling.h"

// One event of the window system (SDL's, which this header leaves out).
union SDL_Event;

namespace molvex {

// How the picture reaches the window. Into the window's own surface, only
// the parts that changed: least memory and least work per change. Through
// an SDL renderer, which draws the whole window again from a texture for
// every change: in software, or through the graphics driver (accelerated),
// which loads that driver and which some machines do faster.
enum class WindowRenderer { surface, software, accelerated };

// The renderer named by MOLVEX_RENDERER ("surface", "software" or
// "accelerated"), or nullopt for any other name.
std::optional<WindowRenderer> window_renderer_named(std::string_view name);

struct WindowOptions {
    int scale = 0;  // 0: the largest that fits the desktop, at most 3
    bool fullscreen = false;
};

class SdlDevices : public Devices {
public:
    // Without a renderer given, the one MOLVEX_RENDERER names, else the surface.
    explicit SdlDevices(WindowOptions options, std::optional<WindowRenderer> renderer = std::nullopt);
    ~SdlDevices() override;

    Outcome open(Graphics& screen) override;
    void close() override;
    PointerPosition pointer_position() override;
    ButtonPresses take_presses() override;
    bool middle_held() override;
    KeyStroke read_stroke() override;
    std::optional<KeyStroke> poll_stroke() override;
    void drop_typed_strokes() override;
    void delay(int delay_ms) override;
    void set_cursor_visible(bool visible) override;
    void bell() override;
    void set_title(const std::string& title) override;
    // A second window titled "MOLVEX preview", at the picture's size times
    // the scale at which the main window shows the screen. While it is open
    // the main window keeps being shown; closing the main window still ends
    // the program.
    Outcome show_picture(const RgbPicture& picture) override;

    // Takes the window's events (a closed window still ends the program) and
    // presents what changed, without waiting.
    void refresh();
    bool take_close_request() override;
    // The files of the drops completed on the window.
    std::vector<std::string> take_dropped_files() override;
    // A close of the window ends the program at once (ProgramExit) instead
    // of cancelling what waits and asking: the window a script drives.
    void close_at_once() { close_at_once_ = true; }
    // Draws the cursor at the given position from now on, whatever the
    // window's own pointer does: the scripted pointer is the one in use.
    void place_cursor(PointerPosition at);

    // The renderer in use once the window is open (one that
    // cannot be had falls back to the software renderer).
    WindowRenderer renderer() const { return in_use_; }

private:
    struct Window;
    struct Preview;
    // Takes every waiting event; a closed window ends the program. While a
    // picture is shown, its window takes the events first (take_preview_event),
    // and the events after the one that closes it wait for the next look.
    void pump_events();
    // The main window's close: ProgramExit, or CommandCancelled with the
    // request kept for take_close_request.
    [[noreturn]] void take_close();
    // The preview's part of an event: true when the event was the preview's.
    bool take_preview_event(const SDL_Event& event);
    // Moves the pointer to a position given in the window system's units.
    void take_pointer(int window_x, int window_y);
    // Full screen, or back to the window it was.
    void toggle_fullscreen();
    // Marks the whole window to be shown anew after a change of the window.
    void take_window_event(int window_event);
    // Presents what changed, then waits for the next event: without end
    // when timeout_ms is negative. False when none came: the time ran out,
    // or the window system failed.
    bool wait_for_event(int timeout_ms);
    void present_if_needed();
    // The arrow drawn into the picture for the scripted pointer.
    ScreenRect arrow_rect() const;
    bool arrow_drawn() const { return cursor_visible_ && !follow_window_pointer_; }

    WindowOptions options_;
    std::optional<WindowRenderer> renderer_;
    WindowRenderer in_use_ = WindowRenderer::surface;
    std::unique_ptr<Window> window_;
    Preview* preview_ = nullptr;  // while show_picture shows a picture
    Graphics* screen_ = nullptr;
    PointerPosition pointer_{320, 240};
    ButtonPresses pending_;
    bool middle_held_ = false;
    std::deque<KeyStroke> keys_;
    bool cursor_visible_ = false;
    bool follow_window_pointer_ = true;
    // What the window must show anew at the next present, besides the
    // framebuffer's own changes.
    ChangedRegion damage_;
    bool whole_window_ = true;
    std::string title_ = "MOLVEX";
    bool close_at_once_ = false;
    bool close_requested_ = false;
    // The files of a drop still coming, and those of the drops complete.
    std::vector<std::string> dropping_;
    std::vector<std::string> dropped_;
};

// Asks the open window, from any thread, to end the program as closing it
// does; a wait for the window's events wakes for it. Does nothing while no
// window is open.
void push_window_quit_event();

// A window that shows the picture while the input comes from a script.
class ScriptedWindowDevices : public Devices {
public:
    ScriptedWindowDevices(WindowOptions options, Devices& script) : window_(options), script_(script) {
        window_.close_at_once();
    }

    Outcome open(Graphics& screen) override;
    void close() override { window_.close(); }
    PointerPosition pointer_position() override { return script_.pointer_position(); }
    ButtonPresses take_presses() override;
    bool middle_held() override { return script_.middle_held(); }
    KeyStroke read_stroke() override;
    std::optional<KeyStroke> poll_stroke() override;
    void drop_typed_strokes() override;
    void delay(int delay_ms) override { window_.delay(delay_ms); }
    void set_cursor_visible(bool visible) override;
    void bell() override { window_.bell(); }
    void set_title(const std::string& title) override { window_.set_title(title); }
    // The script's drops, as its other input.
    std::vector<std::string> take_dropped_files() override { return script_.take_dropped_files(); }
    // The script cannot see a second window: the picture is written as
    // the script's own devices write it.
    Outcome show_picture(const RgbPicture& picture) override { return script_.show_picture(picture); }

private:
    // Shows the scripted pointer and takes the window's events.
    void follow_script();

    SdlDevices window_;
    Devices& script_;
};

}  // namespace molvex
