// The files the desktop hands the program: those dropped on its window, and
// a model named on the command line. A scene opens as File/Open opens one
// picked in another folder; a model is imported, and a triangle file named
// or brought in, as Object/RAW takes them; anything else is refused with the
// bell and a notice that names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace molvex {

struct App;

// What a file handed to the program is, by its name and what it holds.
enum class HandedFile {
    scene,                // a .CAD file, whatever the case of its name
    model,                // a model the importer reads (path/model_import.h)
    triangle_file,        // a .RAW file, or one named as a model, that holds triangles
    empty_triangle_file,  // a .RAW file that holds none
    folder,
    missing,
    other,  // a text file, a picture, a pipe, a device
};
// The name is found whatever its case.
HandedFile kind_of_handed_file(const std::string& name);
// Why a file of that kind is not taken, to follow its name: "no such file",
// "holds no triangles"; "" for the kinds that are taken.
std::string_view why_not_taken(HandedFile kind);

// Takes the files of one drop, each a whole path or one from the current
// folder: the first scene among them, then the other files in the order
// given, into the scene and its folder; a further scene is refused with the
// bell and a notice. Each is a step for undo of its own, as a menu command
// is. A scene that does not open (it cannot be read, or the user keeps the
// work it would replace, or Escape at a question) ends the drop there, and
// so does Escape during a long import: the files after it are not taken.
void take_dropped_files(App& app, const std::vector<std::string>& files);

}  // namespace molvex
