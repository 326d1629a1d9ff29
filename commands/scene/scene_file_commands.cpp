// Open, Merge, Save and Save As. A command that cannot be carried out whole
// (a file too big for the scene, a line too long for its slot, a name too
// long, a file that cannot be written) rings the bell and changes nothing:
// no scene is ever cut or half saved. Whole-screen pixels for the fields.
#include "commands/scene/scene_file_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/history.h"
#include "app/main_screen.h"
#include "commands/scene/outside_reads.h"
#include "commands/scene/recent_scene_list.h"
#include "commands/scene/unsaved_work.h"
#include "platform/files/reading.h"
#include "scene/records.h"
#include "scene/scene_files.h"
#include "ui/dialogs/list_dialogs.h"
#include "ui/modal.h"
#include "ui/notice.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

namespace {

constexpr const char* scene_pattern = "*.cad";
constexpr const char* save_as_question = "Save As [filename only, no extension]:";

void show_name_and_limits(App& app) {
    show_file_name(app);
    show_limits_readout(app);
}

std::string picked_scene(App& app) {
    return browse_files(app.io, scene_pattern, [&app] { redraw_drawing_area(app); });
}

// The records of a scene file and the texture names beside them, read whole
// before anything changes. Fits is false when the scene could not hold them.
struct StoredScene {
    bool opened = false;
    bool fits = true;
    std::vector<std::string> records;
    std::vector<std::string> textures;
};

// The records first: the texture names wait until it is known whether the
// scene may read its .TEX file (read_stored_textures).
StoredScene read_stored_records(const std::string& name, int room, bool any_path = false) {
    StoredScene stored;
    if (!any_path && !usable_scene_name(name)) {
        stored.opened = true;
        stored.fits = false;
        return stored;
    }
    QuotedLines records = read_quoted_lines(name, record_chars, static_cast<std::size_t>(room), ExtraLines::refused);
    stored.opened = records.opened;
    stored.fits = records.fits;
    if (!records.opened || !records.fits) return stored;
    stored.records = std::move(records.lines);
    stored.textures.resize(stored.records.size());
    return stored;
}

// The names of the .TEX file, when it is to be read; every name stays empty
// when it is not.
void read_stored_textures(StoredScene& stored, const std::string& tex_file, bool read) {
    if (!read) return;
    QuotedLines textures = read_quoted_lines(tex_file, texture_chars, stored.records.size(), ExtraLines::ignored);
    stored.fits = textures.fits;
    stored.textures = std::move(textures.lines);
    stored.textures.resize(stored.records.size());
}

// A scene's own .TEX or .WRL file that lies outside its folder (a link out
// of it), when the scene's files are not the program's own (a recovery copy
// lies in the program's own folder for it); "" when there is none.
std::string outside_companion(const std::string& cad_name, std::string_view extension, bool own_files) {
    if (own_files) return "";
    const std::string file = companion_file(cad_name, extension);
    return !file.empty() && lies_outside_scene_folder(file) ? file : "";
}

// What a scene about to come in may read outside the folder, asked of the
// user at most once: its .CAD file itself, its .TEX and .WRL files, and the
// files its records name. The answer lets the scene read them all or none.
struct OutsideFiles {
    std::string tex, wrl;  // companions outside the folder, "" for none
    bool asked = false;
    bool allowed = false;
};

// The .CAD file comes first, as nothing of it may be read before the yes.
// False when it lies outside and the user says No: it is not read.
bool may_read_scene_file(App& app, const std::string& name, bool own_files, OutsideFiles& outside) {
    if (own_files || !lies_outside_scene_folder(name)) return true;
    outside.asked = true;
    outside.allowed = ask_to_read_outside(app, name, name);
    if (!outside.allowed) refuse_with_notice(app.io, name + " lies outside the scene's folder: not read");
    return outside.allowed;
}

// Asks about the companions and the records' files once the records are read.
void ask_about_outside_files(App& app, const std::string& name, const StoredScene& stored, bool with_wrl,
                             bool own_files, OutsideFiles& outside) {
    outside.tex = outside_companion(name, ".TEX", own_files);
    if (with_wrl) outside.wrl = outside_companion(name, ".WRL", own_files);
    if (outside.asked) return;
    std::string first = !outside.tex.empty() ? outside.tex : outside.wrl;
    if (first.empty()) first = first_named_file_outside_folder(stored.records);
    if (first.empty()) return;
    outside.asked = true;
    outside.allowed = ask_to_read_outside(app, name, first);
}

// A companion left unread on No is said, once the scene is on the screen.
void tell_unread_companions(App& app, const OutsideFiles& outside) {
    if (outside.allowed) return;
    for (const std::string* file : {&outside.tex, &outside.wrl})
        if (!file->empty()) show_notice(app.io, *file + " lies outside the scene's folder: not read");
}

StoredScene read_stored_scene_for_check(const std::string& name) {
    StoredScene stored = read_stored_records(name, max_objects);
    if (stored.opened && stored.fits) {
        const std::string tex = companion_file(name, ".TEX");
        read_stored_textures(stored, tex, !lies_outside_scene_folder(tex));
    }
    return stored;
}

// Appends the stored objects after the last one.
void add_stored_objects(SceneList& scene, const StoredScene& stored) {
    for (std::size_t i = 0; i < stored.records.size(); ++i) {
        ++scene.count;
        scene.record(scene.count) = stored.records[i];
        scene.texture(scene.count) = stored.textures[i];
    }
}

// Writes the three files; on success the name is remembered and shown. A
// file that refuses is named in a notice, with the advice after it.
void save_under(App& app, const std::string& name, std::string_view advice) {
    if (!usable_scene_name(name)) {
        app.io.devices->bell();
        return;
    }
    const std::string file = find_scene_file(name);
    if (const Outcome written = write_scene_files(file, app.scene, app.view.requested); !written) {
        refuse_with_notice(app.io, written.why() + std::string(advice));
        return;
    }
    app.scene.scene_file_name = name;
    app.scene.scene_file_path = file;
    mark_scene_saved(app);
    show_file_name(app);
    remember_scene(app);
}

// The name a typed answer gives: its base name with ".CAD", whatever
// extension was typed.
std::string scene_name_of_answer(const std::string& answer) { return base_name(answer) + ".CAD"; }

// Open's work on a named file; any_path lets a file with a long path or a
// name longer than a scene's be read.
bool open_scene_path(App& app, const std::string& name, bool any_path);

// The current folder changed to another for the life of the scope: the one
// before it comes back at the scope's end, whatever ends it, unless the
// change is kept. A folder that has gone meanwhile cannot come back; then
// the session goes on where it is, and back() says so.
class FolderVisit {
public:
    explicit FolderVisit(const std::filesystem::path& folder)
        : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        entered_ = back_ >= 0 && ::chdir(folder.c_str()) == 0;
    }
    ~FolderVisit() {
        if (entered_ && !kept_) (void)back();
        if (back_ >= 0) ::close(back_);
    }
    FolderVisit(const FolderVisit&) = delete;
    FolderVisit& operator=(const FolderVisit&) = delete;

