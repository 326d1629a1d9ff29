// Peak memory of a headless session that names a large mesh file in a RAW
// record and draws it: the program run as a user runs it, its peak resident
// memory (VmHWM) read from the kernel when it ends. Three files: a million
// unrelated triangles of text, whose triangles the session must hold (36
// bytes each), a gigabyte of empty space with no number in it, which it
// need not hold at all, and a million triangles of a surface, whose shared
// corners it holds once. Reported as counters: the peak, the file's size
// and the triangles' own size, in megabytes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "path/point_files.h"
#include "platform/files.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;

constexpr double megabyte = 1024.0 * 1024.0;

// Runs the program headless on the script in the folder; its peak resident
// memory in kilobytes, or -1 when it did not end with code 0.
long peak_kb_of_session(const fs::path& folder, const std::string& script) {
    const std::string program = (fs::path(program_folder()) / "molvex").string();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// What a mesh file holds: a million unrelated triangles, a gigabyte of
// empty space, or a million triangles of a surface whose inner corners are
// shared by six triangles each, as a sweep writes them.
enum class MeshText { random_triangles, no_numbers, surface };

std::size_t write_mesh_text(const fs::path& mesh, MeshText kind) {
    std::FILE* file = std::fopen(mesh.c_str(), "wb");
    std::size_t triangles = 0;
    if (kind == MeshText::random_triangles) {
        // Coordinates like those of a modelled object, as the writers leave them.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-50, 50);
        for (triangles = 0; triangles < 1'000'000; ++triangles)
            for (int n = 0; n < 9; ++n) std::fprintf(file, n < 8 ? "%g " : "%g\r\n", double(coordinate(random)));
    } else if (kind == MeshText::surface) {
        // 1000 × 500 quads, two triangles each, row by row.
        auto corner = [](int i, int j, float* out) {
            out[0] = -2.0f + 4.0f * static_cast<float>(i) / 1000.0f;
            out[2] = -2.0f + 4.0f * static_cast<float>(j) / 500.0f;
            out[1] = 0.3f * std::sin(3 * out[0]) * std::cos(2 * out[2]);
        };
        const int quad[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (int j = 0; j < 500; ++j) {
            for (int i = 0; i < 1000; ++i) {
                for (int k = 0; k < 6; ++k) {
                    float p[3];
                    corner(i + quad[k][0], j + quad[k][1], p);
                    std::fprintf(file, k % 3 < 2 ? "%g %g %g " : "%g %g %g\r\n", double(p[0]), double(p[1]),
                                 double(p[2]));
                }
                triangles += 2;
            }
        }
    }
    std::fclose(file);
    if (kind == MeshText::no_numbers) fs::resize_file(mesh, std::uintmax_t{1} << 30);
    return triangles;
}

void peak_memory_of_drawing(benchmark::State& state, MeshText kind) {
    const fs::path folder = fs::temp_directory_path() / ("molvex-memory-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path mesh = folder / "big.raw";
    const std::size_t triangles = write_mesh_text(mesh, kind);
    const std::string script = (folder / "draw.txt").string();
    std::FILE* text = std::fopen(script.c_str(), "wb");
    std::fputs("menu 2 10\nanswer big.raw\nmenu 7 1\n", text);
    std::fclose(text);

    long peak_kb = 0;
    for (auto _ : state) peak_kb = peak_kb_of_session(folder, script);
    if (peak_kb < 0) state.SkipWithError("the session failed");
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(mesh)) / megabyte;
    state.counters["triangles_MB"] = static_cast<double>(triangles * sizeof(Triangle)) / megabyte;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void BM_PeakMemoryOfAHeadlessSessionDrawingAMesh(benchmark::State& state) {
    peak_memory_of_drawing(state, state.range(0) == 0 ? MeshText::random_triangles : MeshText::no_numbers);
}
BENCHMARK(BM_PeakMemoryOfAHeadlessSessionDrawingAMesh)
    ->ArgName("gigabyte_of_no_numbers")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same session on a surface: shared corners are held once.
void BM_PeakMemoryOfAHeadlessSessionDrawingASurfaceMesh(benchmark::State& state) {
    peak_memory_of_drawing(state, MeshText::surface);
}
BENCHMARK(BM_PeakMemoryOfAHeadlessSessionDrawingASurfaceMesh)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace molvex
