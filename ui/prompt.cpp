// The text prompt: a modal box in the middle of the screen that reads one
// answer from the keyboard, echoing it in fixed character cells, and puts
// the screen under it back when done. Positions are whole-screen pixels.
#include "ui/prompt.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "ui/buttons.h"
#include "ui/modal.h"
#include "ui/services.h"

namespace molvex {

namespace {

// The box and the screen rectangle it saves; the input field's frame runs
// 5 pixels inside the box's left, right and bottom edges.
constexpr int box_left = prompt_box_left, box_top = prompt_box_top, box_right = prompt_box_right,
              box_bottom = prompt_box_bottom;
constexpr int field_left = box_left + 5, field_right = box_right - 5, field_bottom = box_bottom - 5;

bool is_numeric_char(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-'; }

// A blank, a control character (Escape, Ctrl-Z, a line feed: any code
// below 32) or DEL. A name or a record word holding one would end a line, a
// file or a word early wherever it is written, or name a file no one can type.
bool is_blank_or_control(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code <= ' ' || code == 127;
}

bool passes_mode(const std::string& answer, int mode) {
    if (mode != numeric_mode) return std::none_of(answer.begin(), answer.end(), is_blank_or_control);
    for (char c : answer) {
        if (!is_numeric_char(c)) return false;
    }
    return true;
}

// The rows a character cell clears, counted from the cell's top. A cell is
// as high as "W" plus 1 pixel, stretched to take in the lowest and highest
// pixels that any character of the current style draws: the cursor mark "_"
// and the tails of letters such as "g" sit below the height of "W", and an
// erased cell must not keep them.
struct CellRows {
    int top = 0, bottom = 0;
};

CellRows measure_cell_rows(const Graphics& gfx) {
    const TextSettings style = gfx.gettextsettings();
    const int h = gfx.textheight("W");
    Graphics probe;
    probe.settextstyle(style.font, style.direction, style.charsize);
    probe.setcolor(white);
    const int origin_y = screen_height / 2;
    for (int c = ' '; c < 127; ++c) probe.outtextxy(0, origin_y, std::string(1, static_cast<char>(c)));

    CellRows rows{0, h + 1};
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (probe.pixel(x, y) == black) continue;
            rows.top = std::min(rows.top, y - origin_y);
            rows.bottom = std::max(rows.bottom, y - origin_y);
            break;
        }
    }
    return rows;
}

// The extent depends only on the text style, so it is measured once per style.
CellRows cell_rows(const Graphics& gfx) {
    static std::map<std::pair<int, int>, CellRows> measured;
    const TextSettings style = gfx.gettextsettings();
    const std::pair<int, int> key{style.font, style.charsize};
    auto it = measured.find(key);
    if (it == measured.end()) it = measured.emplace(key, measure_cell_rows(gfx)).first;
    return it->second;
}

// Clears cells n and n + 1 of the field to its light grey; the caller then
// draws into them.
void clear_cells(Graphics& gfx, int x, int y, int n, int cell_w, CellRows rows) {
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar(x + n * cell_w, y + rows.top, x + (n + 2) * cell_w, y + rows.bottom);
}

}  // namespace

std::string prompt_text(Services& io, std::string_view question, int mode) {
    for (;;) {
        std::string answer = prompt_box(io, question);
        if (passes_mode(answer, mode)) return answer;
        // A blank, a tab or another control byte does not show in the echo
        // as what it is: the bell tells that the answer was refused for it.
        // (Bytes from 0x80 on are parts of UTF-8 letters, no control bytes.)
        if (std::any_of(answer.begin(), answer.end(), is_blank_or_control)) io.devices->bell();
    }
}

std::string prompt_box(Services& io, std::string_view question) {
    Graphics& gfx = io.gfx;
    // The caller's drawing colour and fill are left as they were, like the
    // screen under the box.
    const GraphicsStateSaver keep(gfx, DrawingState::colour | DrawingState::fill);

    gfx.settextstyle(small_font, horiz_dir, 5);
    const int h = gfx.textheight("W");
    const int field_top = field_bottom - 2 * h;
    {
        CursorHidden hidden(io);
        draw_prompt_frame(io, box_left, box_top, box_right, box_bottom, question, 5);
        gfx.setcolor(white);
        gfx.rectangle(field_left, field_top, field_right, field_bottom);
    }

    // The answer is drawn clipped to the inside of the field frame: 34
    // characters and the cursor mark need 35 cells as wide as "W", more than
    // the field holds when "W" is wider than 8 pixels, and nothing may be
    // drawn outside the saved rectangle.
    const auto remove_box = [&] {
        CursorHidden hidden(io);
        restore_screen_rect(io, box_left, box_top);
        set_normal_text_style(io);
    };
    std::string answer;
    try {
        const ViewportScope field(gfx, {field_left + 1, field_top + 1, field_right - 1, field_bottom - 1});
        answer = read_answer(io, field_left + 2, field_top + 2);
    } catch (const CommandCancelled&) {
        // Escape: the box goes as after Enter, and the command with it.
        remove_box();
        throw;
    }
    remove_box();
    return answer;
}

void draw_prompt_frame(Services& io, int left, int top, int right, int bottom, std::string_view text, int margin) {
    Graphics& gfx = io.gfx;
    CursorHidden hidden(io);
    full_screen_viewport(io);
    save_screen_rect(io, left, top, right, bottom);
    gfx.setcolor(white);
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar3d(left, top, right, bottom, 0, 1);
    gfx.rectangle(left, top, right, bottom);
    // A text too long for the box is cut at its edge, so that nothing is
    // drawn outside the saved rectangle.
    gfx.setcolor(black);
    const ViewportScope box(gfx, {left, top, right, bottom});
    gfx.outtextxy(margin, margin, text);
}

std::string read_answer(Services& io, int x, int y) {
    Graphics& gfx = io.gfx;
    // The field's position is given in whole-screen pixels; the cells are
    // drawn in, and clipped to, the viewport in force.
    const ViewportSettings view = gfx.getviewsettings();
    x -= view.left;
    y -= view.top;
    const int cell_w = gfx.textwidth("W");
    const CellRows rows = cell_rows(gfx);
    std::string answer;
    gfx.setcolor(black);

    for (;;) {
        int k = io.devices->read_key();
        bool erase = k == key::backspace;
        if (k == key::extended) {
            const int scan = io.devices->read_key();
            if (scan != key::scan_left && scan != key::scan_delete) continue;
            erase = true;
        }
        if (k == key::enter) return answer;
        if (k == key::escape) throw CommandCancelled{};

        const int n = static_cast<int>(answer.size());
        if (erase) {
            if (n == 0) continue;
            answer.pop_back();
            CursorHidden hidden(io);
            clear_cells(gfx, x, y, n - 1, cell_w, rows);
            gfx.setcolor(black);
            gfx.outtextxy(x + (n - 1) * cell_w, y, "_");
            continue;
        }
        if (n >= max_answer_chars) continue;

        // Other control characters are kept like any other key.
        const char c = static_cast<char>(k);
        {
            CursorHidden hidden(io);
            clear_cells(gfx, x, y, n, cell_w, rows);
            gfx.setcolor(black);
            gfx.outtextxy(x + n * cell_w, y, std::string_view(&c, 1));
            gfx.outtextxy(x + (n + 1) * cell_w, y, "_");
        }
        answer.push_back(c);
    }
}

}  // namespace molvex
