// The program state that benchmarks start from: scripted devices with
// nothing to play, a fresh App on them with the display opened, the cursor
// shown and the view as File/New leaves it.
#pragma once

#include "app/app.h"
#include "platform/script.h"
#include "view/view_state.h"

namespace molvex::bench {

struct BenchSession {
    BenchSession() : devices(ScriptDevices::from_text("")), app(devices) {
        devices.open(app.io.gfx);
        mouse_cursor(app.io, 1);
        reset_view_for_new(app.view, app.io);
    }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    ScriptDevices devices;
    App app;
};

}  // namespace molvex::bench
