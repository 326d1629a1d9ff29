// Benchmarks of what undo and the recovery copy add to every command, on a
// full scene of 100 objects with long records and texture names: the
// snapshot taken around a command and the step it records, an undo with
// its repaint of the whole screen, and the recovery copy written safely
// (three files made, flushed, synced and renamed into place). Also the
// memory that a hundred steps of such a scene hold.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "app/history.h"
#include "bench/session.h"
#include "platform/child_process.h"
#include "scene/recovery_copy.h"

namespace molvex {
namespace {

// A session on a full scene of long records and long texture names.
struct FullSceneSession : bench::BenchSession {
    FullSceneSession() {
        for (int i = 1; i <= max_objects; ++i) {
            append_record(app.scene, "ELI 0.512345 0.312345 0.212345 10.5 20.5 30.5 " + std::to_string(i * 0.01) +
                                         " 1.234567 -2.345678 1.5 1.5 1.5");
            // 37 characters and more: within the 49 a texture name holds.
            [[maybe_unused]] const bool named =
                set_texture_name(app.scene, i, "Polished_Chrome_With_A_Long_Name_" + std::to_string(i));
        }
    }
};

// One command's overhead: the snapshot before it and the step recorded
// after it (the command itself moves the current object).
void BM_SnapshotAndRecordAroundACommand(benchmark::State& state) {
    FullSceneSession session;
    App& app = session.app;
    for (auto _ : state) {
        const SceneSnapshot before = take_snapshot(app);
        app.scene.current = static_cast<int16_t>(app.scene.current % max_objects + 1);
        record_change(app, before);
        benchmark::DoNotOptimize(app.history.undo_steps.size());
    }
}
BENCHMARK(BM_SnapshotAndRecordAroundACommand)->Unit(benchmark::kMicrosecond);

// An undo and a redo, each with its repaint of the whole screen.
void BM_UndoAndRedoWithRepaint(benchmark::State& state) {
    FullSceneSession session;
    App& app = session.app;
    const SceneSnapshot before = take_snapshot(app);
    app.scene.current = 1;
    record_change(app, before);
    for (auto _ : state) {
        if (!undo_change(app) || !redo_change(app)) {
            state.SkipWithError("no step to undo or redo");
            break;
        }
    }
}
BENCHMARK(BM_UndoAndRedoWithRepaint)->Unit(benchmark::kMillisecond);

// The recovery copy of the full scene rewritten, as after every change.
void BM_RecoveryCopyWritten(benchmark::State& state) {
    FullSceneSession session;
    const TemporaryFolder folder("molvex-bench-");
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    RecoveryCopy copy(folder.path(), "20250101-000000-1");
    const WorldRect limits = {-1, -1, 1, 1};
    for (auto _ : state) benchmark::DoNotOptimize(copy.write(session.app.scene, limits));
}
BENCHMARK(BM_RecoveryCopyWritten)->Unit(benchmark::kMillisecond);

// The heap that a full history holds: a hundred steps of the full scene.
void BM_HundredStepsOfAFullScene(benchmark::State& state) {
    for (auto _ : state) {
        FullSceneSession session;
        App& app = session.app;
        const std::size_t heap_before = mallinfo2().uordblks;
        for (std::size_t i = 0; i < max_undo_steps; ++i) {
            const SceneSnapshot before = take_snapshot(app);
            app.scene.current = static_cast<int16_t>(app.scene.current % max_objects + 1);
            record_change(app, before);
        }
        state.counters["history_kB"] = static_cast<double>(mallinfo2().uordblks - heap_before) / 1024.0;
    }
}
BENCHMARK(BM_HundredStepsOfAFullScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace molvex
