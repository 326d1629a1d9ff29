// The button box, its hit test and the wait for a press on it. Whole-screen
// pixels on the whole-screen viewport.
#include "ui/button_box.h"

#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

void draw_button_box(Services& io, const ButtonBox& box) {
    Graphics& gfx = io.gfx;
    CursorHidden hidden(io);
    const GraphicsStateSaver colour(gfx, DrawingState::colour);
    full_screen_viewport(io);
    if (box.outline) gfx.setcolor(*box.outline);
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar3d(box.panel.left, box.panel.top, box.panel.right, box.panel.bottom, 0, 0);
    for (const Button& b : box.buttons) draw_button(io, b);
    if (box.title.empty()) return;
    gfx.setcolor(black);
    gfx.outtextxy(box.title_x, box.title_y, box.title);
}

std::optional<int> hit_button(std::span<const Button> buttons, int x, int y) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (button_hit(buttons[i], x, y)) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> choose_button(Services& io, std::span<const Button> buttons) {
    // Either mouse button chooses; only where the pointer stood counts.
    const PointerPosition at = wait_for_press(io).at;
    return hit_button(buttons, at.x, at.y);
}

}  // namespace molvex
