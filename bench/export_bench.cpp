// Export of a mesh of a million triangles, every figure and ratio taken
// inside one benchmark so that none depends on what ran before it or on a
// filter. The headline puts side by side, in the same iteration: File/Export
// as a user runs it (the menu click, the raytracer box and its close, the
// answer to the prompt, the scene and its camera include written, in a
// headless session whose mesh is already drawn), and one repaint of the
// drawing area in that session, which the box's close costs; the POV-Ray
// writer alone, which reads the mesh file as it writes (an export holds no
// parsed copy of a mesh: it takes the numbers' text from the file); a plain
// stdio loop that reads the same mesh file with fscanf and writes the same
// triangle lines with fprintf, and the same loop on the standard library's
// from_chars and to_chars; and the machine's floor, a plain read of the
// mesh's bytes and a plain write of the export's bytes. The writer's time
// includes making its file safe on disk (fsync and rename), which the loops
// and the floor do not do; the floor's own fsync is shown beside it. A last
// benchmark times the three number formatters alone on the mesh's numbers.
// The Polyray writer is measured the same way, against the stdio loop that
// writes its longer polygon text; so is the POV-Ray writer on a mesh file
// whose numbers are not the "%g" text of their floats (six places after the
// point, trailing zeros and all, as other programs write them), each of
// which it reads and formats. The POV-Ray export with its camera include is
// measured against the export alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/main_screen.h"
#include "export/polyray_scene.h"
#include "export/pov_camera.h"
#include "export/pov_scene.h"
#include "export/text_writer.h"
#include "numbers/format_g.h"
#include "platform/script.h"
#include "shell/main_loop.h"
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
    std::string six_places_mesh = folder.file("places.raw");
    std::string output = folder.file("BIG.OUT");

    BenchFiles() {
        // Coordinates like those of a modelled object: a few digits before
        // and after the point, as the mesh writers leave them ("%g"); the
        // same coordinates with six places after the point.
        std::FILE* file = std::fopen(mesh.c_str(), "wb");
        std::FILE* places = std::fopen(six_places_mesh.c_str(), "wb");
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-50, 50);
        for (int t = 0; t < mesh_triangles; ++t) {
            for (int n = 0; n < 9; ++n) {
                const double value = double(coordinate(random));
                std::fprintf(file, n < 8 ? "%g " : "%g\r\n", value);
                std::fprintf(places, n < 8 ? "%.6f " : "%.6f\r\n", value);
            }
        }
        std::fclose(file);
        std::fclose(places);
    }
};

BenchFiles& files() {
    static BenchFiles the_files;
    return the_files;
}

SceneList mesh_scene(const std::string& mesh = files().mesh) {
    SceneList scene;
    scene.count = 1;
    scene.records[1] = "RAW " + mesh + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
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
double stdio_mesh_loop(const std::string& out_name, Raytracer raytracer = Raytracer::pov,
                       const std::string& mesh = files().mesh) {
    const auto start = steady::now();
    std::FILE* in = std::fopen(mesh.c_str(), "r");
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
        auto put = [&](const char* s) {
            while (*s) *q++ = *s++;
        };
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

// The machine's floor for the export: the mesh file's bytes read with plain
// read calls (from the page cache, as the export finds them), and the
// export's own bytes written with plain write calls to a new file, without
// fsync. The fsync of that file is timed apart.
struct Floor {
    double read = 0, write = 0, sync = 0;
};

Floor machine_floor(const std::string& export_name, const std::string& out_name) {
    std::vector<char> block(1 << 20);
    // The export's bytes, held in memory before the clock starts.
    std::string exported;
    {
        const int in = ::open(export_name.c_str(), O_RDONLY);
        for (ssize_t got; (got = ::read(in, block.data(), block.size())) > 0;)
            exported.append(block.data(), static_cast<size_t>(got));
        ::close(in);
    }
    Floor floor;
    auto start = steady::now();
    const int in = ::open(files().mesh.c_str(), O_RDONLY);
    size_t total = 0;
    for (ssize_t got; (got = ::read(in, block.data(), block.size())) > 0;) total += static_cast<size_t>(got);
    ::close(in);
    benchmark::DoNotOptimize(total);
    floor.read = seconds_since(start);

    start = steady::now();
    const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < exported.size();) {
        const ssize_t put = ::write(out, exported.data() + done, std::min(block.size(), exported.size() - done));
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    floor.write = seconds_since(start);
    start = steady::now();
    ::fsync(out);
    ::close(out);
    floor.sync = seconds_since(start);
    return floor;
}

// File/Export as a user runs it, from the click on the menu item to the
// written scene and camera include: a headless session on the mesh scene,
// its main screen painted (so the mesh is drawn and held, as after the
// user looked at it), then the main loop playing the click on File/Export,
// the click on Pov in the raytracer box and the answer to the prompt. Only
// the main loop is timed; one repaint of the drawing area is timed apart.
struct Command {
    double whole = 0, one_repaint = 0;
};

Command file_export_command(const SceneList& scene) {
    const fs::path before = fs::current_path();
    fs::current_path(files().dir);
    auto events = parse_script("menu 0 6\nclick 207 207\nanswer CMD.OUT\n", main_screen_middles());
    if (!events) {
        std::fprintf(stderr, "the export's script: line %d: %s\n", events.failure().line,
                     events.failure().message.c_str());
        std::abort();
    }
    ScriptDevices devices(std::move(*events));
    App app(devices);
    Command took;
    try {
        start_up(app);
        app.scene = scene;
        repaint_main_screen(app);
        auto start = steady::now();
        redraw_drawing_area(app);
        took.one_repaint = seconds_since(start);
        start = steady::now();
        try {
            for (;;) main_loop_pass(app);
        } catch (const ProgramExit&) {
            took.whole = seconds_since(start);
        }
    } catch (const ProgramExit&) {
    }
    fs::current_path(before);
    return took;
}

// The headline, like for like, every figure in the same iteration. The
// benchmark's own time is the writer, which reads the mesh file as it
// writes. Beside it: File/Export as the user runs it
// ("ms_file_export_command"); the stdio and the from_chars/to_chars loops;
// and the floor. The "x_" figures are ratios: "speedup" ones a loop's time
// over ours, "of_floor" ones our time over the floor's (the smaller the
// better). Each repetition is one iteration; the table shows the medians.
void BM_ExportMillionTriangleMeshReadAfresh(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const std::string stdio_out = (files().dir / "STDIO.OUT").string();
    const std::string to_chars_out = (files().dir / "TOCHARS.OUT").string();
    const std::string floor_out = (files().dir / "FLOOR.OUT").string();
    double stdio = 0, to_chars = 0, writer = 0, command = 0, repaint = 0;
    Floor floor;
    for (auto _ : state) {
        stdio += stdio_mesh_loop(stdio_out);
        to_chars += to_chars_mesh_loop(to_chars_out);
        const double once_written = export_mesh(scene);
        writer += once_written;
        const Command run = file_export_command(scene);
        command += run.whole;
        repaint += run.one_repaint;
        const Floor once = machine_floor(files().output, floor_out);
        floor.read += once.read;
        floor.write += once.write;
        floor.sync += once.sync;
        state.SetIterationTime(once_written);
    }
    if (command == 0) state.SkipWithError("the File/Export session did not run");
    const double n = double(state.iterations());
    const double floor_total = floor.read + floor.write;
    state.counters["ms_stdio_loop"] = stdio / n * 1e3;
    state.counters["ms_to_chars_loop"] = to_chars / n * 1e3;
    state.counters["ms_file_export_command"] = command / n * 1e3;
    state.counters["ms_one_repaint_of_the_drawn_mesh"] = repaint / n * 1e3;
    // What the command costs beyond the writer: the box and its close's
    // redraw, the prompt and the camera include; about one repaint when the
    // close redraws once and finds the mesh already drawn.
    state.counters["ms_file_export_command_beyond_the_writer"] = (command - writer) / n * 1e3;
    state.counters["ms_floor_plain_read"] = floor.read / n * 1e3;
    state.counters["ms_floor_plain_write"] = floor.write / n * 1e3;
    state.counters["ms_floor_read_and_write"] = floor_total / n * 1e3;
    state.counters["ms_floor_fsync_apart"] = floor.sync / n * 1e3;
    state.counters["x_speedup_vs_stdio_writer_read_afresh"] = stdio / writer;
    state.counters["x_speedup_vs_stdio_file_export_command"] = stdio / command;
    state.counters["x_speedup_vs_to_chars_writer_read_afresh"] = to_chars / writer;
    state.counters["x_of_floor_writer_read_afresh"] = writer / floor_total;
    state.counters["x_of_floor_file_export_command"] = command / floor_total;
}
BENCHMARK(BM_ExportMillionTriangleMeshReadAfresh)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the camera include adds to File/Export: the export with its camera
// (which measures the scene's reach from the mesh the session holds, read
// when the scene was drawn) against the export alone, in the same
// iteration; beside them the camera's reckoning alone.
void BM_ExportMillionTriangleMeshWithItsCameraInclude(benchmark::State& state) {
    const SceneList scene = mesh_scene();
    const ViewState view;
    MeshCache meshes;
    const std::string with_camera = (files().dir / "CAMERA.OUT").string();
    double alone = 0, both = 0, camera = 0;
    view_camera(view, scene, meshes);  // the mesh read once, as after drawing the scene
    for (auto _ : state) {
        alone += export_mesh(scene);
        const auto camera_start = steady::now();
        benchmark::DoNotOptimize(view_camera(view, scene, meshes));
        camera += seconds_since(camera_start);
        const auto start = steady::now();
        benchmark::DoNotOptimize(
            write_pov_export(with_camera, scene, meshes, view, "CAMERA.OUT", CalendarDate{1, 1, 2026}));
        const double took = seconds_since(start);
        both += took;
        state.SetIterationTime(took);
    }
    state.counters["ms_export_alone"] = alone / double(state.iterations()) * 1e3;
    state.counters["ms_camera_alone"] = camera / double(state.iterations()) * 1e3;
    state.counters["x_export_alone"] = both / alone;
}
BENCHMARK(BM_ExportMillionTriangleMeshWithItsCameraInclude)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A writer against the stdio loop that reads the same mesh file and writes
// the same lines, both in the same iteration; the writer's time is the
// benchmark's own.
void writer_against_stdio(benchmark::State& state, Raytracer raytracer, const std::string& mesh,
                          const std::string& stdio_name) {
    const SceneList scene = mesh_scene(mesh);
    const std::string stdio_out = (files().dir / stdio_name).string();
    double stdio = 0, writer = 0;
    for (auto _ : state) {
        stdio += stdio_mesh_loop(stdio_out, raytracer, mesh);
        const double once = raytracer == Raytracer::pov ? export_mesh(scene) : export_polyray_mesh(scene);
        writer += once;
        state.SetIterationTime(once);
    }
    state.counters["ms_stdio"] = stdio / double(state.iterations()) * 1e3;
    state.counters["x_stdio"] = stdio / writer;
}

// The Polyray export the same way as the POV-Ray one, against the stdio
// loop writing the same polygons.
void BM_PolyrayExportMillionTriangleMeshReadAfresh(benchmark::State& state) {
    writer_against_stdio(state, Raytracer::polyray, files().mesh, "STDIO.PI");
}
BENCHMARK(BM_PolyrayExportMillionTriangleMeshReadAfresh)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The POV-Ray export of a mesh file whose numbers have six places after
// the point ("-12.345600"), none of them the "%g" text of its float: every
// number is read and formatted.
void BM_ExportMillionTriangleMeshOfSixPlaceDecimals(benchmark::State& state) {
    writer_against_stdio(state, Raytracer::pov, files().six_places_mesh, "STDIO6.OUT");
}
BENCHMARK(BM_ExportMillionTriangleMeshOfSixPlaceDecimals)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The three formatters on the mesh's nine million numbers, each timed in the
// same iteration (three repetitions, the medians shown): printf's "%g"
// (snprintf), to_chars in the general format with six digits, and the
// exporter's format_number_g. The counters give each one's nanoseconds per
// number and the exporter's speed-up over the other two. Before the clock
// starts, the text each formatter makes of every number is compared with
// printf's: a benchmark of formatters that disagree measures nothing.
void BM_FormatTheNineMillionNumbersOfAMesh(benchmark::State& state) {
    std::vector<float> numbers;
    numbers.reserve(9 * size_t(mesh_triangles));
    {
        std::FILE* in = std::fopen(files().mesh.c_str(), "r");
        for (float v; std::fscanf(in, "%f", &v) == 1;) numbers.push_back(v);
        std::fclose(in);
    }
    char text[64];
    for (float v : numbers) {
        char printed[64], ours[64];
        const int length = std::snprintf(printed, sizeof printed, "%g", double(v));
        const std::string_view expected(printed, size_t(length));
        const char* end = std::to_chars(text, text + sizeof text, double(v), std::chars_format::general, 6).ptr;
        const char* ours_end = format_number_g(v, ours);
        if (std::string_view(text, size_t(end - text)) != expected ||
            std::string_view(ours, size_t(ours_end - ours)) != expected) {
            state.SkipWithError(("the formatters disagree on " + std::string(expected)).c_str());
            return;
        }
    }
    double seconds[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int way = 0; way < 3; ++way) {
            const auto start = steady::now();
            size_t written = 0;
            for (float v : numbers) {
                if (way == 0) written += size_t(std::snprintf(text, sizeof text, "%g", double(v)));
                else if (way == 1)
                    written += size_t(
                        std::to_chars(text, text + sizeof text, double(v), std::chars_format::general, 6).ptr -
                        text);
                else written += size_t(format_number_g(v, text) - text);
                benchmark::DoNotOptimize(text);
            }
            seconds[way] += std::chrono::duration<double>(steady::now() - start).count();
            benchmark::DoNotOptimize(written);
        }
    }
    const double count = double(numbers.size()) * double(state.iterations());
    state.counters["ns_snprintf"] = seconds[0] / count * 1e9;
    state.counters["ns_to_chars"] = seconds[1] / count * 1e9;
    state.counters["ns_ours"] = seconds[2] / count * 1e9;
    state.counters["x_snprintf"] = seconds[0] / seconds[2];
    state.counters["x_to_chars"] = seconds[1] / seconds[2];
}
BENCHMARK(BM_FormatTheNineMillionNumbersOfAMesh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace molvex
