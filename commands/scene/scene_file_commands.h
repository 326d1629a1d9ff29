// The File menu's scene commands: New, Open, Merge, Save and Save As. A scene is
// kept in three files that share a base name (see scene/scene_files.h).
#pragma once

#include <string>

namespace molvex {

struct App;

// File/New: empties the scene and resets the view, without a question (the
// replaced scene, when it held changes, is kept as a recovery copy).
void new_scene(App& app);
// Replaces the scene by the one the user picks in the file browser; the
// scene then counts as saved.
void open_scene(App& app);
// Open's work once a scene file is chosen, by a path from the current folder
// or a whole one: unsaved work is asked about when the scene would replace
// it, and then a scene in another folder opens as one named on the command
// line does, its folder becoming the current one. True once it is open;
// false when it is not (the current folder stays what it was): the user kept
// the work, or the scene cannot be opened. Escape at a question throws
// CommandCancelled.
[[nodiscard]] bool open_scene_at(App& app, const std::string& path);
// Whether open_scene_at would open the scene file: it can be read and fits,
// as seen from its own folder.
bool scene_opens_in_its_folder(const std::string& path);
// Opens the named scene file of the current folder as Open does. False,
// changing nothing, when it cannot be read or holds more than the scene can
// (the bell rings for the second).
[[nodiscard]] bool open_scene_file(App& app, const std::string& name);
// Opens a recovery copy (its .CAD file, anywhere) as a scene not saved, named
// name ("" for none), as one change that undo takes back. False, changing
// nothing, when it cannot be read.
[[nodiscard]] bool restore_scene_copy(App& app, const std::string& cad_path, const std::string& name);
// Whether open_scene_file would open the file: it can be read and fits.
bool scene_file_opens(const std::string& name);
// Appends the objects of the scene the user picks to the current scene.
void merge_scene(App& app);
// Writes the scene under the remembered name, asking for one when there is
// none; once written, the scene counts as saved.
void save_scene(App& app);
// Asks for a name and writes the scene under it, as Save does.
void save_scene_as(App& app);

}  // namespace molvex
