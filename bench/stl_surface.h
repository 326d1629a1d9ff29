// A surface of 1000 × 500 quads, two triangles each, as a scanned or
// printed part has them, written as a binary STL (an 80-byte header, the
// count, and 50 bytes a triangle: normal, three corners, attribute bytes)
// or as an ASCII STL. Shared by the import benchmarks of time and of
// memory.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace molvex::bench {

constexpr int quads_across = 1000, quads_down = 500;

// Calls take(corners) for each triangle of the surface in order, its
// three corners as nine floats.
template <typename Take>
void for_each_surface_triangle(Take take) {
    auto corner = [](int i, int j, float* out) {
        out[0] = -2.0f + 4.0f * static_cast<float>(i) / quads_across;
        out[1] = -2.0f + 4.0f * static_cast<float>(j) / quads_down;
        out[2] = 0.3f * std::sin(3 * out[0]) * std::cos(2 * out[1]);
    };
    const int quad[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int j = 0; j < quads_down; ++j) {
        for (int i = 0; i < quads_across; ++i) {
            for (int t = 0; t < 2; ++t) {
                float corners[9];
                for (int k = 0; k < 3; ++k) corner(i + quad[3 * t + k][0], j + quad[3 * t + k][1], corners + 3 * k);
                take(corners);
            }
        }
    }
}

// Returns the count of triangles written.
inline std::uint32_t write_surface_stl(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    char header[80] = "surface";
    std::fwrite(header, 1, sizeof header, file);
    const std::uint32_t count = 2u * quads_across * quads_down;
    std::fwrite(&count, 4, 1, file);
    for_each_surface_triangle([&](const float* corners) {
        float record[12] = {};
        std::copy(corners, corners + 9, record + 3);
        std::fwrite(record, 4, 12, file);
        std::fwrite("\0\0", 1, 2, file);
    });
    std::fclose(file);
    return count;
}

// The same surface as an ASCII STL, as CAD tools write one: a facet with
// its normal, an outer loop of three vertices, each number in "%e" form.
inline std::uint32_t write_surface_ascii_stl(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("solid surface\n", file);
    for_each_surface_triangle([&](const float* c) {
        std::fputs("  facet normal 0.000000e+00 0.000000e+00 0.000000e+00\n    outer loop\n", file);
        for (int k = 0; k < 3; ++k)
            std::fprintf(file, "      vertex %e %e %e\n", double(c[3 * k]), double(c[3 * k + 1]),
                         double(c[3 * k + 2]));
        std::fputs("    endloop\n  endfacet\n", file);
    });
    std::fputs("endsolid surface\n", file);
    std::fclose(file);
    return 2u * quads_across * quads_down;
}

}  // namespace molvex::bench
