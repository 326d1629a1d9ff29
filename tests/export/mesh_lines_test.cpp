// Tests of the mesh lines of an export: made by two threads in pieces, a
// large mesh gives the very text that one thread gives, triangle by
// triangle in order, with the triangles that are not finite left out
// wherever they fall, at the edges of pieces and rounds included.
#include "export/mesh_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "export/export_shared.h"

namespace molvex {
namespace {

// A line that names each corner: a shuffled or lost triangle shows.
constexpr std::size_t line_chars = 3 * vertex_chars + 8;
char* test_line(char* p, const Triangle& t) {
    p = put_vertex(p, t.v1, ",");
    p = put_text(p, ";");
    p = put_vertex(p, t.v2, ",");
    p = put_text(p, ";");
    p = put_vertex(p, t.v3, ",");
    return put_text(p, "\r\n");
}

TriangleList numbered_triangles(std::size_t count, const std::set<std::size_t>& not_finite) {
    TriangleListBuilder builder;
    for (std::size_t i = 0; i < count; ++i) {
        const float n = static_cast<float>(i);
        Triangle t{{n, n + 0.5f, -n}, {n + 1, 2 * n, 3}, {-n - 1, n / 4, 7}};
        if (not_finite.count(i) != 0) t.v2.y = i % 2 == 0 ? std::numeric_limits<float>::infinity() : std::nanf("");
        builder.add(t);
    }
    return builder.finish();
}

std::string written(const TriangleList& triangles) {
    std::FILE* file = std::tmpfile();
    {
        TextWriter w(file);
        write_triangle_texts(w, triangles, test_line, line_chars);
    }
    std::string text;
    std::rewind(file);
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
    std::fclose(file);
    return text;
}

std::string one_by_one(const TriangleList& triangles) {
    std::string text;
    char line[line_chars];
    for (const Triangle& t : triangles)
        if (triangle_is_finite(t)) text.append(line, test_line(line, t));
    return text;
}

TEST(MeshLines, LargeMeshesGiveTheTextOfOneThreadInOrder) {
    // Pieces hold 1,024 triangles and rounds 8 pieces; two threads work
    // from 65,536 triangles on.
    const struct {
        std::size_t triangles;
        std::set<std::size_t> not_finite;
    } cases[] = {
        {1000, {0, 999}},
        {65'536, {0, 1023, 1024, 8191, 8192, 65'535}},
        {65'537, {65'536}},
        {3 * 8192 * 4 + 1500, {16'383, 16'384, 98'303, 3 * 8192 * 4 + 1499}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.triangles);
        const TriangleList triangles = numbered_triangles(c.triangles, c.not_finite);
        const std::string text = written(triangles);
        const std::string expected = one_by_one(triangles);
        // Megabytes of text: only where they part is shown.
        const auto parted = std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
        EXPECT_TRUE(text == expected) << "the texts part at byte " << parted.first - text.begin() << " of "
                                      << text.size() << " and " << expected.size();
        std::size_t lines = 0;
        for (const char ch : text) lines += ch == '\n';
        EXPECT_EQ(lines, c.triangles - c.not_finite.size());
    }
}

}  // namespace
}  // namespace molvex
