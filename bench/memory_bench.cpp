// Peak memory of a headless session that names a large mesh file in a RAW
// record and draws it: the program run as a user runs it, its peak resident
// memory (VmHWM) read from the kernel when it ends. Three files: a million
// unrelated triangles of text, whose triangles the session must hold (36
// bytes each), a gigabyte of blanks with no number in it, which the reader
// must go through to its end and need not hold at all, and a million
// triangles of a surface, whose shared corners it holds once. Reported as
// counters: the peak, the file's size and the triangles' own size, in
// megabytes, and the session's time from exec to exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bench/stl_surface.h"
#include "path/model_import.h"
#include "path/point_files.h"
#include "platform/files/names.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;

constexpr double megabyte = 1024.0 * 1024.0;

// The peak resident memory of a process, in kilobytes, from its status; -1
// when it cannot be read.
long peak_kb_of_process(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!file) return -1;
    long peak_kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "VmHWM:", 6) == 0) peak_kb = std::atol(line + 6);
    std::fclose(file);
    return peak_kb;
}

// Runs the program headless on the script in the folder; its peak resident
// memory in kilobytes, or -1 when it did not end with code 0 or could not be
// measured. The figure is read from the program's status as it exits (it is
// traced to stop there): the peak that wait4 reports would also count the
// pages of this process, large by then, that the fork copied before exec.
long peak_kb_of_session(const fs::path& folder, const std::string& script) {
    const std::string program = (fs::path(program_folder()) / "molvex").string();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), nullptr);
        ::_exit(127);
    }
    long peak_kb = -1;
    int status = 0;
    // The first stop is the exec; from there on the program stops once more,
    // as it exits, and passes on any signal it receives.
    if (::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
        int signal = 0;
        for (;;) {
            ::ptrace(PTRACE_CONT, child, nullptr, signal);
            if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) break;
            signal = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) peak_kb = peak_kb_of_process(child);
            else if (WSTOPSIG(status) != SIGTRAP) signal = WSTOPSIG(status);
        }
    } else if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak_kb : -1;
}

// What a mesh file holds: a million unrelated triangles, a gigabyte of
// blanks, or a million triangles of a surface whose inner corners are
// shared by six triangles each, as a sweep writes them.
enum class MeshText { random_triangles, blanks, surface };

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
    } else if (kind == MeshText::blanks) {
        // Spaces and line ends: white space the reader skips, block after
        // block, looking for a number that never comes.
        std::string block(1 << 20, ' ');
        for (std::size_t at = 78; at < block.size(); at += 80) block.replace(at, 2, "\r\n");
        for (int n = 0; n < 1024; ++n) std::fwrite(block.data(), 1, block.size(), file);
    }
    std::fclose(file);
    return triangles;
}

void peak_memory_of_drawing(benchmark::State& state, MeshText kind) {
    const testing::TempDir temporary;
    const fs::path& folder = temporary.path();
    const fs::path mesh = folder / "big.raw";
    const std::size_t triangles = write_mesh_text(mesh, kind);
    const std::string script = (folder / "draw.txt").string();
    std::FILE* text = std::fopen(script.c_str(), "wb");
    std::fputs("menu 2 10\nanswer big.raw\nmenu 7 1\n", text);
    std::fclose(text);

    long peak_kb = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak_kb = peak_kb_of_session(folder, script);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (peak_kb < 0) state.SkipWithError("the session failed");
    state.counters["ms_session"] = seconds * 1e3;
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(mesh)) / megabyte;
    state.counters["triangles_MB"] = static_cast<double>(triangles * sizeof(Triangle)) / megabyte;
}

void BM_PeakMemoryOfAHeadlessSessionDrawingAMesh(benchmark::State& state) {
    peak_memory_of_drawing(state, state.range(0) == 0 ? MeshText::random_triangles : MeshText::blanks);
}
BENCHMARK(BM_PeakMemoryOfAHeadlessSessionDrawingAMesh)
    ->ArgName("gigabyte_of_blanks")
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

// A session that answers RAW with a binary STL of a million triangles: the
// model read, its triangle file written and drawn. The triangles' own size
// is 36 bytes each, as the mesh writer takes them.
void BM_PeakMemoryOfAHeadlessSessionImportingAnStl(benchmark::State& state) {
    const testing::TempDir temporary;
    const fs::path& folder = temporary.path();
    const std::size_t triangles = bench::write_surface_stl((folder / "part.stl").string());
    const std::string script = (folder / "import.txt").string();
    std::FILE* text = std::fopen(script.c_str(), "wb");
    std::fputs("menu 2 10\nanswer part.stl\nclick 320 240\n", text);
    std::fclose(text);

    long peak_kb = 0;
    for (auto _ : state) {
        fs::remove(folder / "part.RAW");
        peak_kb = peak_kb_of_session(folder, script);
    }
    if (peak_kb < 0 || !fs::exists(folder / "part.RAW")) state.SkipWithError("the session failed");
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(folder / "part.stl")) / megabyte;
    state.counters["triangles_MB"] = static_cast<double>(triangles * sizeof(Triangle)) / megabyte;
}
BENCHMARK(BM_PeakMemoryOfAHeadlessSessionImportingAnStl)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The library reads a model in a child process of its own, which the
// session's peak above does not count: its peak, measured in a helper
// process whose only child it is, for a binary and an ASCII STL, beside
// the triangles' own size ("x_of_triangles": the peak over it).
void BM_PeakMemoryOfTheImportersChildOnAnStl(benchmark::State& state) {
    const testing::TempDir temporary;
    const std::string stl = (temporary.path() / "part.stl").string();
    const std::size_t triangles =
        state.range(0) == 0 ? bench::write_surface_stl(stl) : bench::write_surface_ascii_stl(stl);
    long peak_kb = -1;
    for (auto _ : state) {
        int ends[2];
        if (::pipe(ends) != 0) break;
        const pid_t helper = ::fork();
        if (helper == 0) {
            ::close(ends[0]);
            const auto model = import_model(stl);
            const bool imported = model && model->triangles.size() == triangles;
            struct rusage usage {};
            ::getrusage(RUSAGE_CHILDREN, &usage);
            const long kb = imported ? usage.ru_maxrss : -1;
            ::_exit(::write(ends[1], &kb, sizeof kb) == sizeof kb ? 0 : 1);
        }
        ::close(ends[1]);
        if (helper > 0 && ::read(ends[0], &peak_kb, sizeof peak_kb) != sizeof peak_kb) peak_kb = -1;
        ::close(ends[0]);
        if (helper > 0) ::waitpid(helper, nullptr, 0);
    }
    if (peak_kb < 0) state.SkipWithError("the import failed");
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.counters["triangles_MB"] = static_cast<double>(triangles * sizeof(Triangle)) / megabyte;
    state.counters["x_of_triangles"] =
        static_cast<double>(peak_kb) * 1024.0 / static_cast<double>(triangles * sizeof(Triangle));
}
BENCHMARK(BM_PeakMemoryOfTheImportersChildOnAnStl)
    ->ArgName("ascii")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace molvex
