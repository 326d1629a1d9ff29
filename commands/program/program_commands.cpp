// The About box: a grey panel inside the drawing area with an embossed title
// and two lines beneath it. It saves nothing under itself; when it ends the
// drawing area is cleared and the scene redrawn. Whole-screen pixels. And
// Exit.
#include "commands/program/program_commands.h"

#include <string>

#include "app/app.h"
#include "app/main_screen.h"
#include "commands/scene/unsaved_work.h"
#include "ui/modal.h"
#include "ui/services.h"
#include "version.h"
#include "view/view_state.h"

namespace molvex {

void show_about(App& app) {
    Graphics& gfx = app.io.gfx;
    const std::string title = std::string("MOLVEX ") + molvex_version;
    {
        CursorHidden hidden(app.io);
        full_screen_viewport(app.io);
        gfx.setcolor(black);
        gfx.setfillstyle(solid_fill, light_grey);
        gfx.bar3d(150, 100, 350, 300, 0, 0);
        // Embossed: a black shadow one pixel down and right of the white title.
        gfx.outtextxy(158, 103, title);
        gfx.setcolor(white);
        gfx.outtextxy(157, 102, title);
        gfx.setcolor(black);
        gfx.outtextxy(158, 140, "A 3D modeller for raytracers");
        gfx.outtextxy(158, 160, "by the MOLVEX authors");
        gfx.setcolor(white);
    }
    // A press ends the box (Escape too, as it cancels any dialog); keys
    // typed meanwhile answer nothing and go with it.
    wait_for_press(app.io);
    app.io.devices->drop_typed_strokes();
    redraw_drawing_area(app);
}

// Unsaved work is asked about first: Escape or a refused save stays.
void exit_program(App& app) {
    if (!settle_unsaved_work(app)) return;
    closegraph(app.io);
    throw ProgramExit{0};
}

}  // namespace molvex
