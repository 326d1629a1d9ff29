// Models made by other tools (STL, OBJ, PLY, OFF, 3MF, glTF, COLLADA and
// every other format the Open Asset Import Library reads) turned into the
// triangles of a mesh file: polygons cut into triangles, degenerate
// triangles dropped, every mesh of the model joined and each placed by the
// transforms of the nodes above it, as world coordinates in floats. Units
// and axes the file declares are honoured (sizes in metres, up along +Y:
// COLLADA's turned by the library, FBX's here); a model that declares
// neither keeps its numbers as written.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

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

// The triangles of an import, where the import's child process put them:
// memory the program shares with the child, mapped read-only once the
// child has ended and nothing can change it any more, so that the
// triangles are read where they lie, never copied. The memory goes with
// its owner.
class ImportedTriangles {
public:
    ImportedTriangles() = default;
    ImportedTriangles(ImportedTriangles&& other) noexcept;
    ImportedTriangles& operator=(ImportedTriangles&& other) noexcept;
    ImportedTriangles(const ImportedTriangles&) = delete;
    ImportedTriangles& operator=(const ImportedTriangles&) = delete;
    ~ImportedTriangles();

    // The first count triangles of a memory file that is sealed against
    // writes and changes of size and holds at least that many; empty when
    // it cannot be mapped.
    static ImportedTriangles map(int memory_file, std::size_t count);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Triangle* begin() const { return triangles_; }
    const Triangle* end() const { return triangles_ + count_; }
    const Triangle& operator[](std::size_t i) const { return triangles_[i]; }
    operator std::span<const Triangle>() const { return {triangles_, count_}; }

private:
    const Triangle* triangles_ = nullptr;
    std::size_t count_ = 0;
};

// The triangles of a model that was read.
struct ImportedMesh {
    ImportedTriangles triangles;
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

// Whether the RAW command's browser lists the file: a triangle file (".raw")
// or a model by its extension.
bool is_mesh_or_model_name(std::string_view name);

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
// program whatever ends it. An STL, the form of large scans, binary or
// ASCII as CAD tools write it, is read by the child itself in blocks, the
// same triangles as the library gives, so that the child holds little more
// than the triangles.
Result<ImportedMesh, ImportFailure> import_model(std::string_view name, const ImportLimits& limits = {},
                                                 const std::function<bool()>& go_on = {});

// The name of a triangle file for the model, in the current folder: the
// model's base name (its folders left out) with the extension ".RAW", and
// "_2", "_3", ... before the extension while a file of that name exists
// whatever its case (a link counts, even one that leads nowhere). A blank
// in the base becomes "_", for a record's words are parted by blanks, and so
// does a double quote, which a record cannot hold. The
// base is kept whole when the whole name fits in max_chars characters, and
// else cut so that it fits (without the "_", "-" or "." the cut leaves at
// its end, which would read as a suffix); shortened says so. The name is
// empty when no free name is found.
struct TriangleFileName {
    std::string name;
    bool shortened = false;
};
TriangleFileName free_triangle_file_name(std::string_view model_name, std::size_t max_chars);

}  // namespace molvex
