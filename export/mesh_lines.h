// The lines of a mesh in an export, the bulk of a large one: a mesh of a
// million triangles makes a hundred megabytes of text.
#pragma once

#include <array>
#include <string_view>

#include "export/text_writer.h"
#include "platform/files.h"
#include "platform/number_stream.h"

namespace molvex {

// The text of one triangle: fixed pieces before, between and after its
// nine coordinates.
struct MeshLine {
    std::array<std::string_view, 10> pieces;
};

// A line for every nine numbers of a mesh file, read by the rule of mesh
// files, whose numbers are all finite; an incomplete last nine writes
// nothing. Each coordinate is the "%g" text of its float: where the file
// holds a number as that very text, as a mesh file written by "%g" does,
// the text is copied without the number being read or formatted. With
// two threads, a helper reads the numbers and makes the lines while the
// caller writes them: the same text.
enum class LineThreads { one, two };
void write_mesh_lines(TextWriter& w, NumberStream& numbers, const MeshLine& line, LineThreads threads);
// The same for an opened mesh file, read from where it stands: two threads
// for a file of a megabyte or more where there are two processors.
void write_mesh_lines(TextWriter& w, InputFile& file, const MeshLine& line);

}  // namespace molvex