    bool entered() const { return entered_; }
    void keep() { kept_ = true; }
    // Goes back to the folder of before now; false when it has gone.
    bool back() {
        entered_ = false;
        return ::fchdir(back_) == 0;
    }

private:
    int back_ = -1;
    bool entered_ = false;
    bool kept_ = false;
};

}  // namespace

// A scene picked in another folder opens as one named on the command line
// does: its folder becomes the current one, where its records' files are
// found and the session's files go. When it does not open, the current
// folder stays what it was.
void open_scene(App& app) {
    const std::string picked = picked_scene(app);
    if (picked.empty()) return show_name_and_limits(app);
    (void)open_scene_at(app, picked);
}

bool scene_opens_in_its_folder(const std::string& path) {
    const std::filesystem::path file(path);
    if (!file.has_parent_path()) return scene_file_opens(path);
    const FolderVisit there(file.parent_path());
    return there.entered() && scene_file_opens(file.filename().string());
}

// Unsaved work is asked about only when the scene chosen would replace it
// (one that cannot be opened is refused as before), and before the folder
// changes, so that a save of it lands where it belongs.
bool open_scene_at(App& app, const std::string& path) {
    if (scene_opens_in_its_folder(path) && !settle_unsaved_work(app)) {
        show_name_and_limits(app);
        return false;
    }
    const std::filesystem::path file(path);
    if (!file.has_parent_path()) {
        if (open_scene_file(app, path)) return true;
        show_name_and_limits(app);
        return false;
    }
    FolderVisit there(file.parent_path());
    if (!there.entered()) {
        app.io.devices->bell();
        show_name_and_limits(app);
        return false;
    }
    if (open_scene_file(app, file.filename().string())) {
        there.keep();
        return true;
    }
    if (!there.back()) refuse_with_notice(app.io, "the folder the session was in has gone");
    show_name_and_limits(app);
    return false;
}

bool scene_file_opens(const std::string& name) {
    const StoredScene stored = read_stored_scene_for_check(name);
    return stored.opened && stored.fits;
}

bool open_scene_file(App& app, const std::string& name) { return open_scene_path(app, name, false); }

