// Fuzz target: the reading rule of path and mesh files. The same text read
// whole and read through a buffer in blocks of a few bytes (the first byte
// picks their size) must give the same numbers, the same points and the
// same triangles: no number may be cut or joined at a block's edge. The
// triangles, shared corners and all, give back the numbers bit for bit; and
// read in two parts cut at any place (the second byte picks it), they are
// the same triangles again. The mesh lines of an export, made from the
// text as it is read (in one thread, and in parts on two), are the lines
// of those triangles that are finite.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_shared.h"
#include "export/mesh_lines.h"
#include "numbers/number_stream.h"
#include "path/point_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using molvex::fuzz::require;
using molvex::fuzz::text_of;

// The text given a few bytes at a time, as a pipe might give it.
molvex::NumberStream::Fill in_pieces(std::string_view text, std::size_t piece) {
    return [text, piece, at = std::size_t{0}](char* into, std::size_t room) mutable {
        const std::size_t n = std::min({piece, room, text.size() - at});
        std::memcpy(into, text.data() + at, n);
        at += n;
        return n;
    };
}

std::vector<std::uint32_t> numbers_of(molvex::NumberStream&& numbers) {
    std::vector<std::uint32_t> bits;
    float value = 0;
    while (numbers.next(value)) {
        std::uint32_t b = 0;
        std::memcpy(&b, &value, sizeof b);
        bits.push_back(b);
    }
    return bits;
}

constexpr molvex::MeshLine line{{"<", ",", ";", "|", ",", ";", "|", ",", ";", ">\n"}};

// The mesh lines that write(TextWriter&) makes.
template <typename Write>
std::string lines_written(Write write) {
    return text_of([&](std::FILE* out) {
        molvex::TextWriter w(out);
        write(w);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 13;
    const std::size_t block = 1 + data[0] / 13;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<std::uint32_t> whole = numbers_of(molvex::NumberStream(text));
    require(whole == numbers_of(molvex::NumberStream(in_pieces(text, piece), block)), "numbers read in blocks");

    molvex::NumberStream points_whole(text), points_blocks(in_pieces(text, piece), block);
    const std::vector<molvex::Point3> points = molvex::read_points(points_whole);
    require(points.size() == whole.size() / 3, "three numbers to a point");
    require(molvex::read_points(points_blocks).size() == points.size(), "points read in blocks");

    molvex::NumberStream triangles_whole(text), triangles_blocks(in_pieces(text, piece), block);
    const molvex::TriangleList triangles = molvex::read_triangles(triangles_whole, text.size());
    require(triangles.size() == whole.size() / 9, "nine numbers to a triangle");
    // Corners held once where triangles share them still read back as the
    // very numbers of the text, in order.
    std::size_t at = 0;
    for (const molvex::Triangle& t : triangles) {
        for (const molvex::Point3& p : {t.v1, t.v2, t.v3}) {
            for (const float value : {p.x, p.y, p.z}) {
                std::uint32_t b = 0;
                std::memcpy(&b, &value, sizeof b);
                require(b == whole[at++], "triangles hold the numbers read");
            }
        }
    }
    require(molvex::read_triangles(triangles_blocks, size / 3).size() == triangles.size(),
            "triangles read in blocks");

    const std::uint64_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) * text.size() / 256;
    const molvex::ReadAt read_at = [text](char* into, std::size_t room, std::uint64_t offset) -> std::size_t {
        if (offset >= text.size()) return 0;
        const std::size_t n = std::min<std::size_t>(room, text.size() - offset);
        std::memcpy(into, text.data() + offset, n);
        return n;
    };
    const molvex::TriangleList parts = molvex::read_triangles_in_two_parts(read_at, 0, text.size(), cut);
    require(parts.size() == triangles.size(), "as many triangles read in two parts");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const molvex::Triangle part = parts[i], one = triangles[i];
        require(std::memcmp(&part, &one, sizeof part) == 0, "the same triangles read in two parts");
    }

    std::string expected;
    for (const molvex::Triangle& t : triangles) {
        if (!molvex::triangle_is_finite(t)) continue;
        const float n[9] = {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z};
        expected += line.pieces[0].text();
        for (std::size_t i = 0; i < 9; ++i) {
            char number[molvex::number_chars];
            expected.append(number, molvex::format_number_g(n[i], number));
            expected += line.pieces[i + 1].text();
        }
    }
    molvex::NumberStream lines_whole(text);
    require(
        lines_written([&](molvex::TextWriter& w) { molvex::write_mesh_lines(w, lines_whole, line); }) == expected,
        "the mesh lines are those of the finite triangles");
    const std::size_t part = 1 + static_cast<std::size_t>(piece * block) % 64;
    require(lines_written([&](molvex::TextWriter& w) {
                molvex::write_mesh_lines(w, read_at, 0, text.size(), line, part);
            }) == expected,
            "the mesh lines made in parts by two threads");
    return 0;
}
