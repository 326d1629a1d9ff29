// Undo, redo and the state of the scene against its files and its recovery
// copy. World limits are compared by their bits, so that limits read as
// "nan" from a file still equal themselves.
#include "app/history.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>

#include <unistd.h>

#include "app/app.h"
#include "app/main_screen.h"
#include "view/view_state.h"

namespace molvex {

namespace {

bool same_limits(const WorldRect& a, const WorldRect& b) {
    auto same = [](float x, float y) { return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y); };
    return same(a.xmin, b.xmin) && same(a.ymin, b.ymin) && same(a.xmax, b.xmax) && same(a.ymax, b.ymax);
}

// The same scene for undo: everything a snapshot holds but the file name,
// which a save changes without changing the scene.
bool same_scene(const SceneSnapshot& a, const SceneSnapshot& b) {
    return a.scene.count == b.scene.count && a.scene.current == b.scene.current &&
           a.scene.csg_depth == b.scene.csg_depth && a.scene.records == b.scene.records &&
           a.scene.textures == b.scene.textures && same_limits(a.requested, b.requested) &&
           same_limits(a.window, b.window);
}

// The same files: what Save writes, the objects with their texture names
// and the requested world limits.
bool same_files(const SceneSnapshot& a, const SceneSnapshot& b) {
    if (a.scene.count != b.scene.count || !same_limits(a.requested, b.requested)) return false;
    for (const int i : a.scene.objects())
        if (a.scene.record(i) != b.scene.record(i) || a.scene.texture(i) != b.scene.texture(i)) return false;
    return true;
}

void restore_snapshot(App& app, const SceneSnapshot& state) {
    app.scene = state.scene;
    // The window as it was, whether or not it was what was requested.
    app.view.requested = state.requested;
    app.view.windows[0].world = state.window;
    repaint_main_screen(app);
}

// Moves one step from one list to the other: the current state goes where
// the step came from, for the way back.
bool step(App& app, std::deque<SceneSnapshot>& from, std::deque<SceneSnapshot>& to) {
    if (from.empty()) return false;
    to.push_back(take_snapshot(app));
    if (to.size() > max_undo_steps) to.pop_front();
    restore_snapshot(app, from.back());
    from.pop_back();
    keep_recovery_copy(app);
    return true;
}

}  // namespace

SceneSnapshot take_snapshot(const App& app) { return {app.scene, app.view.requested, app.view.windows[0].world}; }

RecordedChange::RecordedChange(App& app)
    : app_(app), before_(take_snapshot(app)), exceptions_(std::uncaught_exceptions()) {}

RecordedChange::~RecordedChange() {
    if (std::uncaught_exceptions() == exceptions_) record_change(app_, before_);
}

void record_change(App& app, const SceneSnapshot& before) {
    History& history = app.history;
    if (same_scene(before, take_snapshot(app))) return;
    history.undo_steps.push_back(before);
    if (history.undo_steps.size() > max_undo_steps) history.undo_steps.pop_front();
    history.redo_steps.clear();
    keep_recovery_copy(app);
}

bool undo_change(App& app) { return step(app, app.history.undo_steps, app.history.redo_steps); }

bool redo_change(App& app) { return step(app, app.history.redo_steps, app.history.undo_steps); }

void mark_scene_saved(App& app) {
    app.history.saved = take_snapshot(app);
    keep_recovery_copy(app);
}

void leave_copy_of_replaced_scene(App& app) {
    KeptCopy& copy = app.recovery;
    if (!copy.files.enabled()) return;
    keep_recovery_copy(app);
    if (!copy.kept) return;
    RecoveryCopy next = copy.files.successor(std::time(nullptr), static_cast<long>(::getpid()));
    copy.files.end_cleanly();
    copy.files = std::move(next);
    copy.kept = copy.current = false;
}

bool has_unsaved_changes(const App& app) { return !same_files(take_snapshot(app), app.history.saved); }

void keep_recovery_copy(App& app) {
    KeptCopy& copy = app.recovery;
    if (!copy.files.enabled()) return;
    const SceneSnapshot now = take_snapshot(app);
    if (same_files(now, app.history.saved)) {
        if (copy.kept) copy.files.remove();
        copy.kept = copy.current = false;
        return;
    }
    if (copy.current && same_files(now, copy.copied)) return;
    copy.kept = true;
    copy.current = copy.files.write(now.scene, now.requested);
    if (copy.current) {
        copy.copied = now;
    } else if (!copy.failure_told) {
        std::fprintf(stderr, "molvex: cannot keep a recovery copy as %s\n", copy.files.cad_path().c_str());
        copy.failure_told = true;
    }
}

void end_session(App& app) {
    keep_recovery_copy(app);
    // A copy that could not be brought up to date keeps its marker, so the
    // next start still points to it.
    if (!has_unsaved_changes(app) || app.recovery.current) app.recovery.files.end_cleanly();
}

}  // namespace molvex