bool restore_scene_copy(App& app, const std::string& cad_path, const std::string& name) {
    const SceneSnapshot before = take_snapshot(app);
    if (!open_scene_path(app, cad_path, true)) return false;
    // The scene goes back to the files it had, never into the copy.
    app.scene.scene_file_name = name;
    app.scene.scene_file_path = name.empty() ? std::string() : find_scene_file(name);
    // Not saved: the scene differs from the one the session started with,
    // which is kept as the last saved state; the change is an undo step.
    app.history.saved = before;
    record_change(app, before);
    show_file_name(app);
    return true;
}

namespace {

// A recovery copy (any_path) lies in the program's own folder for it: its
// .TEX and .WRL files are the program's own, while its records name the
// files of the scene it was made from, which are asked about as any.
bool open_scene_path(App& app, const std::string& name, bool any_path) {
    const bool own_files = any_path;
    OutsideFiles outside;
    if (!may_read_scene_file(app, name, own_files, outside)) return false;
    StoredScene stored = read_stored_records(name, max_objects, any_path);
    if (!stored.opened) return false;
    if (stored.fits) {
        ask_about_outside_files(app, name, stored, true, own_files, outside);
        read_stored_textures(stored, companion_file(name, ".TEX"), outside.tex.empty() || outside.allowed);
    }
    if (!stored.fits) {
        app.io.devices->bell();
        return false;
    }

    leave_copy_of_replaced_scene(app);
    SceneList& scene = app.scene;
    clear_scene(scene);
    add_stored_objects(scene, stored);
    scene.outside_reads = outside.allowed ? OutsideReads::allowed : OutsideReads::refused;

    if (outside.wrl.empty() || outside.allowed) read_world_limits(companion_file(name, ".WRL"), app.view.requested);
    apply_requested_limits(app.view);

    redraw_drawing_area(app);
    scene.current = scene.count;
    scene.scene_file_name = name;
    scene.scene_file_path = find_scene_file(name);
    mark_scene_saved(app);
    show_name_and_limits(app);
    tell_unread_companions(app, outside);
    // A recovery copy is not the user's scene: only scenes opened by name
    // are kept among the recent ones.
    if (!any_path) remember_scene(app);
    return true;
}

}  // namespace

// The merged records join the scene's own, and one answer covers them all:
// Yes lets the whole scene read outside its folder, No lets none of it.
void merge_scene(App& app) {
    const std::string name = picked_scene(app);
    if (name.empty()) return;
    OutsideFiles outside;
    if (!may_read_scene_file(app, name, false, outside)) return;
    // A scene picked in another folder is read whatever its name's length;
    // the question about reading outside the folder comes first.
    const bool elsewhere = std::filesystem::path(name).has_parent_path();
    StoredScene stored = read_stored_records(name, max_objects - app.scene.count, elsewhere);
    if (!stored.opened) return;
    if (stored.fits) {
        ask_about_outside_files(app, name, stored, false, false, outside);
        read_stored_textures(stored, companion_file(name, ".TEX"), outside.tex.empty() || outside.allowed);
    }
    if (!stored.fits) {
        app.io.devices->bell();
        return;
    }
    add_stored_objects(app.scene, stored);
    if (outside.asked) app.scene.outside_reads = outside.allowed ? OutsideReads::allowed : OutsideReads::refused;
    redraw_drawing_area(app);
    tell_unread_companions(app, outside);
}

void save_scene(App& app) {
    std::string name = app.scene.scene_file_name;
    if (name.empty()) {
        const std::string answer = prompt_text(app.io, save_as_question, text_mode);
        if (answer.empty()) return;
        name = scene_name_of_answer(answer);
    } else if (!app.scene.scene_file_path.empty()) {
        // Back into the files the scene came from: the name shown is in
        // capitals, and in a folder that holds "a.cad" and "A.CAD" it would
        // name the other scene.
        name = app.scene.scene_file_path;
    }
    // Save As gives the scene other files.
    save_under(app, name, "; use Save As");
}

void save_scene_as(App& app) {
    const std::string answer = prompt_text(app.io, save_as_question, text_mode);
    if (answer.empty()) return;
    save_under(app, scene_name_of_answer(answer), "");
}

void new_scene(App& app) {
    leave_copy_of_replaced_scene(app);
    clear_scene(app.scene);
    reset_view_for_new(app.view, app.io);
    mark_scene_saved(app);
    full_screen_viewport(app.io);
    {
        CursorHidden hidden(app.io);
        show_world_limits(app.view, app.io.gfx);
        const ViewportScope area(app.io.gfx, drawing_viewport(app.view));
        draw_axes(app.view, app.io.gfx);
    }
    clear_drawing_area(app.io, app.view);
    show_file_name(app);
    show_status_line(app);
}

}  // namespace molvex
