// Undo, redo and the state of the scene against its files and its recovery
// copy. World limits are compared by their bits, so that limits read as
// "nan" from a file still equal themselves.
#include "app/history.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>

#include "app/app.h"
#include "app/main_screen.h"
#include "platform/files/reading.h"
#include "platform/files/writing.h"
#include "ui/notice.h"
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
}

// A record's file name and a triangle file's name are one file when they
// differ only in case and in the separator.
bool same_file_name(std::string_view a, std::string_view b) {
    auto fold = [](char c) {
        return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

bool scene_names(const SceneList& scene, std::string_view name) {
    for (const int i : scene.objects()) {
        const ParsedRecord parsed = parse_record(scene.record(i));
        if (names_file(parsed.type) && same_file_name(record_word(parsed.words, 2), name)) return true;
    }
    return false;
}

std::string current_folder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    return error ? std::string() : folder;
}

// Removes the triangle file, its bytes kept aside, when it is still the
// file the import wrote.
void put_aside(App& app, ImportedTriangleFile& file) {
    struct stat info {};
    if (::lstat(file.name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != file.device ||
        info.st_ino != file.inode || info.st_size != file.size || info.st_mtim.tv_sec != file.modified.tv_sec ||
        info.st_mtim.tv_nsec != file.modified.tv_nsec)
        return;
    const auto size = static_cast<std::size_t>(info.st_size);
    std::size_t held = 0;
    for (const ImportedTriangleFile& other : app.history.imported_files)
        if (other.aside) held += other.aside->size();
    if (held > app.history.aside_budget || size > app.history.aside_budget - held) return;
    std::string bytes;
    if (read_named_text(file.name, size, bytes) != TextRead::done || bytes.size() != size) return;
    if (::unlink(file.name.c_str()) != 0) return;
    app.meshes.forget(file.name);
    file.aside = std::move(bytes);
}

// Writes the triangle file back from its bytes, through the one writer.
void write_back(App& app, ImportedTriangleFile& file) {
    const std::string& bytes = *file.aside;
    const Outcome written =
        write_whole_file(file.name, [&](std::FILE* out) { std::fwrite(bytes.data(), 1, bytes.size(), out); });
    if (!written) return refuse_with_notice(app.io, written.why());
    struct stat info {};
    if (::lstat(file.name.c_str(), &info) == 0) {
        file.device = info.st_dev;
        file.inode = info.st_ino;
        file.size = info.st_size;
        file.modified = info.st_mtim;
    }
    file.aside.reset();
}

// Removes or writes back each triangle file of an import as the scene now
// names it; the saved scene's names count too, for its files name them.
void settle_imported_files(App& app) {
    const std::string here = current_folder();
    for (ImportedTriangleFile& file : app.history.imported_files) {
        if (here.empty() || file.folder != here) continue;
        const bool named = scene_names(app.scene, file.name) || scene_names(app.history.saved.scene, file.name);
        if (!named && !file.aside) put_aside(app, file);
        if (named && file.aside) write_back(app, file);
    }
}

// Drops the bytes kept aside of the files that no step of the history
// names any more.
void forget_imported_files(History& history) {
    auto named_somewhere = [&](const ImportedTriangleFile& file) {
        auto names = [&](const SceneSnapshot& step) { return scene_names(step.scene, file.name); };
        return std::any_of(history.undo_steps.begin(), history.undo_steps.end(), names) ||
               std::any_of(history.redo_steps.begin(), history.redo_steps.end(), names);
    };
    std::erase_if(history.imported_files,
                  [&](const ImportedTriangleFile& file) { return file.aside && !named_somewhere(file); });
}

// Moves one step from one list to the other: the current state goes where
// the step came from, for the way back.
bool step(App& app, std::deque<SceneSnapshot>& from, std::deque<SceneSnapshot>& to) {
    if (from.empty()) return false;
    to.push_back(take_snapshot(app));
    if (to.size() > max_undo_steps) to.pop_front();
    restore_snapshot(app, from.back());
    from.pop_back();
    settle_imported_files(app);
    forget_imported_files(app.history);
    repaint_main_screen(app);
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
    forget_imported_files(history);
    keep_recovery_copy(app);
}

void note_imported_file(App& app, const std::string& name) {
    struct stat info {};
    const std::string here = current_folder();
    if (here.empty() || ::lstat(name.c_str(), &info) != 0) return;
    app.history.imported_files.push_back(
        {here, name, info.st_dev, info.st_ino, info.st_size, info.st_mtim, std::nullopt});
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
