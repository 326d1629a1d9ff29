// Benchmarks of the largest sweep the system makes: 51 entered points turned
// through 360 degrees in 360 steps, 36,000 triangles. Timed apart and
// together: writing the mesh file, and the redraw that follows it (which
// reads the new file afresh). Both together should stay well under a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "commands/path/path_commands.h"
#include "path/point_files.h"
#include "platform/script.h"
#include "tests/support/temp_dir.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {
namespace {

constexpr int profile_points = max_entered_points;
constexpr int sweep_steps = 360;

// A program state on scripted devices in the YX view, with a vase outline of
// 51 entered points, working in a folder of its own that is the current one
// while it lives.
struct SweepSession {
    SweepSession() : devices(std::vector<ScriptEvent>{}), app(devices) {
        folder.enter();
        (void)devices.open(app.io.gfx);  // scripted devices always open
        mouse_cursor(app.io, 1);
        reset_view_for_new(app.view, app.io);
        app.view.view_code = ViewCode::yx;
        set_view_angles(app.view, 0, 0, 0);
        append_record(app.scene, "SWP VASE.SWP 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
        enter_profile();
    }
    void enter_profile() {
        for (int i = 0; i < profile_points; ++i) {
            const float t = static_cast<float>(i) / (profile_points - 1);
            app.view.entered_points[static_cast<std::size_t>(i)] = {0.3f + 0.2f * std::sin(6 * t), 2 * t - 1, 0};
        }
        app.view.entered_count = profile_points;
    }
    // False when the mesh could not be written.
    bool write() {
        enter_profile();
        return write_sweep_mesh(app, "VASE.SWP", static_cast<float>(deg_to_rad(360.0f / sweep_steps)), sweep_steps)
            .ok();
    }
    void redraw() { redraw_scene(app.io, app.view, app.scene, app.meshes); }

    testing::TempDir folder;
    ScriptDevices devices;
    App app;
};

void BM_Sweep51PointsWrite(benchmark::State& state) {
    SweepSession session;
    for (auto _ : state)
        if (!session.write()) return state.SkipWithError("VASE.SWP could not be written");
    state.counters["triangles"] =
        static_cast<double>(read_mesh_file(session.app.meshes, "VASE.SWP", OutsideReads::refused)->triangles.size());
}
BENCHMARK(BM_Sweep51PointsWrite)->Unit(benchmark::kMillisecond);

// The redraw right after a write: the mesh file is new, so it is read and
// parsed, then drawn.
void BM_Sweep51PointsRedrawAfterWrite(benchmark::State& state) {
    SweepSession session;
    for (auto _ : state) {
        state.PauseTiming();
        if (!session.write()) return state.SkipWithError("VASE.SWP could not be written");
        state.ResumeTiming();
        session.redraw();
        benchmark::DoNotOptimize(session.app.io.gfx.data());
    }
}
BENCHMARK(BM_Sweep51PointsRedrawAfterWrite)->Unit(benchmark::kMillisecond);

void BM_Sweep51PointsWriteAndRedraw(benchmark::State& state) {
    SweepSession session;
    for (auto _ : state) {
        if (!session.write()) return state.SkipWithError("VASE.SWP could not be written");
        session.redraw();
        benchmark::DoNotOptimize(session.app.io.gfx.data());
    }
}
BENCHMARK(BM_Sweep51PointsWriteAndRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvex
