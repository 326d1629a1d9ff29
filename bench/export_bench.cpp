// Export of a large mesh: the POV-Ray writer against a plain stdio loop that
// reads the same mesh file with fscanf and writes the same triangle lines
// with fprintf. Each benchmark reports its time per iteration; the writer's
// benchmarks also report their speed-up over the stdio loop of the same run
// ("x_stdio", which needs the stdio loop to run first; it is registered
// first). The writer's time includes making its file safe on disk (fsync and
// rename), which the stdio loop does not do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "export/pov_scene.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;

constexpr int mesh_triangles = 1'000'000;

// The mesh file and the outputs live in one folder made on first use and
// removed when the program ends.
struct BenchFiles {
    fs::path dir;
    std::string mesh;
    std::string output;
    double stdio_seconds = 0;  // per iteration, from the stdio loop

    BenchFiles() {
        dir = fs::temp_directory_path() / ("molvex-export-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        mesh = (dir / "big.raw").string();
        output = (dir / "BIG.OUT").string();
        // Coordinates like those of a modelled object: a few digits before
        // and after the point, as the mesh writers leave them.
        std::FILE* file = std::fopen(mesh.c_str(), "wb");
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-50, 50);
        for (int t = 0; t < mesh_triangles; ++t) {
            for (int n = 0; n < 9; ++n) {
                std::fprintf(file, n < 8 ? "%g " : "%g\r\n", double(coordinate(random)));
            }
        }
        std::fclose(file);
    }
    ~BenchFiles() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

BenchFiles& files() {
    static BenchFiles the_files;
    return the_files;
}

SceneList mesh_scene() {
    SceneList scene;
    scene.count = 1;
    scene.records[1] = "RAW " + files().mesh + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    scene.textures[1] = "Jade";
    return scene;
}

void count_triangles(benchmark::State& state) {
    state.counters["triangles_per_s"] =
        benchmark::Counter(double(mesh_triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The writer's speed-up over the stdio loop, when that has run.
void report(benchmark::State& state, double seconds_per_iteration) {
    count_triangles(state);
    if (files().stdio_seconds > 0) state.counters["x_stdio"] = files().stdio_seconds / seconds_per_iteration;
}

using steady = std::chrono::steady_clock;

// The reference: nine "%f" per triangle in, the triangle line out.
void BM_stdio_mesh_loop(benchmark::State& state) {
    const std::string out_name = (files().dir / "STDIO.OUT").string();
    double total = 0;
    for (auto _ : state) {
        const auto start = steady::now();
        std::FILE* in = std::fopen(files().mesh.c_str(), "r");
        std::FILE* out = std::fopen(out_name.c_str(), "w");
        float v[9];
        while (std::fscanf(in, "%f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                           &v[6], &v[7], &v[8]) == 9) {
            std::fprintf(out, "    triangle{<%g %g %g> <%g %g %g> <%g %g %g>}\r\n", v[0], v[1], v[2], v[3],
                         v[4], v[5], v[6], v[7], v[8]);
        }
        std::fclose(in);
        std::fclose(out);
        total += std::chrono::duration<double>(steady::now() - start).count();
    }
    files().stdio_seconds = total / double(state.iterations());
    count_triangles(state);
}
BENCHMARK(BM_stdio_mesh_loop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole export as the command does it, with the mesh file read afresh
// each time: its modification time is moved so that no parsed copy is used.
void BM_export_mesh_read_afresh(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    double total = 0;
    // Static: each run of the benchmark goes on from the last time set, or a
    // later run would find the mesh of the earlier one still current.
    static long stamp = 1'600'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ::utimensat(AT_FDCWD, files().mesh.c_str(), times, 0);
        ++stamp;
        state.ResumeTiming();
        const auto start = steady::now();
        benchmark::DoNotOptimize(write_pov_file(files().output, scene, "BIG.OUT", CalendarDate{1, 1, 2026}));
        total += std::chrono::duration<double>(steady::now() - start).count();
    }
    report(state, total / double(state.iterations()));
}
BENCHMARK(BM_export_mesh_read_afresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the parsed mesh kept from an earlier read, as when the scene
// has just been drawn.
void BM_export_mesh_already_read(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    write_pov_file(files().output, scene, "BIG.OUT", CalendarDate{1, 1, 2026});
    double total = 0;
    for (auto _ : state) {
        const auto start = steady::now();
        benchmark::DoNotOptimize(write_pov_file(files().output, scene, "BIG.OUT", CalendarDate{1, 1, 2026}));
        total += std::chrono::duration<double>(steady::now() - start).count();
    }
    report(state, total / double(state.iterations()));
}
BENCHMARK(BM_export_mesh_already_read)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace molvex
