// The desktop backend: the picture in a window titled "MOLVEX", the mouse and
// the keyboard of the window system. The window system's headers appear only
// in sdl_window.cpp.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/devices.h"
#include "platform/window_scaling.h"

namespace molvex {

struct WindowOptions {
    int scale = 0;  // 0: the largest that fits the desktop, at most 3
    bool fullscreen = false;
};

class SdlDevices : public Devices {
public:
    explicit SdlDevices(WindowOptions options);
    ~SdlDevices() override;

    std::string open(const Graphics& screen) override;
    void close() override;
    PointerPosition pointer_position() override;
    ButtonPresses take_presses() override;
    KeyStroke read_stroke() override;
    std::optional<KeyStroke> poll_stroke() override;
    void delay(int delay_ms) override;
    void set_cursor_visible(bool visible) override;
    void bell() override;

    // Takes the window's events (a closed window still ends the program) and
    // presents the picture if it changed, without waiting.
    void refresh();
    // Draws the cursor at the given position from now on, whatever the
    // window's own pointer does: the scripted pointer is the one in use.
    void place_cursor(PointerPosition at);

private:
    struct Window;
    // Takes every waiting event; a closed window ends the program.
    void pump_events();
    // Waits up to the given time for the next event, presenting first.
    void wait_for_event(int timeout_ms);
    void present_if_needed();

    WindowOptions options_;
    std::unique_ptr<Window> window_;
    const Graphics* screen_ = nullptr;
    PointerPosition pointer_{320, 240};
    ButtonPresses pending_;
    std::deque<KeyStroke> keys_;
    bool cursor_visible_ = false;
    bool follow_window_pointer_ = true;
    bool needs_present_ = true;
    uint64_t presented_generation_ = ~0ull;
    std::vector<uint32_t> rgb_;
};

// Asks the open window, from any thread, to end the program as closing it
// does; a wait for the window's events wakes for it. Does nothing while no
// window is open.
void push_window_quit_event();

// A window that shows the picture while the input comes from a script.
class ScriptedWindowDevices : public Devices {
public:
    ScriptedWindowDevices(WindowOptions options, Devices& script) : window_(options), script_(script) {}

    std::string open(const Graphics& screen) override;
    void close() override { window_.close(); }
    PointerPosition pointer_position() override { return script_.pointer_position(); }
    ButtonPresses take_presses() override;
    KeyStroke read_stroke() override;
    std::optional<KeyStroke> poll_stroke() override;
    void delay(int delay_ms) override { window_.delay(delay_ms); }
    void set_cursor_visible(bool visible) override;
    void bell() override { window_.bell(); }

private:
    // Shows the scripted pointer and takes the window's events.
    void follow_script();

    SdlDevices window_;
    Devices& script_;
};

}  // namespace molvex
