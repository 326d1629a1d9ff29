// The notice box: the prompt's box sized to one line of text. It stands
// where the prompt stands, widened about the same middle for a longer text.
#include "ui/notice.h"

#include <algorithm>

#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/prompt.h"
#include "ui/services.h"

namespace molvex {

namespace {

constexpr int margin = 6;

}  // namespace

NoticeBox::NoticeBox(Services& io, std::string_view text) : io_(io) {
    Graphics& gfx = io.gfx;
    const GraphicsStateSaver keep(gfx, DrawingState::colour | DrawingState::fill);
    gfx.settextstyle(small_font, horiz_dir, 5);
    const int middle = (prompt_box_left + prompt_box_right) / 2;
    const int half =
        std::clamp(gfx.textwidth(text) / 2 + margin, (prompt_box_right - prompt_box_left) / 2, middle - 1);
    left_ = middle - half;
    top_ = prompt_box_top;
    const int right = std::min(middle + half, screen_width - 1);
    const int bottom = top_ + gfx.textheight("W") * 2 + margin;

    draw_prompt_frame(io, left_, top_, right, bottom, text, margin);
    set_normal_text_style(io);
}

NoticeBox::~NoticeBox() {
    CursorHidden hidden(io_);
    full_screen_viewport(io_);
    restore_screen_rect(io_, left_, top_);
}

void show_notice(Services& io, std::string_view text) {
    NoticeBox box(io, text);
    // The key or press that ends the notice is its own, and so is any other
    // key typed while it stood.
    while (!io.devices->poll_stroke() && mouse_presses(io) == 0) {
    }
    io.devices->drop_typed_strokes();
}

void refuse_with_notice(Services& io, std::string_view why) {
    io.devices->bell();
    show_notice(io, why);
}

}  // namespace molvex
