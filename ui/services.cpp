// Graphics start-up, the whole-screen viewport and the mouse operations. The
// cursor keeps a show/hide counter so that nested hide and show calls work:
// the cursor is visible only when every hide has been matched by a show.
#include "ui/services.h"

#include <algorithm>
#include <cstdio>

namespace molvex {

void start_graphics(Services& io) {
    if (const Outcome opened = io.devices->open(io.gfx); !opened) {
        const std::string& failure = opened.why();
        // Without a display, the reason says what to do in its first line.
        if (failure.starts_with(no_display_reason)) std::printf("molvex: %s\n", failure.c_str());
        else std::printf("VGA graphics card required.\n%s\n", failure.c_str());
        std::fflush(stdout);
        throw ProgramExit{1};
    }
    set_normal_text_style(io);
    paint_screen_ground(io);
    io.gfx.setfillstyle(empty_fill, black);
    full_screen_viewport(io);
}

void paint_screen_ground(Services& io) {
    io.gfx.setcolor(white);
    io.gfx.setfillstyle(solid_fill, light_grey);
    io.gfx.bar3d(0, 0, io.gfx.getmaxx(), io.gfx.getmaxy(), 0, 0);
}

void closegraph(Services& io) { io.devices->close(); }

void full_screen_viewport(Services& io) { io.gfx.setviewport(0, 0, io.gfx.getmaxx(), io.gfx.getmaxy(), 1); }

void set_normal_text_style(Services& io) { io.gfx.settextstyle(small_font, horiz_dir, 4); }

void mouse_reset(Services& io) {
    io.cursor_level = -1;
    io.devices->set_cursor_visible(false);
}

void mouse_cursor(Services& io, int flag) {
    if (flag) {
        io.cursor_level = std::min(io.cursor_level + 1, 0);
    } else {
        --io.cursor_level;
    }
    io.devices->set_cursor_visible(io.cursor_level == 0);
}

PointerPosition mouse_position(Services& io) { return io.devices->pointer_position(); }

// Each button reports at most one press per query: two quick clicks of the
// left button between two queries are one left press, never a value that a
// caller would take for the right button.
int press_code(const ButtonPresses& p) { return (std::min(p.right, 1) << 1) | std::min(p.left, 1); }

int mouse_presses(Services& io) { return press_code(io.devices->take_presses()); }

}  // namespace molvex
