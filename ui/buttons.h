// Buttons, the menu bar's pull-downs and scroll bars: every clickable control
// of the system. Positions are whole-screen pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace molvex {

struct Services;

// Longest label a button keeps; longer texts are cut.
inline constexpr std::size_t max_label_chars = 80;

// The box's edges: right x + width, bottom y + height.
struct Button : ScreenBox {
    int16_t colour = 7;
    int16_t id = 0;
    std::string label;  // leading blanks place the text on the button
};

struct ScrollBar {
    std::array<Button, 4> buttons;  // line up, line down, page up, page down
    int16_t length = 0;
};

// The up and down triangles of the display's character set.
inline constexpr std::string_view up_arrow_label = "\x1e";
inline constexpr std::string_view down_arrow_label = "\x1f";

Button make_button(int x, int y, int width, int height, int colour, int id, std::string_view label);
void make_button_row(int x, int y, int width, int height, int colour, int gap, int n,
                     std::span<const std::string_view> labels, std::span<Button> row);
void make_button_column(int x, int y, int width, int height, int colour, int gap, int n,
                        std::span<const std::string_view> labels, std::span<Button> column);
void draw_button(Services& io, const Button& b);
// Whether (px, py) lies strictly inside the button.
bool button_hit(const Button& b, int px, int py);
void flash_button(Services& io, const Button& b);

// Saves the screen under the column and draws it as one panel. `first` must
// be the first of at least n buttons stored one after another (an array).
void open_pulldown(Services& io, const Button& first, int n, int colour);
void open_pulldown(Services& io, std::span<const Button> column, int colour);
// Puts the saved screen back and frees the save-under block.
void close_pulldown(Services& io, const Button& first);

// The toolkit's save-under block (io.save_under): copies a whole-screen
// rectangle into it (ends the program with exit code 1 when memory runs out),
// and puts it back with its top-left corner at (left, top) and frees it.
// Restoring without a saved block does nothing.
void save_screen_rect(Services& io, int left, int top, int right, int bottom);
void restore_screen_rect(Services& io, int left, int top);

ScrollBar make_scroll_bar(int x, int y, int w, int h, int length, int first_id, int second_id,
                          std::string_view first_label, std::string_view second_label);
void draw_scroll_bar(Services& io, ScrollBar bar);
void draw_arrow_button(Services& io, const Button& b);
// Id of the arrow under the point (slots tested 0 to 3), or 0.
int hit_scroll_bar(ScrollBar bar, int x, int y);

}  // namespace molvex
