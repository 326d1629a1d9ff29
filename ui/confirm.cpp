// The Yes/No box: a grey panel with the question and two buttons over the
// drawing area. Whole-screen pixels.
#include "ui/confirm.h"

#include <algorithm>
#include <array>

#include "ui/button_box.h"
#include "ui/modal.h"
#include "ui/screen_layout.h"
#include "ui/services.h"

namespace molvex {

namespace {

constexpr std::array<std::string_view, 2> labels = {" Yes", " No"};

// " Yes" covers x 180 to 235 and " No" x 295 to 350: 60 pixels between.
std::array<Button, 2> yes_and_no() {
    std::array<Button, 2> buttons;
    make_button_row(180, 200, 55, 15, light_grey, 60, 2, labels, buttons);
    return buttons;
}

}  // namespace

bool confirm_lines(Services& io, std::span<const std::string> lines) {
    const std::array<Button, 2> buttons = yes_and_no();
    Graphics& gfx = io.gfx;
    const int step = gfx.textheight("W") + 5;
    const int count = static_cast<int>(lines.size());
    // The lines stand one step apart, the last one step above y = 190; the
    // panel reaches a little above the first.
    const int first_line = std::max(drawing_top + 8, 190 - count * step);
    const ScreenRect panel{drawing_left + 8, first_line - 6, drawing_right - 8, 220};
    draw_button_box(io, {.panel = panel, .buttons = buttons});
    {
        CursorHidden hidden(io);
        const GraphicsStateSaver keep(gfx, DrawingState::colour | DrawingState::viewport);
        gfx.setcolor(black);
        gfx.setviewport(panel.left + 1, panel.top + 1, panel.right - 1, panel.bottom - 1, 1);
        for (int i = 0; i < count; ++i)
            gfx.outtextxy(9, first_line + i * step - panel.top, lines[static_cast<std::size_t>(i)]);
    }
    return choose_button(io, buttons) == 0;
}

namespace {

std::array<Button, 2> draw_question_box(Services& io, std::string_view question) {
    const std::array<Button, 2> buttons = yes_and_no();
    // The panel's outline takes whatever drawing colour is current.
    draw_button_box(
        io, {.panel = {150, 150, 400, 220}, .buttons = buttons, .title = question, .title_x = 160, .title_y = 160});
    return buttons;
}

}  // namespace

bool confirm(Services& io, int object_count, std::string_view question) {
    if (object_count <= 0) return false;
    const std::array<Button, 2> buttons = draw_question_box(io, question);
    return choose_button(io, buttons) == 0;
}

bool ask_yes_or_no(Services& io, std::string_view question) {
    const std::array<Button, 2> buttons = draw_question_box(io, question);
    for (;;) {
        if (const std::optional<int> chosen = choose_button(io, buttons)) return *chosen == 0;
    }
}

}  // namespace molvex
