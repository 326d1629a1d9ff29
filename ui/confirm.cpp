// The Yes/No box: a grey panel with the question and two buttons over the
// drawing area. Whole-screen pixels.
#include "ui/confirm.h"

#include <array>

#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

int confirm(Services& io, int object_count, std::string_view question) {
    if (object_count <= 0) return 0;

    constexpr std::array<std::string_view, 2> labels = {" Yes", " No"};
    std::array<Button, 2> buttons;
    // " Yes" covers x 180 to 235 and " No" x 295 to 350: 60 pixels between.
    make_button_row(180, 200, 55, 15, light_grey, 60, 2, labels, buttons);

    Graphics& gfx = io.gfx;
    const int colour = gfx.getcolor();
    {
        CursorHidden hidden(io);
        full_screen_viewport(io);
        // The panel's outline takes whatever drawing colour is current.
        gfx.setfillstyle(solid_fill, light_grey);
        gfx.bar3d(150, 150, 400, 220, 0, 0);
        for (const Button& b : buttons) draw_button(io, b);
        gfx.setcolor(black);
        gfx.outtextxy(160, 160, question);
        gfx.setcolor(colour);
    }

    // Either button answers; only where the pointer stood counts.
    const PointerPosition at = wait_for_press(io).at;
    return button_hit(buttons[0], at.x, at.y);
}

}  // namespace molvex
