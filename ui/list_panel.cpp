// The list panel, its rows and the modal list. Panels and the scroll bar are
// placed in whole-screen pixels; rows are drawn in the list area's viewport,
// from its top-left corner.
#include "ui/list_panel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

namespace {

// Where the modal list stands and how big it is, whatever its entries.
constexpr int list_top = 100, list_height = 300, list_border = 3;
constexpr int list_bar_gap = 3, list_bar_width = 15, list_arrow_height = 15;
// The area the modal list covers: the panel, the gap and the scroll bar.
constexpr int list_cover_extra = list_bar_gap + list_bar_width + 3;

// Text is placed this far into its row, and each row's line is drawn there.
constexpr int row_inset = 7;

void fill(Graphics& gfx, int colour, int left, int top, int right, int bottom) {
    gfx.setfillstyle(solid_fill, colour);
    gfx.bar(left, top, right, bottom);
}

// The first entry a page down may show: the window moves down by up to 20
// entries and stops at the last full window, never showing entries past N.
int page_down(int first, int n) { return std::min(first + list_window_rows, n - list_window_rows + 1); }

}  // namespace

ListPanel make_list_panel(Services& io, int x, int y, int width, int height, int border, std::string_view title) {
    ListPanel panel;
    static_cast<ScreenBox&>(panel) = ScreenBox::of(x, y, width, height);
    panel.border = static_cast<int16_t>(border);
    panel.title = std::string(title.substr(0, std::min(title.size(), max_title_chars)));
    panel.title_height =
        static_cast<int16_t>(io.gfx.textwidth(panel.title) != 0 ? io.gfx.textheight(panel.title) + 6 : 0);
    panel.inner_left = static_cast<int16_t>(x + border + 1);
    panel.inner_top = static_cast<int16_t>(y + border + panel.title_height + 1);
    panel.inner_right = static_cast<int16_t>(x + width - border - 1);
    panel.inner_bottom = static_cast<int16_t>(y + height - border - 1);
    return panel;
}

void draw_list_panel(Services& io, ListPanel p) {
    Graphics& gfx = io.gfx;
    // Every drawing of a panel leaves the caller's viewport and colour as they were.
    const GraphicsStateSaver keep(gfx, DrawingState::viewport | DrawingState::colour);
    CursorHidden hidden(io);
    const int b = p.border, right = p.right(), bottom = p.bottom();

    fill(gfx, light_grey, p.x, p.y, right, bottom);
    fill(gfx, white, p.x + b + 1, p.y + b + 1, right - b - 1, bottom - b - 1);

    // Light along the outer top and left and the inner right and bottom,
    // dark along the others: the frame stands out, the list area sinks in.
    gfx.setcolor(white);
    gfx.line(p.x, p.y, right, p.y);
    gfx.line(p.x, p.y, p.x, bottom);
    gfx.line(right - b, p.y + b, right - b, bottom - b);
    gfx.line(p.x + b, bottom - b, right - b, bottom - b);
    gfx.setcolor(black);
    gfx.line(right, p.y, right, bottom);
    gfx.line(p.x, bottom, right, bottom);
    gfx.line(p.x + b, p.y + b, right - b, p.y + b);
    gfx.line(p.x + b, p.y + b, p.x + b, bottom - b);

    if (gfx.textwidth(p.title) == 0) return;
    const int t = gfx.textheight(p.title) + 6;
    fill(gfx, light_blue, p.x + b + 1, p.y + b + 1, right - b - 1, p.y + t + b);
    gfx.setviewport(p.x + b + 1, p.y + b + 1, right - b - 1, p.y + t + b, 1);
    gfx.setcolor(white);
    gfx.outtextxy(std::max(0, (p.width - 2 * b - gfx.textwidth(p.title)) / 2),
                  std::max(0, (t - gfx.textheight(p.title)) / 2), p.title);
}

PanelPart hit_list_panel(ListPanel p, int mx, int my) {
    const int right = p.right(), bottom = p.bottom(), b = p.border;
    // The bar is drawn down to y + b + title height, its last row included;
    // a press there is no press on the list above the first row.
    if (p.title_height != 0 && p.x < mx && mx < right && p.y < my && my <= p.y + b + p.title_height)
        return PanelPart::title_bar;
    if (p.x + b < mx && mx < right - b && p.y + b < my && my < bottom - b) return PanelPart::rows;
    if (right - b < mx && mx < right && bottom - b < my && my < bottom) return PanelPart::corner;
    return PanelPart::none;
}

ScreenRect panel_list_area(ListPanel p) { return {p.inner_left, p.inner_top, p.inner_right, p.inner_bottom}; }

int panel_inner_width(ListPanel p) { return p.inner_right - p.inner_left; }
int panel_inner_height(ListPanel p) { return p.inner_bottom - p.inner_top; }
int panel_row_offset(ListPanel p, int my) { return my - p.inner_top; }

int list_row_step(Services& io) { return io.gfx.textheight("H") + io.gfx.textheight("i") / 2; }

void draw_list_rows(Services& io, ListPanel panel, std::span<const std::string> entries, int first, int last) {
    Graphics& gfx = io.gfx;
    const int s = list_row_step(io);
    const ViewportScope area(gfx, panel_list_area(panel));
    CursorHidden hidden(io);
    // The fill sets the fill style only: the rows stay in the caller's colour.
    fill(gfx, white, 0, 0, panel_inner_width(panel), panel_inner_height(panel));
    const int n = static_cast<int>(entries.size());
    for (int e = std::max(first, 1), k = e - first; e <= last && e <= n; ++e, ++k) {
        gfx.outtextxy(row_inset, k * s + row_inset, entries[static_cast<std::size_t>(e - 1)]);
        gfx.line(0, k * s + row_inset, panel_inner_width(panel), k * s + row_inset);
    }
}

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

