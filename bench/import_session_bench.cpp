// What a user waits for when importing a model of a million triangles: the
// whole headless session, from the program's start through the model read,
// its triangle file written and the mesh drawn, to the program's end, for a
// binary STL and for an ASCII STL of the same surface (bench/stl_surface.h).
// Beside it in the same run, interleaved with it, the machine's floor: a
// plain C program (bench/import_floor.c) that reads the same STL and writes
// the same triangles as "%g" text with a formatter written by hand, without
// the program's safe writer (no temporary file, no sync), no drawing and no
// child process. Each side runs a few times, in turn, first one then the
// other; the counters are the medians of the session and of the floor, the
// session's median over the floor's ("x_of_floor"), and the machine's load
// over the last minute as the runs end. The binary floor's file must be
// byte for byte the session's triangle file; the ASCII one must hold as
// many triangles (the library reads ASCII numbers its own way, which may
// round a last digit otherwise than the floor).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/stl_surface.h"
#include "platform/files/names.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;

// Runs a program in the folder, its output dropped; its time from fork to
// its end in milliseconds, or a negative time when it did not end with 0.
double run_ms(const fs::path& folder, const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t lines_of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

enum class StlForm { binary, ascii };

void session_against_floor(benchmark::State& state, StlForm form) {
    const testing::TempDir temporary;
    const fs::path& folder = temporary.path();
    const std::string model = temporary.file("part.stl");
    const std::size_t triangles =
        form == StlForm::binary ? bench::write_surface_stl(model) : bench::write_surface_ascii_stl(model);
    temporary.write("import.txt", "menu 2 10\nanswer part.stl\nclick 320 240\n");
    const fs::path programs(program_folder());
    const std::vector<std::string> session = {(programs / "molvex").string(), "--headless", "--script",
                                              "import.txt"};
    const std::vector<std::string> floor = {(programs / "molvex_import_floor").string(), "part.stl", "floor.raw"};

    std::vector<double> session_ms, floor_ms;
    bool failed = false;
    for (auto _ : state) {
        // The triangle file's name is free again for each session.
        fs::remove(folder / "part.RAW");
        const bool floor_first = session_ms.size() % 2 == 0;
        if (floor_first) floor_ms.push_back(run_ms(folder, floor));
        session_ms.push_back(run_ms(folder, session));
        if (!floor_first) floor_ms.push_back(run_ms(folder, floor));
        failed = failed || session_ms.back() < 0 || floor_ms.back() < 0;
    }
    if (failed || !fs::exists(folder / "part.RAW")) return state.SkipWithError("a run failed");
    const std::string written = testing::read_file((folder / "part.RAW").string());
    const std::string floor_text = testing::read_file((folder / "floor.raw").string());
    if (lines_of(written) != triangles || lines_of(floor_text) != triangles)
        return state.SkipWithError("the session or the floor wrote another count of triangles");
    if (form == StlForm::binary && written != floor_text)
        return state.SkipWithError("the floor wrote other text than the session");

    double load[1] = {0};
    ::getloadavg(load, 1);
    state.counters["ms_session"] = median(session_ms);
    state.counters["ms_floor"] = median(floor_ms);
    state.counters["x_of_floor"] = median(session_ms) / median(floor_ms);
    state.counters["load_1min"] = load[0];
}

void BM_HeadlessSessionImportingABinaryStlOfAMillionTriangles(benchmark::State& state) {
    session_against_floor(state, StlForm::binary);
}
BENCHMARK(BM_HeadlessSessionImportingABinaryStlOfAMillionTriangles)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HeadlessSessionImportingAnAsciiStlOfAMillionTriangles(benchmark::State& state) {
    session_against_floor(state, StlForm::ascii);
}
BENCHMARK(BM_HeadlessSessionImportingAnAsciiStlOfAMillionTriangles)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace molvex
