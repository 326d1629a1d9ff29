// The lines of a mesh in an export, the bulk of a large one: a mesh of a
// million triangles makes a hundred megabytes of text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/text_writer.h"
#include "numbers/number_stream.h"
#include "path/point_files.h"
#include "platform/files/reading.h"

namespace molvex {

// The text of one triangle: fixed pieces before, between and after its
// nine coordinates, each of at most 31 characters. A piece is kept in a
// block of fixed size, copied whole in a few moves: a large mesh's lines
// copy ten pieces for every triangle.
struct MeshLine {
    struct Piece {
        static constexpr std::size_t room = 32;
        // Made at compile time: a piece too long does not compile.
        consteval Piece(const char* text) : size(std::string_view(text).size()) {
            if (size >= room) throw "a piece of a mesh line is too long";
            for (std::size_t i = 0; i < size; ++i) bytes[i] = text[i];
        }
        constexpr std::string_view text() const { return {bytes, size}; }
        char bytes[room] = {};
        std::size_t size;
    };
    std::array<Piece, 10> pieces;
};

// A line for every nine numbers of a mesh file, read by the rule of mesh
// files, whose numbers are all finite; an incomplete last nine writes
// nothing. Each coordinate is the "%g" text of its float: where the file
// holds a number as that very text, as a mesh file written by "%g" does,
// the text is copied without the number being read or formatted.
void write_mesh_lines(TextWriter& w, NumberStream& numbers, const MeshLine& line);
// The same for the text from begin to its end (end is its size as known:
// the text is read on until there is no more), in parts of about
// part_bytes made by a helper thread and the caller's: the same lines.
inline constexpr std::size_t mesh_part_bytes = std::size_t{1} << 18;
void write_mesh_lines(TextWriter& w, const ReadAt& read_at, std::uint64_t begin, std::uint64_t end,
                      const MeshLine& line, std::size_t part_bytes = mesh_part_bytes);
// The same for an opened mesh file, read from where it stands: in parts
// for a file of a megabyte or more where there are two processors.
void write_mesh_lines(TextWriter& w, InputFile& file, const MeshLine& line);

// About how many bytes the lines of an opened mesh file take, from where it
// stands to its end, without reading it all: the lines of its first
// sample_bytes (cut after a blank, so that no number is parted), in the
// proportion of that sample to the whole file. Exact for a file no longer
// than the sample, and for one whose numbers end within it (text that is
// no number ends the lines). The file is read with read_at: where it stands
// stays.
inline constexpr std::size_t mesh_sample_bytes = std::size_t{1} << 16;
std::uint64_t estimated_mesh_lines_bytes(const InputFile& file, const MeshLine& line,
                                         std::size_t sample_bytes = mesh_sample_bytes);

}  // namespace molvex
