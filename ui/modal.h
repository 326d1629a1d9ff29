// The kit for modal screens: a scope that keeps the cursor hidden while it
// draws, and the wait for the next press of a mouse button.
#pragma once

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
};

// Reads the pointer, then asks for presses, over and over until a press of
// either button comes.
Press wait_for_press(Services& io);

}  // namespace molvex
