// Benchmarks of files from someone else that are far larger than they need
// to be: the time a user waits for what such a file costs.
//   - a Texture press whose TEXTURES.DEF is a 2 GiB file of zeros (a hole,
//     taking no room), read up to the most a definition file is read.
//   - a redraw of 100 records naming missing mesh files in a folder of
//     200,000 files, each name looked up whatever its case.
//   - a redraw of 100 records naming one mesh of 500,000 triangles, against
//     the redraw of one such record in the same run: the ratio should be
//     about the number of records, the mesh read once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/session.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "scene/definition_names.h"
#include "scene/records.h"
#include "tests/support/temp_dir.h"
#include "view/wireframes.h"

namespace molvex {
namespace {

void BM_TexturePressWithA2GiBDefinitionFile(benchmark::State& state) {
    testing::TempDir folder;
    const std::string name = folder.write("TEXTURES.DEF", "Jade\r\nRuby\r\n");
    if (::truncate(name.c_str(), 2L << 30) != 0) {
        state.SkipWithError("no sparse file here");
        return;
    }
    std::size_t names = 0;
    for (auto _ : state) {
        const std::unique_ptr<std::FILE, FileCloser> file(open_file_for_reading(name));
        names = read_definition_names(file.get()).size();
    }
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_TexturePressWithA2GiBDefinitionFile)->Unit(benchmark::kMillisecond);

// The folder of 200,000 files, made once and left to settle, so that what is
// read of it may be kept.
const testing::TempDir& crowded_folder() {
    static const testing::TempDir folder;
    static const bool made = [] {
        for (int i = 0; i < 200000; ++i) {
            const std::string name = folder.file("F" + std::to_string(i) + ".RAW");
            if (std::FILE* file = std::fopen(name.c_str(), "w")) std::fclose(file);
        }
        ::sleep(folder_settle_seconds + 1);
        return true;
    }();
    (void)made;
    return folder;
}

void BM_RedrawOf100MissingMeshesInAFolderOf200000Files(benchmark::State& state) {
    const testing::TempDir& folder = crowded_folder();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    bench::BenchSession session;
    for (int i = 0; i < 100; ++i)
        append_record(session.app.scene, "RAW MISSING" + std::to_string(i) + ".RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    const std::size_t reads = folder_name_reads();
    for (auto _ : state) redraw_scene(session.app.io, session.app.view, session.app.scene, session.app.meshes);
    state.counters["folder_reads_per_redraw"] =
        static_cast<double>(folder_name_reads() - reads) / static_cast<double>(state.iterations());
    std::filesystem::current_path(before);
}
BENCHMARK(BM_RedrawOf100MissingMeshesInAFolderOf200000Files)->Unit(benchmark::kMillisecond);

// A mesh of rows of small triangles, as a fine surface gives.
void write_large_mesh(const std::string& name, int triangles) {
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file == nullptr) return;
    for (int i = 0; i < triangles; ++i) {
        const float x = static_cast<float>(i / 2 % 1000) * 0.002f - 1, y = static_cast<float>(i / 2000) * 0.002f - 1;
        if (i % 2 == 0) std::fprintf(file, "%g %g 0 %g %g 0 %g %g 0\n", x, y, x + 0.002f, y, x, y + 0.002f);
        else std::fprintf(file, "%g %g 0 %g %g 0 %g %g 0\n", x + 0.002f, y, x + 0.002f, y + 0.002f, x, y + 0.002f);
    }
    std::fclose(file);
}

void BM_RedrawOf100RecordsNamingOneLargeMesh(benchmark::State& state) {
    testing::TempDir folder;
    folder.enter();
    write_large_mesh("LARGE.RAW", 500000);
    bench::BenchSession one, hundred;
    append_record(one.app.scene, "RAW LARGE.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    for (int i = 0; i < 100; ++i) append_record(hundred.app.scene, "RAW LARGE.RAW 10.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    // The first drawing reads the mesh; both sides below find it read.
    redraw_scene(one.app.io, one.app.view, one.app.scene, one.app.meshes);
    double one_seconds = 0, hundred_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        redraw_scene(one.app.io, one.app.view, one.app.scene, one.app.meshes);
        const auto middle = std::chrono::steady_clock::now();
        redraw_scene(hundred.app.io, hundred.app.view, hundred.app.scene, hundred.app.meshes);
        const auto end = std::chrono::steady_clock::now();
        one_seconds += std::chrono::duration<double>(middle - start).count();
        hundred_seconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["hundred_over_one"] = hundred_seconds / one_seconds;
}
BENCHMARK(BM_RedrawOf100RecordsNamingOneLargeMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace molvex
