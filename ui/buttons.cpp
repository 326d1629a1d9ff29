// Buttons, pull-downs and scroll bars: building them, drawing them with their
// bevels, flashing a pressed button and hit-testing the pointer against them.
// Everything here works in whole-screen pixels on the whole-screen viewport.
#include "ui/buttons.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

namespace {

// Every control draws with the cursor hidden on the whole-screen viewport,
// which it leaves, and leaves the caller's drawing colour as it found it.
class DrawingScope {
public:
    explicit DrawingScope(Services& io) : hidden_(io), colour_(io.gfx, DrawingState::colour) {
        full_screen_viewport(io);
    }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

private:
    CursorHidden hidden_;
    GraphicsStateSaver colour_;
};

// The two-pixel light bevel along the top and left edges of a button.
void draw_bevel_lines(Graphics& gfx, const Button& b) {
    const int r = b.right(), bottom = b.bottom();
    gfx.line(b.x, b.y, r, b.y);
    gfx.line(b.x, b.y, b.x, bottom);
    gfx.line(b.x + 1, b.y + 1, r - 1, b.y + 1);
    gfx.line(b.x + 1, b.y + 1, b.x + 1, bottom - 1);
}

// The face in the button's colour inside a two-pixel black frame.
void draw_dark_frame(Graphics& gfx, const Button& b) {
    gfx.setcolor(black);
    gfx.setfillstyle(solid_fill, b.colour);
    gfx.bar3d(b.rect(), 0, 1);
    gfx.rectangle(b.rect());
    gfx.rectangle(b.x + 1, b.y + 1, b.right() - 1, b.bottom() - 1);
}

// The label as it stands on a raised face: a black shadow one pixel down and
// right of the white text.
void draw_raised_label(Graphics& gfx, int x, int y, std::string_view label) {
    gfx.setcolor(black);
    gfx.outtextxy(x + 5, y + 2, label);
    gfx.setcolor(white);
    gfx.outtextxy(x + 4, y + 1, label);
}

// Labels are fixed 80-character buffers in the button record.
std::string clip_label(std::string_view label) {
    return std::string(label.substr(0, std::min(label.size(), max_label_chars)));
}

template <typename Place>
void fill_buttons(int n, std::span<const std::string_view> labels, std::span<Button> out, Place place) {
    // A count larger than either array would write or read past its end.
    const int count = std::clamp(n, 0, static_cast<int>(std::min(labels.size(), out.size())));
    for (int i = 0; i < count; ++i) out[i] = place(i, labels[i]);
}

}  // namespace

Button make_button(int x, int y, int width, int height, int colour, int id, std::string_view label) {
    return {ScreenBox::of(x, y, width, height), static_cast<int16_t>(colour), static_cast<int16_t>(id),
            clip_label(label)};
}

void make_button_row(int x, int y, int width, int height, int colour, int gap, int n,
                     std::span<const std::string_view> labels, std::span<Button> row) {
    fill_buttons(n, labels, row, [&](int i, std::string_view label) {
        return make_button(x + i * (width + gap), y, width, height, colour, i, label);
    });
}

void make_button_column(int x, int y, int width, int height, int colour, int gap, int n,
                        std::span<const std::string_view> labels, std::span<Button> column) {
    fill_buttons(n, labels, column, [&](int i, std::string_view label) {
        return make_button(x, y + i * (height + gap), width, height, colour, i, label);
    });
}

void draw_button(Services& io, const Button& b) {
    DrawingScope scope(io);
    Graphics& gfx = io.gfx;
    draw_dark_frame(gfx, b);
    draw_raised_label(gfx, b.x, b.y, b.label);
    draw_bevel_lines(gfx, b);
}

bool button_hit(const Button& b, int px, int py) {
    return b.x < px && px < b.right() && b.y < py && py < b.bottom();
}

void flash_button(Services& io, const Button& b) {
    Graphics& gfx = io.gfx;
    const int r = b.right(), bottom = b.bottom();
    {
        // Pressed: the inner frame turns light, then the bevel turns dark over
        // its top and left sides, so only the inner bottom and right stay light.
        DrawingScope scope(io);
        gfx.setcolor(white);
        gfx.rectangle(b.x + 1, b.y + 1, r - 1, bottom - 1);
        gfx.setcolor(black);
        draw_bevel_lines(gfx, b);
    }
    // The cursor shows while the pressed button is held on the screen.
    if (io.devices != nullptr) io.devices->delay(50);
    {
        DrawingScope scope(io);
        gfx.setcolor(black);
        gfx.rectangle(b.x + 1, b.y + 1, r - 1, bottom - 1);
        gfx.setcolor(white);
        draw_bevel_lines(gfx, b);
    }
}

