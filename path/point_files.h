// Path files (three numbers per point) and mesh files (nine numbers per
// triangle): plain DOS text files of numbers, read by one rule. Numbers are
// read one at a time, any white space separates them, only complete groups
// count, and reading stops at the first text that is no number.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "numbers/number_stream.h"
#include "path/triangle_list.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "platform/files/writing.h"
#include "scene/geometry.h"

namespace molvex {

// The reading rule on a stream of numbers: its points, three numbers each,
// or its triangles, nine each. The size of the whole text, when known, only
// helps to reserve room for the triangles.
std::vector<Point3> read_points(NumberStream& numbers);
TriangleList read_triangles(NumberStream& numbers, std::uint64_t text_bytes = 0);

// Gives up to room bytes of a text from the offset on, as pread does: the
// count, 0 at the end. Called from two threads at once.
using ReadAt = std::function<std::size_t(char* into, std::size_t room, std::uint64_t offset)>;
// Reads bytes from the offset into into, as many as there are: fewer only
// where the text ends. The count.
std::size_t read_at_most(const ReadAt& read_at, char* into, std::size_t bytes, std::uint64_t offset);
// The first blank at or after the offset within the given bytes, where
// a text may be cut without parting a number; none where the text ends
// first or holds none there.
std::optional<std::uint64_t> first_blank(const ReadAt& read_at, std::uint64_t offset, std::size_t within);
// The text from one offset to another (or to its end) as a stream fill.
inline constexpr std::uint64_t to_the_end = ~std::uint64_t{0};
NumberStream::Fill fill_between(const ReadAt& read_at, std::uint64_t from, std::uint64_t to);
// The triangles of the text that read_at gives from begin on, exactly as
// read_triangles finds them (the same triangles, bit for bit, the same
// count), read in two parts at once on two threads: a large mesh file is
// read in about half the time. The text is cut at its first blank at or
// after cut, where no number can be parted; when the 64 KiB from cut hold
// none, it is read in one part. end is the size of the text as far as it is
// known; the second part reads on to the real end, as one part would. The
// second part's numbers wait apart, as floats, until the first part's
// triangles are made: at most held_apart of them, the rest of the second
// part is then read on the caller's thread.
inline constexpr std::size_t max_numbers_held_apart = std::size_t{1} << 24;  // 64 MB
TriangleList read_triangles_in_two_parts(const ReadAt& read_at, std::uint64_t begin, std::uint64_t end,
                                         std::uint64_t cut, std::size_t held_apart = max_numbers_held_apart);

// The points of a path file; nullopt-like: opened is false when the file
// cannot be opened.
struct PathFile {
    bool opened = false;
    std::vector<Point3> points;
};
// The readers take a name from a record: found whatever its case and its
// separators, and opened only where the scene may read it
// (open_record_file). Only an ordinary file opens; it is read in blocks, so
// its size costs no memory beyond the points it holds.
PathFile read_path_file(std::string_view name, OutsideReads reads);

struct MeshFile {
    bool opened = false;
    // In file order; shared corners held once (see TriangleList).
    TriangleList triangles;
};
// Parsed mesh files by absolute path, owned by whoever owns the session's
// state and passed to every reader and writer of mesh files. A parsed mesh
// is kept while the file is unchanged (the same file, size and modification
// time), so repeated redraws read it once; the writers drop the entry of the
// file they write.
class MeshCache {
public:
    // Drops the parsed mesh of the file at path (a name as find_record_file gives it).
    void forget(const std::string& path);
    // Keeps the mesh that a writer has just written to the file at path,
    // as the file reads back, under the status the file had once written:
    // the next reader finds it while the file keeps that status, without
    // reading the file.
    void keep(const std::string& path, const struct stat& written, std::shared_ptr<const MeshFile> mesh);

private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified_s = 0, modified_ns = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const MeshFile> mesh;
    };
    friend std::shared_ptr<const MeshFile> read_mesh_file(MeshCache& meshes, std::string_view name,
                                                          OutsideReads reads);
    std::mutex lock_;
    std::unordered_map<std::string, Entry> entries_;
};

// Whether the file a name gives (found as find_record_file finds it, an
// ordinary file) holds a triangle by the reading rule: nine numbers before
// anything that is no number. Only its first numbers are read.
bool holds_a_triangle(std::string_view name);

// Reads a mesh file, through the cache; not opened where the scene may not
// read it.
std::shared_ptr<const MeshFile> read_mesh_file(MeshCache& meshes, std::string_view name, OutsideReads reads);

// Writers: "%g" of the single-precision values, CRLF line ends, through the
// system's one file writer, the name found as the readers find it; a name
// from a record is written only where WritePlace::below_current_folder
// allows. A failure, naming the file, when it was not written (see
// write_files). The mesh writer keeps what it wrote in the cache, as the
// file reads back, so that the mesh is drawn at once, without its file
// being read.
// Path generators: "%g  %g  %g" per point, no line end after the last point.
Outcome write_path_file(MeshCache& meshes, std::string_view name, const std::vector<Point3>& points,
                        WritePlace place = WritePlace::anywhere);
// Path save: every point followed by a line end.
Outcome write_path_file_terminated(MeshCache& meshes, std::string_view name, const std::vector<Point3>& points,
                                   WritePlace place = WritePlace::anywhere);
// Mesh files: the nine numbers of each triangle, one blank between them.
// (A list of triangles written out in braces names its type: a span would
// take it as something else.)
Outcome write_mesh_file(MeshCache& meshes, std::string_view name, std::span<const Triangle> triangles,
                        WritePlace place = WritePlace::anywhere);
Outcome write_mesh_file(MeshCache& meshes, std::string_view name, const std::vector<Triangle>& triangles,
                        WritePlace place = WritePlace::anywhere);

}  // namespace molvex
