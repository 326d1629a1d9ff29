// Baseline figures for the drawing layer: short and long clipped lines, a
// full-screen bar and a line of stroked text.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"

namespace {

using molvex::Graphics;

void BM_ShortLine(benchmark::State& state) {
    Graphics g;
    g.setviewport(2, 17, 478, 478, 1);
    int i = 0;
    for (auto _ : state) {
        g.line(100 + (i & 7), 100, 120, 112 + (i & 3));
        ++i;
    }
    benchmark::DoNotOptimize(g.data());
}
BENCHMARK(BM_ShortLine);

// A segment whose ends lie a billion pixels outside the viewport: the cost
// must be that of its visible part.
void BM_LongClippedLine(benchmark::State& state) {
    Graphics g;
    g.setviewport(2, 17, 478, 478, 1);
    for (auto _ : state) g.line(-1000000000, -999999800, 1000000000, 1000000200);
    benchmark::DoNotOptimize(g.data());
}
BENCHMARK(BM_LongClippedLine);

void BM_FullScreenBar(benchmark::State& state) {
    Graphics g;
    g.setfillstyle(molvex::solid_fill, molvex::light_grey);
    for (auto _ : state) g.bar(0, 0, 639, 479);
    benchmark::DoNotOptimize(g.data());
}
BENCHMARK(BM_FullScreenBar);

void BM_TextLine(benchmark::State& state) {
    Graphics g;
    g.settextstyle(molvex::small_font, molvex::horiz_dir, 4);
    for (auto _ : state) g.outtextxy(4, 100, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1 Jade texture name");
    benchmark::DoNotOptimize(g.data());
}
BENCHMARK(BM_TextLine);

}  // namespace
