// The button box: a light grey panel with a row of buttons and a title, as
// the modal boxes and dialogs show it, the test of which button a point
// hits, and the wait for a press on one. Each dialog is then its layout and
// what it does with the button chosen. Whole-screen pixels.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/graphics.h"
#include "ui/buttons.h"

namespace molvex {

struct Services;

struct ButtonBox {
    // The panel, filled light grey and outlined, without a bevel.
    ScreenRect panel;
    // The outline's colour; none for the drawing colour in force.
    std::optional<int> outline{};
    std::span<const Button> buttons{};
    // Drawn in black with its top-left corner at the point, when not empty.
    std::string_view title{};
    int title_x = 0, title_y = 0;
};

// Draws the panel, then the buttons, then the title, the cursor hidden; it
// leaves the whole-screen viewport and the caller's drawing colour.
void draw_button_box(Services& io, const ButtonBox& box);

// The index of the first button that the point lies strictly inside, or
// none when it lies on no button.
std::optional<int> hit_button(std::span<const Button> buttons, int x, int y);

// Waits for a press of either mouse button and tells which button it fell
// on, as hit_button does; none for a press beside every button.
std::optional<int> choose_button(Services& io, std::span<const Button> buttons);

}  // namespace molvex
