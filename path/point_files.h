// Path files (three numbers per point) and mesh files (nine numbers per
// triangle): plain DOS text files of numbers, read by one rule. Numbers are
// read one at a time, any white space separates them, only complete groups
// count, and reading stops at the first text that is no number.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "scene/geometry.h"

namespace molvex {

struct Triangle {
    Point3 v1, v2, v3;
};

// The points of a path file; nullopt-like: opened is false when the file
// cannot be opened.
struct PathFile {
    bool opened = false;
    std::vector<Point3> points;
};
PathFile read_path_file(std::string_view name);

struct MeshFile {
    bool opened = false;
    std::vector<Triangle> triangles;
};
// Reads a mesh file. The parsed mesh is kept while the file is unchanged
// (same size and modification time), so repeated redraws read it once.
std::shared_ptr<const MeshFile> read_mesh_file(std::string_view name);

// Writers: "%g" of the single-precision values, CRLF line ends, through the
// system's one file writer (write_whole_file), the name found whatever its
// case.
// Path generators: "%g  %g  %g" per point, no line end after the last point.
bool write_path_file(std::string_view name, const std::vector<Point3>& points);
// Path save: every point followed by a line end.
bool write_path_file_terminated(std::string_view name, const std::vector<Point3>& points);
bool write_mesh_file(std::string_view name, const std::vector<Triangle>& triangles);

}  // namespace molvex
