// Escape's way out of a command: the state the command found is put back.
#include "app/cancellable.h"

#include "app/app.h"
#include "app/history.h"
#include "app/main_screen.h"
#include "ui/modal.h"

namespace molvex {

bool run_cancellable(App& app, const std::function<void()>& work) {
    const SceneList scene = app.scene;
    const ViewState view = app.view;
    try {
        work();
        return true;
    } catch (const CommandCancelled&) {
        app.scene = scene;
        // The trace that records the drawing (a test's) stays attached.
        DrawTrace* const trace = app.view.trace;
        app.view = view;
        app.view.trace = trace;
        repaint_main_screen(app);
        return false;
    }
}

bool run_recorded_command(App& app, const std::function<void()>& work) {
    const RecordedChange change(app);
    return run_cancellable(app, work);
}

}  // namespace molvex
