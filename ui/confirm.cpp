// The Yes/No box: a grey panel with the question and two buttons over the
// drawing area. Whole-screen pixels.
#include "ui/confirm.h"

#include <array>

#include "ui/button_box.h"

namespace molvex {

bool confirm(Services& io, int object_count, std::string_view question) {
    if (object_count <= 0) return false;

    constexpr std::array<std::string_view, 2> labels = {" Yes", " No"};
    std::array<Button, 2> buttons;
    // " Yes" covers x 180 to 235 and " No" x 295 to 350: 60 pixels between.
    make_button_row(180, 200, 55, 15, light_grey, 60, 2, labels, buttons);

    // The panel's outline takes whatever drawing colour is current.
    draw_button_box(
        io, {.panel = {150, 150, 400, 220}, .buttons = buttons, .title = question, .title_x = 160, .title_y = 160});
    return choose_button(io, buttons) == 0;
}

}  // namespace molvex
