// Benchmarks of files from someone else that are far larger than they need
// to be: the time a user waits for what such a file costs.
//   - a Texture press whose TEXTURES.DEF is a 2 GiB file of zeros (a hole,
//     taking no room), read up to the most a definition file is read.
//   - a redraw of 100 records naming missing mesh files in a folder of
//     200,000 files, each name looked up whatever its case.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/session.h"
#include "material/definition_names.h"
#include "platform/files.h"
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
    for (auto _ : state) redraw_scene(session.app.io, session.app.view, session.app.scene);
    state.counters["folder_reads_per_redraw"] =
        static_cast<double>(folder_name_reads() - reads) / static_cast<double>(state.iterations());
    std::filesystem::current_path(before);
}
BENCHMARK(BM_RedrawOf100MissingMeshesInAFolderOf200000Files)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvex
