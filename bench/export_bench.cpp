// Export of a mesh of a million triangles, every figure and ratio taken
// inside one benchmark so that none depends on what ran before it or on a
// filter: the POV-Ray writer with the mesh read from its file against a
// plain stdio loop that reads the same mesh file with fscanf and writes the
// same triangle lines with fprintf (the like-for-like headline), beside the
// same loop on the standard library's from_chars and to_chars and the writer
// with the mesh already read. The writer's time includes making its file
// safe on disk (fsync and rename), which the loops do not do. A last
// benchmark times the three number formatters alone on the mesh's numbers.
// The Polyray writer is measured the same way, against the stdio loop that
// writes its longer polygon text. The POV-Ray export with its camera include
// is measured against the export alone.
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
#include "export/pov_camera.h"
#include "export/pov_scene.h"
#include "export/text_writer.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

namespace fs = std::filesystem;

constexpr int mesh_triangles = 1'000'000;

// The mesh file and the outputs live in one folder made on first use and
// removed when the program ends.
struct BenchFiles {
    testing::TempDir folder;
    const fs::path& dir = folder.path();
    std::string mesh = folder.file("big.raw");
    std::string output = folder.file("BIG.OUT");

    BenchFiles() {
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

using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point start) {
    return std::chrono::duration<double>(steady::now() - start).count();
}

enum class Raytracer { pov, polyray };

// The reference: nine "%f" per triangle in, the triangle's text out, as the
// writer of the given raytracer puts it.
double stdio_mesh_loop(const std::string& out_name, Raytracer raytracer = Raytracer::pov) {
    const auto start = steady::now();
    std::FILE* in = std::fopen(files().mesh.c_str(), "r");
    std::FILE* out = std::fopen(out_name.c_str(), "w");
    float v[9];
    while (std::fscanf(in, "%f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                       &v[8]) == 9) {
        if (raytracer == Raytracer::pov) {
            std::fprintf(out, "    triangle{<%g %g %g> <%g %g %g> <%g %g %g>}\r\n", v[0], v[1], v[2], v[3], v[4],
                         v[5], v[6], v[7], v[8]);
        } else {
            std::fprintf(out,
                         "    polygon 3,\r\n      <%g, %g, %g>,\r\n      <%g, %g, %g>,\r\n      <%g, %g, %g>\r\n",
                         v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        }
    }
    std::fclose(in);
    std::fclose(out);
    return seconds_since(start);
}

// The standard library's loop: the file read whole, nine from_chars per
// triangle in, the triangle line made with to_chars (general format, six
// digits: the "%g" of printf) into a buffer written in large blocks.
double to_chars_mesh_loop(const std::string& out_name) {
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
    return seconds_since(start);
}

// The whole export as the command does it.
double export_mesh(const SceneList& scene) {
    const auto start = steady::now();
    benchmark::DoNotOptimize(write_pov_file(files().output, scene, "BIG.OUT", CalendarDate{1, 1, 2026}));
    return seconds_since(start);
}

// The Polyray export as the command does it.
double export_polyray_mesh(const SceneList& scene) {
    const auto start = steady::now();
    benchmark::DoNotOptimize(
        write_polyray_file((files().dir / "BIG.PI").string(), scene, "BIG.PI", CalendarDate{1, 1, 2026}));
    return seconds_since(start);
}

// The headline, like for like: the export with the mesh read from its file,
// against the stdio reference reading and writing the same file, both timed
// in the same iteration. The benchmark's own time is that export. Beside
// it, in the same iteration: the from_chars/to_chars loop, and the export
// with the parsed mesh already kept from the read just before (as when the
// scene has just been drawn), labelled "already_read". Each repetition is
// one iteration of all four; the table shows the medians.
void BM_export_mesh_from_file(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const std::string stdio_out = (files().dir / "STDIO.OUT").string();
    const std::string to_chars_out = (files().dir / "TOCHARS.OUT").string();
    // Static: each repetition goes on from the last time set, or a later
    // one would find the mesh of an earlier one still current.
    static long stamp = 1'600'000'000;
    double stdio = 0, to_chars = 0, read_afresh = 0, already_read = 0;
    for (auto _ : state) {
        stdio += stdio_mesh_loop(stdio_out);
        to_chars += to_chars_mesh_loop(to_chars_out);
        // A new modification time: no parsed copy of the mesh is used.
        const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ::utimensat(AT_FDCWD, files().mesh.c_str(), times, 0);
        ++stamp;
        const double afresh = export_mesh(scene);
        read_afresh += afresh;
        already_read += export_mesh(scene);
        state.SetIterationTime(afresh);
    }
    const double n = double(state.iterations());
    state.counters["ms_stdio"] = stdio / n * 1e3;
    state.counters["ms_to_chars"] = to_chars / n * 1e3;
    state.counters["ms_already_read"] = already_read / n * 1e3;
    state.counters["x_stdio"] = stdio / read_afresh;
    state.counters["x_to_chars"] = to_chars / read_afresh;
    state.counters["x_stdio_already_read"] = stdio / already_read;
}
BENCHMARK(BM_export_mesh_from_file)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the camera include adds to File/Export: the export with its camera
// (which measures the scene's reach from the same mesh, already read by
// the export) against the export alone, both with the mesh already read,
// in the same iteration; beside them the camera's reckoning alone.
void BM_export_with_camera(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const ViewState view;
    const std::string with_camera = (files().dir / "CAMERA.OUT").string();
    double alone = 0, both = 0, camera = 0;
    export_mesh(scene);  // the mesh read once, as after drawing the scene
    for (auto _ : state) {
        alone += export_mesh(scene);
        const auto camera_start = steady::now();
        benchmark::DoNotOptimize(view_camera(view, scene));
        camera += seconds_since(camera_start);
        const auto start = steady::now();
        benchmark::DoNotOptimize(write_pov_export(with_camera, scene, view, "CAMERA.OUT", CalendarDate{1, 1, 2026}));
        const double took = seconds_since(start);
        both += took;
        state.SetIterationTime(took);
    }
    state.counters["ms_export_alone"] = alone / double(state.iterations()) * 1e3;
    state.counters["ms_camera_alone"] = camera / double(state.iterations()) * 1e3;
    state.counters["x_export_alone"] = both / alone;
}
BENCHMARK(BM_export_with_camera)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The Polyray export the same way: with the mesh read from its file against
// the stdio loop writing the same polygons, both in the same iteration, and
// beside it the export with the mesh already read.
void BM_polyray_export_mesh_from_file(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const std::string stdio_out = (files().dir / "STDIO.PI").string();
    static long stamp = 1'700'000'000;
    double stdio = 0, read_afresh = 0, already_read = 0;
    for (auto _ : state) {
        stdio += stdio_mesh_loop(stdio_out, Raytracer::polyray);
        const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ::utimensat(AT_FDCWD, files().mesh.c_str(), times, 0);
        ++stamp;
        const double afresh = export_polyray_mesh(scene);
        read_afresh += afresh;
        already_read += export_polyray_mesh(scene);
        state.SetIterationTime(afresh);
    }
    const double n = double(state.iterations());
    state.counters["ms_stdio"] = stdio / n * 1e3;
    state.counters["ms_already_read"] = already_read / n * 1e3;
    state.counters["x_stdio"] = stdio / read_afresh;
    state.counters["x_stdio_already_read"] = stdio / already_read;
}
BENCHMARK(BM_polyray_export_mesh_from_file)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The three formatters on the mesh's nine million numbers, each timed in the
// same iteration (three repetitions, the medians shown): printf's "%g"
// (snprintf), to_chars in the general format with six digits, and the exporter's format_number_g. The counters give each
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
BENCHMARK(BM_number_formatters)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace molvex
