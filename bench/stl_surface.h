// A surface of 1000 × 500 quads, two triangles each, as a scanned or
// printed part has them, written as a binary STL: an 80-byte header, the
// count, and 50 bytes a triangle (normal, three corners, attribute bytes).
// Shared by the import benchmarks of time and of memory.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace molvex::bench {

constexpr int quads_across = 1000, quads_down = 500;

// Returns the count of triangles written.
inline std::uint32_t write_surface_stl(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    char header[80] = "surface";
    std::fwrite(header, 1, sizeof header, file);
    const std::uint32_t count = 2u * quads_across * quads_down;
    std::fwrite(&count, 4, 1, file);
    auto corner = [](int i, int j, float* out) {
        out[0] = -2.0f + 4.0f * static_cast<float>(i) / quads_across;
        out[1] = -2.0f + 4.0f * static_cast<float>(j) / quads_down;
        out[2] = 0.3f * std::sin(3 * out[0]) * std::cos(2 * out[1]);
    };
    const int quad[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int j = 0; j < quads_down; ++j) {
        for (int i = 0; i < quads_across; ++i) {
            for (int t = 0; t < 2; ++t) {
                float record[12] = {};
                for (int k = 0; k < 3; ++k)
                    corner(i + quad[3 * t + k][0], j + quad[3 * t + k][1], record + 3 + 3 * k);
                std::fwrite(record, 4, 12, file);
                std::fwrite("\0\0", 1, 2, file);
            }
        }
    }
    std::fclose(file);
    return count;
}

}  // namespace molvex::bench
