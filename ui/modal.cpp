// The cursor scope, the wait for a press and the look at the devices
// during outside work.
#include "ui/modal.h"

#include "platform/end_request.h"
#include "ui/services.h"

namespace molvex {

// Hiding lowers the shared cursor counter, and the destructor raises it again, capped at 0, so
// nested scopes show the cursor only when the outermost one ends.
CursorHidden::CursorHidden(Services& io) : io_(io) { mouse_cursor(io_, 0); }

CursorHidden::~CursorHidden() { mouse_cursor(io_, 1); }

namespace {

Press wait_for_press_taking_keys(Services& io, bool keys) {
    Press press;
    press.at = mouse_position(io);
    for (;;) {
        // Every queued stroke is drained before the buttons are asked, so Escape throws even when
        // keys are not taken.
        while (const auto stroke = io.devices->poll_stroke()) {
            if (!stroke->extended && stroke->code == key::escape) throw CommandCancelled{};
            if (keys) {
                press.key = stroke;
                return press;
            }
        }
        // On a press, at still holds the position read on the previous pass.
        if ((press.presses = mouse_presses(io)) != 0) return press;
        press.at = mouse_position(io);
    }
}

}  // namespace

Press wait_for_press(Services& io) { return wait_for_press_taking_keys(io, false); }

Press wait_for_press_or_key(Services& io) { return wait_for_press_taking_keys(io, true); }

bool escape_typed_while_waiting(Services& io, int wait_ms) {
    end_if_requested();
    io.devices->delay(wait_ms);
    end_if_requested();
    bool escape = false;
    while (const auto stroke = io.devices->poll_stroke())
        escape = escape || (!stroke->extended && stroke->code == key::escape);
    return escape;
}

}  // namespace molvex