void save_screen_rect(Services& io, int left, int top, int right, int bottom) {
    try {
        Image block;
        block.pixels.reserve(io.gfx.imagesize(left, top, right, bottom));
        io.gfx.getimage(left, top, right, bottom, block);
        io.save_under = std::move(block);
    } catch (const std::bad_alloc&) {
        std::fputs("Not enough memory to allocate buffer!\n", stdout);
        std::fflush(stdout);
        throw ProgramExit{1};
    }
}

void restore_screen_rect(Services& io, int left, int top) {
    if (!io.save_under) return;
    io.gfx.putimage(left, top, *io.save_under, copy_put);
    io.save_under.reset();
}

void open_pulldown(Services& io, std::span<const Button> column, int colour) {
    if (column.empty()) return;
    DrawingScope scope(io);
    Graphics& gfx = io.gfx;
    const Button& first = column.front();
    const Button& last = column.back();
    const ScreenRect panel{first.x, first.y, first.right(), last.bottom()};
    const int right = panel.right, bottom = panel.bottom;

    save_screen_rect(io, first.x, first.y, right, bottom);

    gfx.setcolor(black);
    gfx.setfillstyle(solid_fill, colour);
    gfx.bar3d(panel, 0, 1);
    gfx.rectangle(panel);

    // One light bevel for the whole panel; the items are flat, parted by
    // dark lines.
    gfx.setcolor(white);
    gfx.line(first.x, first.y, right, first.y);
    gfx.line(first.x, first.y, first.x, bottom);

    for (size_t k = 0; k < column.size(); ++k) {
        const Button& item = column[k];
        if (k > 0) {
            gfx.setcolor(black);
            gfx.line(item.x + 1, item.y, item.right() - 1, item.y);
        }
        draw_raised_label(gfx, item.x, item.y, item.label);
    }
}

void open_pulldown(Services& io, const Button& first, int n, int colour) {
    if (n <= 0) return;
    open_pulldown(io, std::span<const Button>(&first, static_cast<size_t>(n)), colour);
}

void close_pulldown(Services& io, const Button& first) {
    DrawingScope scope(io);
    restore_screen_rect(io, first.x, first.y);
}

ScrollBar make_scroll_bar(int x, int y, int w, int h, int length, int first_id, int second_id,
                          std::string_view first_label, std::string_view second_label) {
    ScrollBar bar;
    bar.buttons[0] = make_button(x, y, w, h, light_grey, first_id, first_label);
    bar.buttons[1] = make_button(x, y + length - h, w, h, light_grey, second_id, second_label);
    bar.buttons[2] = make_button(x, y + h + 2, w, h, light_grey, 3, first_label);
    bar.buttons[3] = make_button(x, y + length - 2 * h - 2, w, h, light_grey, 4, second_label);
    bar.length = static_cast<int16_t>(length);
    return bar;
}

void draw_scroll_bar(Services& io, ScrollBar bar) {
    DrawingScope scope(io);
    const GraphicsStateSaver text_style(io.gfx, DrawingState::text_style);
    Graphics& gfx = io.gfx;
    const Button& top = bar.buttons[0];
    const int x = top.x, y = top.y, w = top.width, h = top.height;

    gfx.setcolor(black);
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar3d(x, y, x + w, y + bar.length, 0, 1);
    gfx.setcolor(white);
    gfx.line(x, y, x, y + bar.length);

    gfx.settextstyle(default_font, horiz_dir, 1);
    draw_arrow_button(io, bar.buttons[0]);
    draw_arrow_button(io, bar.buttons[1]);
    // A short bar has no room for the page arrows; their slots still answer
    // hit tests.
    if (4 * h < bar.length) {
        draw_arrow_button(io, bar.buttons[2]);
        draw_arrow_button(io, bar.buttons[3]);
    }
}

void draw_arrow_button(Services& io, const Button& b) {
    DrawingScope scope(io);
    Graphics& gfx = io.gfx;
    draw_dark_frame(gfx, b);

    gfx.setcolor(white);
    draw_bevel_lines(gfx, b);
    gfx.outtextxy(b.x + 4, b.y + 4, b.label);
}

int hit_scroll_bar(ScrollBar bar, int x, int y) {
    for (const Button& slot : bar.buttons) {
        if (button_hit(slot, x, y)) return slot.id;
    }
    return 0;
}

}  // namespace molvex
