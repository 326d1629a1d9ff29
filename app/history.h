// Undo and redo, and what the scene holds that its files do not. The
// history keeps a snapshot of the scene from before each change, taken
// around every command by whoever runs it (the dispatcher, the main loop),
// so no command needs to know how to undo itself. The same comparisons tell
// whether the scene holds changes not saved, and keep the recovery copy
// (scene/recovery_copy.h) current while it does.
#pragma once

#include <sys/types.h>

#include <ctime>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "scene/records.h"
#include "scene/recovery_copy.h"
#include "scene/scene_files.h"

namespace molvex {

struct App;

// Steps kept each way; the oldest goes when a change would make one more.
inline constexpr std::size_t max_undo_steps = 100;

// What an undo brings back: the scene list (records, texture names, count,
// current object, csg_depth and the file name), the world limits as
// requested, and the window's rectangle, which differs from them when a
// request could not be applied. The view (its angles, grid, snap, zoom
// factor, pan step) and the entered points are how the scene is looked at
// and worked on, not part of it.
struct SceneSnapshot {
    SceneList scene;
    WorldRect requested{};
    WorldRect window{};
};

// A triangle file that an import of this session wrote. An undo that
// leaves no record naming it (in the scene nor in its saved files) removes
// it, keeping its bytes aside in memory, and the redo that names it again
// writes them back; the bytes go when the history forgets every step that
// names the file. Only the file the import wrote is touched: a file of that
// name that is another (replaced, or a link) is left alone, as is every
// file when the current folder is no longer the one it was written in, and
// a file whose bytes would take the files kept aside past the history's
// aside_budget, so that memory stays bounded however many are undone.
inline constexpr std::size_t max_aside_bytes = std::size_t{256} << 20;
struct ImportedTriangleFile {
    std::string folder;  // the current folder when it was written
    std::string name;    // as its record names it
    // The file as written: the same file while all four stand.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::optional<std::string> aside;  // its bytes while it is removed
};

struct History {
    // The states before each change, the latest last.
    std::deque<SceneSnapshot> undo_steps;
    // The states that the undos left, the next to redo last.
    std::deque<SceneSnapshot> redo_steps;
    // What Save would write for the scene as it was last saved, opened or
    // made new: the scene holds changes not saved while it differs.
    SceneSnapshot saved;
    // The triangle files the session's imports wrote.
    std::vector<ImportedTriangleFile> imported_files;
    // The most bytes of removed triangle files kept aside at once.
    std::size_t aside_budget = max_aside_bytes;
};

// The session's recovery copy and how it stands against the scene.
struct KeptCopy {
    RecoveryCopy files;
    // What the copy holds when current is true.
    SceneSnapshot copied;
    bool current = false;
    // Files of the copy may stand (one was written, or its writing began).
    bool kept = false;
    // A failure to keep the copy is told once.
    bool failure_told = false;
};

SceneSnapshot take_snapshot(const App& app);

// One step for undo around whatever changes the scene in its life: the
// snapshot is taken when the scope begins and recorded with record_change
// when it ends. A scope left by an exception records nothing, as the
// program is then on its way out.
class RecordedChange {
public:
    explicit RecordedChange(App& app);
    ~RecordedChange();
    RecordedChange(const RecordedChange&) = delete;
    RecordedChange& operator=(const RecordedChange&) = delete;

private:
    App& app_;
    SceneSnapshot before_;
    int exceptions_;
};

// Ends a step begun with the snapshot (RecordedChange does both): when the scene differs from it (the
// file name aside), the snapshot becomes the latest undo step, the redo
// steps go, and the recovery copy is brought up to date. A command that
// changed nothing leaves no step.
void record_change(App& app, const SceneSnapshot& before);

// Notes the triangle file an import has just written into the current
// folder under the name its new record gives it.
void note_imported_file(App& app, const std::string& name);

// Puts back the state before the latest change (or after the latest undone
// one), removes or writes back the triangle files of imports as the scene
// now names them, and paints the whole main screen anew. False, changing nothing, when
// there is no step to take.
[[nodiscard]] bool undo_change(App& app);
[[nodiscard]] bool redo_change(App& app);

// The scene now equals its files (a successful Save or Open) or is new.
void mark_scene_saved(App& app);
// Called by New and Open before they replace the scene. A scene with
// changes not saved can still come back by undo, and a crash must not lose
// it: its recovery copy is left standing as a clean end leaves it, and the
// session goes on in a new copy.
void leave_copy_of_replaced_scene(App& app);
// True when Save would write something other than what was last saved,
// opened or made new.
bool has_unsaved_changes(const App& app);

// Brings the recovery copy in line with the scene: written when it holds
// changes not saved and the copy is not current, removed when it holds none.
void keep_recovery_copy(App& app);
// The clean end of a session: the copy current (or removed when nothing is
// unsaved) and the session marked as ended.
void end_session(App& app);

}  // namespace molvex
