// Benchmarks of files from someone else that are far larger than they need
// to be: the time a user waits for what such a file costs.
//   - a Texture press whose TEXTURES.DEF is a 2 GiB file of zeros (a hole,
//     taking no room), read up to the most a definition file is read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "material/definition_names.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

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

}  // namespace
}  // namespace molvex
