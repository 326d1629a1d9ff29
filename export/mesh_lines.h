// The lines of a mesh's triangles in an export, the bulk of a large one:
// a mesh of a million triangles makes a hundred megabytes of text.
#pragma once

#include <cstddef>

#include "export/text_writer.h"
#include "path/triangle_list.h"

namespace molvex {

// Writes the text of one triangle at p, which has room for the writer's
// longest; returns the end.
using TriangleText = char* (*)(char* p, const Triangle& triangle);

// Writes the text of every triangle whose coordinates are all finite, in
// order; each text takes at most max_chars. A large mesh is made into text
// by two threads in pieces, written in order by the caller's thread, so
// that writing one round of pieces overlaps making the next: the same text,
// in a little over half the time where there are two processors.
void write_triangle_texts(TextWriter& w, const TriangleList& triangles, TriangleText text, std::size_t max_chars);

}  // namespace molvex
