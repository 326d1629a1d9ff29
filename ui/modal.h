// The kit for modal screens: a scope that keeps the cursor hidden while it
// draws, the wait for the next press of a mouse button, and the look at the
// devices that a wait for outside work makes now and then.
#pragma once

#include <optional>

#include "platform/devices.h"

namespace molvex {

struct Services;

// Hides the cursor for the life of the scope and shows it again at its end,
// on every way out. Scopes nest: the cursor shows again only when the
// outermost one ends.
class CursorHidden {
public:
    explicit CursorHidden(Services& io);
    ~CursorHidden();
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;

private:
    Services& io_;
};

struct Press {
    PointerPosition at;  // the last pointer position read before the press was seen
    int presses = 0;     // as mouse_presses reports them: (right << 1) | left
    // wait_for_press_or_key: the key that ended the wait (presses 0).
    std::optional<KeyStroke> key;
};

// Reads the pointer, then asks for presses, over and over until a press of
// either button comes. A key typed meanwhile answers no later prompt: Escape
// cancels (CommandCancelled is thrown), any other is dropped.
Press wait_for_press(Services& io);
// The same, but a key other than Escape ends the wait too, as Press::key.
Press wait_for_press_or_key(Services& io);

// One look at the devices while outside work (a child process) runs: the
// devices wait the given time, keeping the window drawn, the request to end
// the program is served (ProgramExit is thrown, as the window's close
// throws it while the window takes its events), and the keys typed
// meanwhile are taken. True when one of them was Escape, which asks to end
// the work; the others go.
bool escape_typed_while_waiting(Services& io, int wait_ms);

}  // namespace molvex
