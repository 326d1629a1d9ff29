// Export of a large mesh: the POV-Ray and Polyray writers against a plain
// stdio loop that reads the same mesh file with fscanf and writes the POV-Ray
// triangle lines with fprintf, and against the same loop on the standard
// library's from_chars and to_chars. Each benchmark reports its time per
// iteration; the others also report their speed-up over the stdio loop of
// the same run ("x_stdio", which needs the stdio loop to run first; it is
// registered first). Polyray's polygons are the longer text, so its speed-up
// is taken over the same, shorter, loop. A writer's time includes making its
// file safe on disk (fsync and rename), which the loops do not do. A last
// benchmark times the three number formatters alone on the mesh's numbers,
// side by side in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "export/polyray_scene.h"
#include "export/pov_scene.h"
#include "export/text_writer.h"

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

// The standard library's loop: the file read whole, nine from_chars per
// triangle in, the triangle line made with to_chars (general format, six
// digits: the "%g" of printf) into a buffer written in large blocks.
void BM_to_chars_mesh_loop(benchmark::State& state) {
    const std::string out_name = (files().dir / "TOCHARS.OUT").string();
    double total = 0;
    for (auto _ : state) {
        const auto start = steady::now();
        std::FILE* in = std::fopen(files().mesh.c_str(), "rb");
        std::string text;
        char block[1 << 16];
        for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
        std::fclose(in);
        std::FILE* out = std::fopen(out_name.c_str(), "wb");
        std::vector<char> buffer(1 << 16);
        size_t used = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        for (;;) {
            float v[9];
            int read = 0;
            for (; read < 9; ++read) {
                while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
                const auto result = std::from_chars(p, end, v[read]);
                if (result.ec != std::errc{}) break;
                p = result.ptr;
            }
            if (read < 9) break;
            if (buffer.size() - used < 300) {
                std::fwrite(buffer.data(), 1, used, out);
                used = 0;
            }
            char* q = buffer.data() + used;
            auto put = [&](const char* s) { while (*s) *q++ = *s++; };
            put("    triangle{<");
            for (int k = 0; k < 9; ++k) {
                q = std::to_chars(q, q + 32, double(v[k]), std::chars_format::general, 6).ptr;
                put(k == 8 ? ">}\r\n" : (k % 3 == 2 ? "> <" : " "));
            }
            used = static_cast<size_t>(q - buffer.data());
        }
        std::fwrite(buffer.data(), 1, used, out);
        std::fclose(out);
        total += std::chrono::duration<double>(steady::now() - start).count();
    }
    report(state, total / double(state.iterations()));
}
BENCHMARK(BM_to_chars_mesh_loop)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The Polyray export of the same mesh, read afresh and already read.
void BM_polyray_export_mesh_read_afresh(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const std::string output = (files().dir / "BIG.PI").string();
    double total = 0;
    static long stamp = 1'500'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ::utimensat(AT_FDCWD, files().mesh.c_str(), times, 0);
        ++stamp;
        state.ResumeTiming();
        const auto start = steady::now();
        benchmark::DoNotOptimize(write_polyray_file(output, scene, "BIG.PI", CalendarDate{1, 1, 2026}));
        total += std::chrono::duration<double>(steady::now() - start).count();
    }
    report(state, total / double(state.iterations()));
}
BENCHMARK(BM_polyray_export_mesh_read_afresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_polyray_export_mesh_already_read(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const std::string output = (files().dir / "BIG.PI").string();
    write_polyray_file(output, scene, "BIG.PI", CalendarDate{1, 1, 2026});
    double total = 0;
    for (auto _ : state) {
        const auto start = steady::now();
        benchmark::DoNotOptimize(write_polyray_file(output, scene, "BIG.PI", CalendarDate{1, 1, 2026}));
        total += std::chrono::duration<double>(steady::now() - start).count();
    }
    report(state, total / double(state.iterations()));
}
BENCHMARK(BM_polyray_export_mesh_already_read)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three formatters on the mesh's nine million numbers, each timed in the
// same iteration: printf's "%g" (snprintf), to_chars in the general format
// with six digits, and the exporter's format_number_g. The counters give each
// one's nanoseconds per number and the exporter's speed-up over the other two.
void BM_number_formatters(benchmark::State& state) {
    std::vector<float> numbers;
    numbers.reserve(9 * size_t(mesh_triangles));
    {
        std::FILE* in = std::fopen(files().mesh.c_str(), "r");
        for (float v; std::fscanf(in, "%f", &v) == 1;) numbers.push_back(v);
        std::fclose(in);
    }
    double seconds[3] = {0, 0, 0};
    size_t characters[3] = {0, 0, 0};
    char text[64];
    for (auto _ : state) {
        for (int way = 0; way < 3; ++way) {
            const auto start = steady::now();
            size_t written = 0;
            for (float v : numbers) {
                if (way == 0) written += size_t(std::snprintf(text, sizeof text, "%g", double(v)));
                else if (way == 1)
                    written += size_t(
                        std::to_chars(text, text + sizeof text, double(v), std::chars_format::general, 6).ptr - text);
                else written += size_t(format_number_g(double(v), text) - text);
                benchmark::DoNotOptimize(text);
            }
            seconds[way] += std::chrono::duration<double>(steady::now() - start).count();
            characters[way] += written;
        }
    }
    const double count = double(numbers.size()) * double(state.iterations());
    state.counters["ns_snprintf"] = seconds[0] / count * 1e9;
    state.counters["ns_to_chars"] = seconds[1] / count * 1e9;
    state.counters["ns_ours"] = seconds[2] / count * 1e9;
    state.counters["x_snprintf"] = seconds[0] / seconds[2];
    state.counters["x_to_chars"] = seconds[1] / seconds[2];
    if (characters[0] != characters[2] || characters[1] != characters[2]) {
        state.SkipWithError("the formatters disagree");
    }
}
BENCHMARK(BM_number_formatters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace molvex
