// Importing a binary STL of a million triangles (a surface of 1000 × 500
// quads, as a scanned or printed part has them) through the Open Asset
// Import Library, against reading the same file with a plain loop, both in
// the same run: the ratio is import time over loop time. Then the whole of
// RAW's import, the triangle file's text included, against the plain loop
// followed by the same mesh writer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/stl_surface.h"
#include "path/model_import.h"
#include "path/point_files.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

// The plain loop: the count, then each record's corners, in blocks.
std::vector<Triangle> read_stl_plainly(const std::string& path) {
    std::vector<Triangle> triangles;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return triangles;
    std::uint32_t count = 0;
    if (std::fseek(file, 80, SEEK_SET) == 0 && std::fread(&count, 4, 1, file) == 1) {
        triangles.reserve(count);
        constexpr std::size_t block = 4096;
        std::vector<char> bytes(50 * block);
        while (triangles.size() < count) {
            const std::size_t got = std::fread(bytes.data(), 50, block, file);
            if (got == 0) break;
            for (std::size_t n = 0; n < got; ++n) {
                float f[9];
                std::memcpy(f, bytes.data() + 50 * n + 12, sizeof f);
                triangles.push_back({{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}});
            }
        }
    }
    std::fclose(file);
    return triangles;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportBinaryStlMillionTriangles(benchmark::State& state) {
    testing::TempDir folder;
    const std::string stl = folder.file("surface.stl");
    bench::write_surface_stl(stl);
    double import_ms = 0, plain_ms = 0;
    std::size_t imported = 0, plain = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const auto model = import_model(stl);
        import_ms = ms_since(start);
        imported = model ? model->triangles.size() : 0;

        start = std::chrono::steady_clock::now();
        const std::vector<Triangle> triangles = read_stl_plainly(stl);
        plain_ms = ms_since(start);
        plain = triangles.size();
    }
    if (imported != plain || imported != 2u * bench::quads_across * bench::quads_down)
        state.SkipWithError("the readings differ");
    state.counters["ms_import"] = import_ms;
    state.counters["ms_plain_loop"] = plain_ms;
    state.counters["x_import_over_plain_loop"] = import_ms / plain_ms;
}
BENCHMARK(BM_ImportBinaryStlMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The triangle file written too, on both sides through the one mesh writer.
void BM_ImportBinaryStlMillionTrianglesAndWrite(benchmark::State& state) {
    testing::TempDir folder;
    const std::string stl = folder.file("surface.stl");
    bench::write_surface_stl(stl);
    MeshCache meshes;
    double import_ms = 0, plain_ms = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const auto model = import_model(stl);
        if (!model) return state.SkipWithError("the model could not be imported");
        if (!write_mesh_file(meshes, folder.file("imported.RAW"), model->triangles))
            return state.SkipWithError("the imported triangle file could not be written");
        import_ms = ms_since(start);

        start = std::chrono::steady_clock::now();
        if (!write_mesh_file(meshes, folder.file("plain.RAW"), read_stl_plainly(stl)))
            return state.SkipWithError("the plain triangle file could not be written");
        plain_ms = ms_since(start);
    }
    state.counters["ms_import_and_write"] = import_ms;
    state.counters["ms_plain_loop_and_write"] = plain_ms;
    state.counters["x_import_over_plain_loop"] = import_ms / plain_ms;
}
BENCHMARK(BM_ImportBinaryStlMillionTrianglesAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace molvex