// The first entry from `from` on (wrapping round) that starts with start.
int entry_starting_with(std::span<const std::string> entries, std::string_view start, int from) {
    const int n = static_cast<int>(entries.size());
    for (int k = 0; k < n; ++k) {
        const int e = (from - 1 + k) % n + 1;
        if (starts_with_ignoring_case(entries[static_cast<std::size_t>(e - 1)], start)) return e;
    }
    return 0;
}

// The part of the bar a press hits: its arrows (1 to 4) as hit_scroll_bar
// tells them, and the trough between the page arrows, whose upper half
// pages up (3) and lower half down (4), as a desktop's scroll bars do.
int hit_scroll_bar_or_trough(const ScrollBar& bar, int x, int y) {
    if (const int id = hit_scroll_bar(bar, x, y)) return id;
    const Button& up = bar.buttons[2];
    const Button& down = bar.buttons[3];
    if (x <= up.x || x >= up.x + up.width || y <= up.y + up.height || y >= down.y) return 0;
    return y < bar.buttons[0].y + bar.length / 2 ? 3 : 4;
}

}  // namespace

int typed_entry(std::span<const std::string> entries, std::string& typed, char c, int marked) {
    const std::string again(1, c);
    if (starts_with_ignoring_case(typed, again) && typed.size() == 1) {
        // The same letter again: the next entry that starts with it.
        if (const int next = entry_starting_with(entries, typed, marked + 1)) return next;
    }
    if (const int longer = entry_starting_with(entries, typed + c, 1)) {
        typed += c;
        return longer;
    }
    typed = again;
    if (const int first = entry_starting_with(entries, typed, 1)) return first;
    typed.clear();
    return 0;
}

std::optional<int> choose_from_list(Services& io, std::span<const std::string> entries, int x, int width_chars,
                                    const std::function<void()>& repaint, std::optional<ListKeys> keys) {
    Graphics& gfx = io.gfx;
    const int n = static_cast<int>(entries.size());
    const int width = width_chars * gfx.textwidth("W");
    const ListPanel panel = make_list_panel(io, x, list_top, width, list_height, list_border, "Exit");
    const ScrollBar bar = make_scroll_bar(x + width + list_bar_gap, list_top, list_bar_width, list_arrow_height,
                                          list_height, 1, 2, up_arrow_label, down_arrow_label);
    const int s = list_row_step(io);
    int first = 1;
    int marked = keys && keys->current >= 1 && keys->current <= n ? keys->current : 0;
    std::string typed;
    // The marked entry in view, in the middle of the window where it can be.
    auto show_marked = [&] {
        if (marked == 0 || (marked >= first && marked < first + list_window_rows)) return;
        first = std::clamp(marked - list_window_rows / 2, 1, std::max(1, n - list_window_rows + 1));
    };
    auto draw_rows = [&] {
        gfx.setcolor(black);
        draw_list_rows(io, panel, entries, first, std::min(first + list_window_rows - 1, n));
        if (marked < first || marked >= first + list_window_rows) return;
        const ViewportScope area(gfx, panel_list_area(panel));
        CursorHidden hidden(io);
        gfx.setcolor(magenta);
        gfx.outtextxy(row_inset, (marked - first) * s + row_inset, entries[static_cast<std::size_t>(marked - 1)]);
    };
    show_marked();

    full_screen_viewport(io);
    {
        CursorHidden hidden(io);
        draw_list_panel(io, panel);
        draw_scroll_bar(io, bar);
        draw_rows();
    }

    std::optional<int> result;
    for (;;) {
        const Press press = keys ? wait_for_press_or_key(io) : wait_for_press(io);
        if (press.key) {
            const KeyStroke stroke = *press.key;
            if (!stroke.extended && stroke.code == key::enter && marked != 0) {
                result = marked;
                break;
            }
            if (stroke.extended || stroke.ctrl || stroke.code > 127 || !std::isalnum(stroke.code)) continue;
            if (const int found = typed_entry(entries, typed, static_cast<char>(stroke.code), marked)) {
                marked = found;
                show_marked();
                draw_rows();
            }
            continue;
        }
        const PointerPosition at = press.at;
        const bool more_below = first + list_window_rows - 1 < n;
        int moved = first;
        switch (hit_scroll_bar_or_trough(bar, at.x, at.y)) {
        case 1: moved = first > 1 ? first - 1 : first; break;
        case 2: moved = more_below ? first + 1 : first; break;
        case 3: moved = first > list_window_rows ? first - list_window_rows : first; break;
        case 4: moved = more_below ? page_down(first, n) : first; break;
        default: break;
        }
        if (moved != first) {
            first = moved;
            draw_rows();
        }

        const PanelPart hit = hit_list_panel(panel, at.x, at.y);
        if (hit == PanelPart::title_bar) break;
        if (hit != PanelPart::rows) continue;
        // Band r reaches from r·s − 7 to (r + 1)·s − 8 below the list area's
        // top and gives the entry shown in row r − 1: band 0 is the strip
        // above the first row. A press below band 20 chooses nothing.
        const int offset = panel_row_offset(panel, at.y);
        const int band = (offset + row_inset) / s;
        if (band <= list_window_rows) {
            result = first + band - 1;
            break;
        }
    }

    full_screen_viewport(io);
    {
        CursorHidden hidden(io);
        fill(gfx, black, x, list_top, x + width + list_cover_extra, list_top + list_height);
        if (repaint) repaint();
    }
    return result;
}

}  // namespace molvex
