// The files of a drop on the window, taken one at a time through the
// commands that take them from the menus: File/Open's for a scene, Object/
// RAW's for a model or a triangle file. Each is run as the dispatcher runs a
// command, a step for undo around it and Escape putting back what it began.
#include "commands/program/dropped_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/cancellable.h"
#include "commands/model/create.h"
#include "commands/scene/scene_file_commands.h"
#include "path/model_import.h"
#include "path/point_files.h"
#include "platform/files/names.h"
#include "scene/records.h"
#include "ui/notice.h"

namespace molvex {

namespace {

bool is_scene_name(const std::string& name) {
    return same_ignoring_case(std::filesystem::path(name).extension().string(), ".cad");
}

// The name a dropped file has from the current folder, which a scene of the
// drop may have changed: a path from here when one leads there, so that a
// file beside the scene is named as the user would type it; else the whole
// path as it came.
std::string name_from_here(const std::string& dropped) {
    const std::filesystem::path whole(dropped);
    if (!whole.is_absolute()) return dropped;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return dropped;
    const std::filesystem::path from_here = whole.lexically_normal().lexically_relative(here);
    return from_here.empty() ? dropped : from_here.string();
}

// The name a notice gives a dropped file: its own, without its folders.
std::string shown_name(const std::string& dropped) {
    const std::string own = std::filesystem::path(dropped).filename().string();
    return own.empty() ? dropped : own;
}

// The name a RAW record can give the triangle file: its own name, when the
// file lies in the current folder (a record names a file beside the scene)
// and that name fits in one word of a record. None when it cannot be named.
std::optional<std::string> record_name_here(const std::string& name) {
    const std::filesystem::path file(name);
    const std::string own = file.filename().string();
    if (own.empty() || own.size() > static_cast<std::size_t>(word_chars) ||
        own.find_first_of(" \t\"") != std::string::npos)
        return std::nullopt;
    std::error_code error;
    if (file.has_parent_path() && !std::filesystem::equivalent(file.parent_path(), ".", error)) return std::nullopt;
    return own;
}

// Takes one file of the drop; false when the drop ends with it.
bool take_dropped_file(App& app, const std::string& dropped, bool& scene_taken) {
    const std::string name = name_from_here(dropped);
    const std::string shown = shown_name(dropped);
    const HandedFile kind = kind_of_handed_file(name);
    switch (kind) {
    case HandedFile::scene:
        if (scene_taken) {
            refuse_with_notice(app.io, shown + ": not opened, one scene at a time");
            return true;
        }
        scene_taken = true;
        if (!scene_opens_in_its_folder(name)) {
            refuse_with_notice(
                app.io, shown + ": not a readable scene of at most " + std::to_string(max_objects) + " objects");
            return false;
        }
        return open_scene_at(app, name);
    case HandedFile::model: return import_raw_object(app, name) != BroughtIn::cancelled;
    case HandedFile::triangle_file:
        // A file elsewhere, or one whose name no record can hold, comes in
        // as a new triangle file beside the scene, as a model does.
        if (const std::optional<std::string> here = record_name_here(name)) {
            (void)add_raw_object(app, *here);
            return true;
        }
        return import_triangle_file(app, name) != BroughtIn::cancelled;
    case HandedFile::empty_triangle_file:
    case HandedFile::folder:
    case HandedFile::missing:
    case HandedFile::other: refuse_with_notice(app.io, shown + ": " + std::string(why_not_taken(kind))); return true;
    }
    return true;
}

}  // namespace

HandedFile kind_of_handed_file(const std::string& name) {
    struct stat info {};
    if (::stat(find_file_ignoring_case(name).c_str(), &info) != 0) return HandedFile::missing;
    if (S_ISDIR(info.st_mode)) return HandedFile::folder;
    if (!S_ISREG(info.st_mode)) return HandedFile::other;
    if (is_scene_name(name)) return HandedFile::scene;
    if (!is_mesh_or_model_name(name)) return HandedFile::other;
    if (is_model_to_import(name)) return HandedFile::model;
    return holds_a_triangle(name) ? HandedFile::triangle_file : HandedFile::empty_triangle_file;
}

std::string_view why_not_taken(HandedFile kind) {
    switch (kind) {
    case HandedFile::scene:
    case HandedFile::model:
    case HandedFile::triangle_file: return "";
    case HandedFile::empty_triangle_file: return "holds no triangles";
    case HandedFile::folder: return "a folder, not a scene, a model or a triangle file";
    case HandedFile::missing: return "no such file";
    case HandedFile::other: return "not a scene, a model or a triangle file";
    }
    return "";
}

void take_dropped_files(App& app, const std::vector<std::string>& files) {
    // The scene first, so that the models come into it and its folder.
    std::vector<std::string> ordered(files);
    std::stable_partition(ordered.begin(), ordered.end(), is_scene_name);
    bool scene_taken = false;
    for (const std::string& dropped : ordered) {
        bool go_on = false;
        const bool finished =
            run_recorded_command(app, [&] { go_on = take_dropped_file(app, dropped, scene_taken); });
        assert(scene_invariants_hold(app.scene));
        if (!finished || !go_on) return;
    }
}

}  // namespace molvex
