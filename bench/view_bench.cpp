// Benchmarks of the full repaint of the drawing area (clear, then redraw of
// every record through the isometric view): a scene of 100 mixed primitives,
// and a scene holding one mesh file of 100,000 or of a million triangles:
// a surface whose corners are shared, and a million small triangles of the
// same size on screen whose corners are not (as STL files hold them).
// A repaint should fit in one frame of a 60 Hz display (16 ms), and the
// million triangles in three (50 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/session.h"
#include "path/point_files.h"
#include "tests/support/temp_dir.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {
namespace {

// A session whose isometric view shows the world from -3 to 3 each way.
struct RepaintSession : bench::BenchSession {
    RepaintSession() {
        // A window six units wide is always taken.
        [[maybe_unused]] const bool taken = set_world_window(app.view, {-3, -3, 3, 3});
    }
};

void repaint(RepaintSession& session) {
    clear_drawing_area(session.app.io, session.app.view);
    redraw_scene(session.app.io, session.app.view, session.app.scene, session.app.meshes);
}

void BM_RepaintHundredPrimitives(benchmark::State& state) {
    RepaintSession session;
    session.app.view.grid_flag = 1;
    const std::vector<std::string> kinds = {
        "SPH 0.5 0.0 0.0 0.0 %a %b %c 1 1 1",     "CYL 0.3 1 30 0.0 0.0 %a %b %c 1 1 1",
        "CON 0.3 1 0.0 0.0 45 %a %b %c 1 1 1",    "ELI 0.5 0.3 0.2 10 20 30 %a %b %c 1 1 1",
        "TOR 0.5 0.1 0.0 0.0 0.0 %a %b %c 1 1 1", "BOX 15 15 0.0 %a %b %c 0.3 0.3 0.3",
        "PLN Y 0.0 0.0 0.0 %a %b %c 1 1 1",       "HFL hills.tga 0.0 0.0 0.0 %a %b %c 1 1 1",
        "LTS 0.0 0.0 0.0 %a %b %c 1 1 1",         "UNION",
    };
    for (int i = 1; i <= max_objects; ++i) {
        std::string record = kinds[static_cast<size_t>(i) % kinds.size()];
        const std::string offsets[3] = {std::to_string((i % 7) * 0.4 - 1.2), std::to_string((i % 5) * 0.4 - 0.8),
                                        std::to_string((i % 3) * 0.5 - 0.5)};
        const char* marks[3] = {"%a", "%b", "%c"};
        for (int k = 0; k < 3; ++k) {
            if (auto at = record.find(marks[k]); at != std::string::npos) record.replace(at, 2, offsets[k]);
        }
        if (!append_record(session.app.scene, record)) {
            state.SkipWithError("a record does not fit");
            return;
        }
    }
    for (auto _ : state) {
        repaint(session);
        benchmark::DoNotOptimize(session.app.io.gfx.data());
    }
}
BENCHMARK(BM_RepaintHundredPrimitives)->Unit(benchmark::kMillisecond);

// A rolling surface over −2..2 of across × deep quads, two triangles each:
// every inner vertex is shared by six triangles, as in a sweep or a modelled
// object.
std::vector<Triangle> surface_triangles(int across, int deep) {
    auto vertex = [&](int i, int j) {
        const float x = -2.0f + 4.0f * static_cast<float>(i) / static_cast<float>(across);
        const float z = -2.0f + 4.0f * static_cast<float>(j) / static_cast<float>(deep);
        return Point3{x, 0.3f * std::sin(3 * x) * std::cos(2 * z), z};
    };
    std::vector<Triangle> triangles;
    triangles.reserve(2 * static_cast<std::size_t>(across) * static_cast<std::size_t>(deep));
    for (int j = 0; j < deep; ++j) {
        for (int i = 0; i < across; ++i) {
            triangles.push_back({vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)});
            triangles.push_back({vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
        }
    }
    return triangles;
}

// 250 × 200 quads make 100,000 triangles; 1000 × 500 a million.
std::vector<Triangle> surface_of(std::int64_t triangles) {
    return triangles >= 1'000'000 ? surface_triangles(1000, 500) : surface_triangles(250, 200);
}

// The repaint of a scene holding one mesh file: the surface's triangles are
// mapped to pixels that are mostly a pixel or two apart, so the figure is
// that of the per-vertex and per-edge work rather than of long lines.
void BM_RepaintTriangleMesh(benchmark::State& state) {
    // Records hold short file names, so the mesh is made in a folder of its
    // own that becomes the current one while the benchmark runs.
    testing::TempDir folder;
    folder.enter();
    RepaintSession session;
    if (!write_mesh_file(session.app.meshes, "surface.raw", surface_of(state.range(0))) ||
        !append_record(session.app.scene, "RAW SURFACE.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1")) {
        state.SkipWithError("cannot make the mesh scene");
    } else {
        // The first repaint reads and parses the file; the timed ones find it cached.
        repaint(session);
        for (auto _ : state) {
            repaint(session);
            benchmark::DoNotOptimize(session.app.io.gfx.data());
        }
        state.counters["triangles"] = static_cast<double>(
            read_mesh_file(session.app.meshes, "surface.raw", OutsideReads::refused)->triangles.size());
    }
}
BENCHMARK(BM_RepaintTriangleMesh)->ArgName("triangles")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same surface's million triangles, each shrunk a tenth towards its
// centre: the same pixels to draw, but no two triangles have a corner in
// common, so the cache keeps three corners a triangle and the repaint
// places and maps every one of them.
std::vector<Triangle> unshared_triangles() {
    std::vector<Triangle> triangles = surface_triangles(1000, 500);
    auto towards = [](Point3 p, Point3 centre) {
        return Point3{p.x + 0.1f * (centre.x - p.x), p.y + 0.1f * (centre.y - p.y), p.z + 0.1f * (centre.z - p.z)};
    };
    for (Triangle& t : triangles) {
        const Point3 centre{(t.v1.x + t.v2.x + t.v3.x) / 3, (t.v1.y + t.v2.y + t.v3.y) / 3,
                            (t.v1.z + t.v2.z + t.v3.z) / 3};
        t = {towards(t.v1, centre), towards(t.v2, centre), towards(t.v3, centre)};
    }
    return triangles;
}

void BM_RepaintUnsharedTriangleMesh(benchmark::State& state) {
    testing::TempDir folder;
    folder.enter();
    RepaintSession session;
    if (!write_mesh_file(session.app.meshes, "soup.raw", unshared_triangles()) ||
        !append_record(session.app.scene, "RAW SOUP.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1")) {
        state.SkipWithError("cannot make the mesh scene");
        return;
    }
    const auto mesh = read_mesh_file(session.app.meshes, "soup.raw", OutsideReads::refused);
    if (!mesh->triangles.corner_indices().empty()) {
        state.SkipWithError("the mesh's corners are shared");
        return;
    }
    repaint(session);
    for (auto _ : state) {
        repaint(session);
        benchmark::DoNotOptimize(session.app.io.gfx.data());
    }
    state.counters["triangles"] = static_cast<double>(mesh->triangles.size());
}
BENCHMARK(BM_RepaintUnsharedTriangleMesh)->Unit(benchmark::kMillisecond);

// Reading the same mesh file with an empty cache: what the first repaint after
// a change of the file costs.
void BM_ParseHundredThousandTriangleMesh(benchmark::State& state) {
    const testing::TempDir folder;
    const std::string file = folder.file("surface.raw");
    MeshCache meshes;
    if (!write_mesh_file(meshes, file, surface_of(100'000))) {
        state.SkipWithError("cannot write the mesh file");
        return;
    }
    for (auto _ : state) {
        // A new modification time makes the cached mesh stale, so each read parses the text.
        state.PauseTiming();
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(read_mesh_file(meshes, file, OutsideReads::allowed)->triangles.size());
    }
}
BENCHMARK(BM_ParseHundredThousandTriangleMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvex
