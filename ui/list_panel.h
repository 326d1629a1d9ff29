// The scrolling list: a framed panel with an optional title bar and a white
// list area, the rows of text drawn in it, and the modal choice of one entry
// with a scroll bar beside the panel. Whole-screen pixels, except the rows,
// which are drawn in the list area's own viewport.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace molvex {

struct Services;

// Longest title a panel keeps; longer ones are cut.
inline constexpr std::size_t max_title_chars = 80;

// The panel's box reaches x + width and y + height.
struct ListPanel : ScreenBox {
    int16_t inner_left = 0, inner_top = 0, inner_right = 0, inner_bottom = 0;
    int16_t border = 0;
    int16_t title_height = 0;  // 0 when there is no title
    std::string title;
};

// Most rows a list shows at once.
inline constexpr int list_window_rows = 20;

// The title's height and the list area follow from the text style in force.
ListPanel make_list_panel(Services& io, int x, int y, int width, int height, int border, std::string_view title);
void draw_list_panel(Services& io, ListPanel panel);

// Where a point lies: the title bar, inside the frame (the rows), the
// frame's lower right corner, or none of them; the tests are made in this
// order, so the title bar wins over the frame's inside. They are strict, but
// for the title bar's last row, which is the bar's as drawn: the list area
// begins below it.
enum class PanelPart { none, title_bar, rows, corner };
PanelPart hit_list_panel(ListPanel panel, int mx, int my);

// The list area: the panel's inside below its title bar.
ScreenRect panel_list_area(ListPanel panel);
int panel_inner_width(ListPanel panel);
int panel_inner_height(ListPanel panel);
int panel_row_offset(ListPanel panel, int my);

// The row step of the text style in force.
int list_row_step(Services& io);

// Draws entries first to last (numbered from 1) one per row, in the drawing
// colour that the caller set, over a white list area; texts wider than the
// area are cut at its edge. Leaves the whole-screen viewport.
void draw_list_rows(Services& io, ListPanel panel, std::span<const std::string> entries, int first, int last);

// The modal list: a panel titled "Exit" at (x, 100), `width_chars` wide in
// the current text style, with a scroll bar at its right. Returns the
// number of the entry pressed, which the caller must check: the strip above
// the first row gives the entry before the first shown (0 at the top of the
// list) and an empty row a number past the last entry. Returns nullopt when
// the "Exit" bar is pressed. On closing it fills its area with black and
// calls `repaint` to draw what it covered.
//
// With a ListKeys, one entry is marked (drawn in magenta, and scrolled into
// view at the start): the current one first. Typing letters or digits marks
// the first entry that starts with what was typed, ignoring case, and the
// same letter typed again the next entry that starts with it; Enter then
// chooses the marked entry. Other keys do nothing; Escape throws
// CommandCancelled, as in every wait for a press.
struct ListKeys {
    int current = 0;  // the entry marked at the start; 0 for none
};
std::optional<int> choose_from_list(Services& io, std::span<const std::string> entries, int x, int width_chars,
                                    const std::function<void()>& repaint,
                                    std::optional<ListKeys> keys = std::nullopt);

// The entry that typing c marks, for the text typed so far (which it
// updates) and the entry marked now; 0 when no entry starts with c.
int typed_entry(std::span<const std::string> entries, std::string& typed, char c, int marked);

}  // namespace molvex
