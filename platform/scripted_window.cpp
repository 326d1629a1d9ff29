// The window driven by a script: the picture in the desktop window, the
// input from the script, the scripted pointer drawn in the window. Nothing
// here sees SDL.
#include <optional>
#include <string>

#include "platform/sdl_window.h"

namespace molvex {

Outcome ScriptedWindowDevices::open(Graphics& screen) {
    if (Outcome window = window_.open(screen); !window) return window;
    Outcome script = script_.open(screen);
    window_.place_cursor(script_.pointer_position());
    return script;
}

void ScriptedWindowDevices::follow_script() {
    window_.place_cursor(script_.pointer_position());
    window_.refresh();
}

ButtonPresses ScriptedWindowDevices::take_presses() {
    follow_script();
    return script_.take_presses();
}

KeyStroke ScriptedWindowDevices::read_stroke() {
    follow_script();
    return script_.read_stroke();
}

std::optional<KeyStroke> ScriptedWindowDevices::poll_stroke() {
    follow_script();
    return script_.poll_stroke();
}

void ScriptedWindowDevices::drop_typed_strokes() {
    window_.drop_typed_strokes();
    script_.drop_typed_strokes();
}

void ScriptedWindowDevices::set_cursor_visible(bool visible) {
    window_.set_cursor_visible(visible);
    script_.set_cursor_visible(visible);
}

}  // namespace molvex
