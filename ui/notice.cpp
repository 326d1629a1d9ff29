// The notice box: the prompt's box sized to one line of text. It stands
// where the prompt stands, widened about the same middle for a longer text.
#include "ui/notice.h"

#include <algorithm>

#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

namespace {

// The prompt's box spans 200 to 500 across from y = 200.
constexpr int prompt_left = 200, prompt_right = 500, box_top = 200;
constexpr int margin = 6;

}  // namespace

NoticeBox::NoticeBox(Services& io, std::string_view text) : io_(io) {
    Graphics& gfx = io.gfx;
    const int colour = gfx.getcolor();
    const int fill_pattern = gfx.fill_pattern(), fill_colour = gfx.fill_colour();
    gfx.settextstyle(small_font, horiz_dir, 5);
    const int middle = (prompt_left + prompt_right) / 2;
    const int half = std::clamp(gfx.textwidth(text) / 2 + margin, (prompt_right - prompt_left) / 2, middle - 1);
    left_ = middle - half;
    top_ = box_top;
    const int right = std::min(middle + half, screen_width - 1);
    const int bottom = top_ + gfx.textheight("W") * 2 + margin;

    CursorHidden hidden(io);
    full_screen_viewport(io);
    save_screen_rect(io, left_, top_, right, bottom);
    gfx.setcolor(white);
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar3d(left_, top_, right, bottom, 0, 1);
    gfx.rectangle(left_, top_, right, bottom);
    // Clipped to the box, so that nothing is drawn outside what was saved.
    gfx.setcolor(black);
    gfx.setviewport(left_, top_, right, bottom, 1);
    gfx.outtextxy(margin, margin, text);
    full_screen_viewport(io);
    set_normal_text_style(io);
    gfx.setcolor(colour);
    gfx.setfillstyle(fill_pattern, fill_colour);
}

NoticeBox::~NoticeBox() {
    CursorHidden hidden(io_);
    full_screen_viewport(io_);
    restore_screen_rect(io_, left_, top_);
}

void show_notice(Services& io, std::string_view text) {
    NoticeBox box(io, text);
    for (;;) {
        if (io.devices->poll_stroke()) return;
        if (mouse_presses(io) != 0) return;
    }
}

}  // namespace molvex
