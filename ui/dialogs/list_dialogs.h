// The two list dialogs: the object list, from which the user makes an
// object current, and the file browser, which returns the name of a file of
// the current folder. Both open over the drawing area and, on closing, call
// the repaint their caller passes to draw what they covered.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "scene/records.h"

namespace molvex {

struct Services;

// Shows the record of every object; the object whose line is pressed becomes
// current. The strip above the first row, with object 1 at the top, leaves
// no object current; a press on an empty row or on "Exit" changes nothing.
// An empty scene shows nothing.
void select_object_from_list(Services& io, SceneList& scene, const std::function<void()>& repaint);

// Lists the ordinary files of the current folder that match the pattern,
// whatever the case of their names, sorted, every one of them (the list
// scrolls), after the folders as browse_folders lists them. Returns the
// name pressed, with the way to its folder when that is another ("sub/a.cad",
// "../a.cad"), or "" when none was.
std::string browse_files(Services& io, std::string_view pattern, const std::function<void()>& repaint);

// The browser over folders, opened in folder ("" for the current one): ".."
// (but at the root) and the subfolders first, each marked by a "/" after its
// name, then the files that wanted takes. Pressing a folder moves the browser
// there; pressing a file returns its way from the current folder.
std::string browse_folders(Services& io, std::string folder, const std::function<bool(const std::string&)>& wanted,
                           const std::function<void()>& repaint);

// Shows the names in a list at x, width_chars wide; returns the name
// pressed, or "" when none was.
std::string choose_name_from_list(Services& io, std::span<const std::string> names, int x, int width_chars,
                                  const std::function<void()>& repaint);
// The same, with the keys of a list of names (ListKeys): the name current
// (when the list holds it) marked at the start, letters that jump, Enter.
std::string choose_name_typing(Services& io, std::span<const std::string> names, std::string_view current, int x,
                               int width_chars, const std::function<void()>& repaint);

}  // namespace molvex
