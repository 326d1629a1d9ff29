// Models made by other tools (STL, OBJ, PLY, OFF, 3MF, glTF, COLLADA and
// every other format the Open Asset Import Library reads) turned into the
// triangles of a mesh file: polygons cut into triangles, degenerate
// triangles dropped, every mesh of the model joined and each placed by the
// transforms of the nodes above it. The coordinates stay the model's own
// (no change of axes, no change of units): world coordinates as floats.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "path/triangle_list.h"
#include "platform/base/outcome.h"
#include "scene/geometry.h"

namespace molvex {

// What one import may take. 20 million triangles are 720 MB as the mesh
// holds them, about what one session may use. The library holds what it
// reads in memory, the model's side files (an OBJ's materials, a glTF's
// buffers) included, and a binary STL of 20 million triangles is 1 GB. A
// binary STL of that size reads in well under the time.
struct ImportLimits {
    std::size_t triangles = 20'000'000;
    std::uint64_t bytes = std::uint64_t{1} << 30;
    std::chrono::milliseconds time = std::chrono::minutes(2);
};

// The triangles of a model that was read.
struct ImportedMesh {
    std::vector<Triangle> triangles;
    // The box around every corner of the triangles.
    Point3 low{0, 0, 0}, high{0, 0, 0};
};

// Why a model was not read, in one line, and whether that was because the
// caller ended the import (go_on answered false).
struct ImportFailure {
    std::string why;
    bool cancelled = false;
};

// Whether a name answered to RAW is a model to import rather than a
// triangle file to name as it is: its extension is one the library reads
// (other than ".raw", which is the triangle file's own), and the file does
// not already read as triangles by the mesh files' reading rule (a triangle
// file given another name stays a triangle file). The name is found as a
// record's name is, whatever its case and separators.
bool is_model_to_import(std::string_view name);

// Reads the model. Only ordinary files are opened, the model's and any it
// names, each without waiting, and no more bytes than the limit are read;
// a model with more triangles than the limit is refused before any are
// taken. The library reads in a child process of its own, bounded in time
// and memory, so a file that makes it stop or loop is refused like any
// other bad file. The child reads nothing outside the model's folder (the
// folder its name is in) and writes nothing: a file the model names
// outside it (an absolute name, a ".." step, a link that leads out) is not
// opened, and a model that cannot be read without it is refused with a
// reason that names it. The kernel holds the child to this where it offers
// Landlock. go_on, when given, is called at least every few hundredths of
// a second while the child runs, first at once: false ends the child and
// the import comes back cancelled; an exception thrown from it (the end of
// the program) ends the child before it leaves. The child ends with the
// program whatever ends it.
Result<ImportedMesh, ImportFailure> import_model(std::string_view name, const ImportLimits& limits = {},
                                                 const std::function<bool()>& go_on = {});

// The name of a triangle file for the model, in the current folder: the
// model's base name (its folders left out) with the extension ".RAW", and
// "_2", "_3", ... before the extension while a file of that name exists
// whatever its case (a link counts, even one that leads nowhere). The base
// is shortened so that the whole name has at most max_chars characters.
// Empty when no free name is found.
std::string free_triangle_file_name(std::string_view model_name, std::size_t max_chars);

}  // namespace molvex
