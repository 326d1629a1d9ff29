// Buttons, the menu bar's pull-downs and scroll bars: every clickable control
// of the system. Positions are whole-screen pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace molvex {

struct Services;

struct Button {
    int16_t x = 0, y = 0;           // left and top edges
    int16_t width = 0, height = 0;  // right edge x + width, bottom y + height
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
// 1 when (px, py) lies strictly inside the button, else 0.
int button_hit(const Button& b, int px, int py);
void flash_button(Services& io, const Button& b);

void open_pulldown(Services& io, const Button& first, int n, int colour);
void close_pulldown(Services& io, const Button& first);

ScrollBar make_scroll_bar(int x, int y, int w, int h, int length, int first_id, int second_id,
                          std::string_view first_label, std::string_view second_label);
void draw_scroll_bar(Services& io, ScrollBar bar);
void draw_arrow_button(Services& io, const Button& b);
// Id of the arrow under the point (slots tested 0 to 3), or 0.
int hit_scroll_bar(ScrollBar bar, int x, int y);

}  // namespace molvex
