// The notice box: the prompt's box sized to its text. It stands where the
// prompt stands, widened about the same middle for a longer text, and moved
// left where the screen ends first.
#include "ui/notice.h"

#include <algorithm>
#include <utility>

#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/prompt.h"
#include "ui/services.h"

namespace molvex {

namespace {

constexpr int margin = 6;
// Between the lines of a notice on two lines.
constexpr int line_gap = 3;

// A text wider than the screen goes on two lines, broken at the last blank
// that lets the first line fit; what the second cannot hold is cut at the
// box's edge, as a single line is.
std::pair<std::string_view, std::string_view> notice_lines(Graphics& gfx, std::string_view text, int room) {
    if (gfx.textwidth(text) <= room) return {text, {}};
    for (std::size_t blank = text.rfind(' '); blank != std::string_view::npos && blank > 0;
         blank = text.rfind(' ', blank - 1)) {
        const std::string_view first = text.substr(0, blank);
        if (gfx.textwidth(first) <= room) return {first, text.substr(blank + 1)};
    }
    return {text, {}};
}

}  // namespace

NoticeBox::NoticeBox(Services& io, std::string_view text) : io_(io) {
    Graphics& gfx = io.gfx;
    const GraphicsStateSaver keep(gfx, DrawingState::colour | DrawingState::fill);
    gfx.settextstyle(small_font, horiz_dir, 5);
    const int middle = (prompt_box_left + prompt_box_right) / 2;
    const auto [first, second] = notice_lines(gfx, text, screen_width - 2 - 2 * margin);
    const int widest = std::max(gfx.textwidth(first), gfx.textwidth(second));
    // About the prompt's middle, as wide as the text needs; a box too wide
    // for that stands against the screen's right edge.
    const int half = std::max(widest / 2 + margin, (prompt_box_right - prompt_box_left) / 2);
    const int right = std::min(middle + half, screen_width - 1);
    left_ = std::max(0, right - 2 * half);
    top_ = prompt_box_top;
    const int line_step = gfx.textheight("W") + line_gap;
    const int bottom = top_ + gfx.textheight("W") * 2 + margin + (second.empty() ? 0 : line_step);

    draw_prompt_frame(io, left_, top_, right, bottom, first, margin);
    if (!second.empty()) {
        CursorHidden hidden(io);
        const ViewportScope box(gfx, {left_, top_, right, bottom});
        gfx.setcolor(black);
        gfx.outtextxy(margin, margin + line_step, second);
    }
    set_normal_text_style(io);
}

NoticeBox::~NoticeBox() {
    CursorHidden hidden(io_);
    full_screen_viewport(io_);
    restore_screen_rect(io_, left_, top_);
}

std::optional<KeyStroke> show_notice(Services& io, std::string_view text) {
    NoticeBox box(io, text);
    // The key or press that ends the notice is its own, and so is any other
    // key typed while it stood.
    std::optional<KeyStroke> stroke;
    while (!(stroke = io.devices->poll_stroke()) && mouse_presses(io) == 0) {
    }
    io.devices->drop_typed_strokes();
    return stroke;
}

void refuse_with_notice(Services& io, std::string_view why) {
    io.devices->bell();
    show_notice(io, why);
}

}  // namespace molvex
