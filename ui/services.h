// Graphics and mouse services: graphics start-up, the whole-screen viewport
// and the mouse operations that the rest of the system calls. They stand on
// the drawing layer (platform/graphics.h) and the devices (platform/devices.h).
#pragma once

#include <optional>

#include "platform/devices.h"
#include "platform/graphics.h"

namespace molvex {

// The screen and the pointing device as the system sees them: one instance.
struct Services {
    Graphics gfx;
    Devices* devices = nullptr;
    // The mouse driver's show/hide counter: the cursor is visible only at 0.
    // After a reset it is hidden (-1), as the driver leaves it.
    int cursor_level = -1;
    // The toolkit's one save-under block (open pull-down or text prompt).
    std::optional<Image> save_under;
};

// Enters graphics mode: opens the display, sets the normal text style, paints
// the screen light grey. When the display cannot be had, prints what is wrong
// ("VGA graphics card required.", or with no display answering, what to do)
// and the window system's reason, and ends with exit code 1.
void start_graphics(Services& io);
// Paints the whole screen light grey inside a white edge, as graphics mode
// starts; leaves the drawing colour white.
void paint_screen_ground(Services& io);
// Leaves graphics mode.
void closegraph(Services& io);
void full_screen_viewport(Services& io);

// Hides the cursor and starts its show/hide counter at -1; both backends
// always have a pointer.
void mouse_reset(Services& io);
// Show (flag non-zero) or hide (0) the cursor; calls nest.
void mouse_cursor(Services& io, int flag);
PointerPosition mouse_position(Services& io);
// (right presses << 1) | left presses since the previous query.
int mouse_presses(Services& io);
// The same code of presses already taken.
int press_code(const ButtonPresses& presses);

// The normal text style: small stroked font, horizontal, size 4.
void set_normal_text_style(Services& io);

}  // namespace molvex
