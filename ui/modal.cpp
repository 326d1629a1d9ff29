// The cursor scope and the wait for a press.
#include "ui/modal.h"

#include "ui/services.h"

namespace molvex {

CursorHidden::CursorHidden(Services& io) : io_(io) { mouse_cursor(io_, 0); }

CursorHidden::~CursorHidden() { mouse_cursor(io_, 1); }

Press wait_for_press(Services& io) {
    Press press;
    press.at = mouse_position(io);
    while ((press.presses = mouse_presses(io)) == 0) press.at = mouse_position(io);
    return press;
}

}  // namespace molvex
