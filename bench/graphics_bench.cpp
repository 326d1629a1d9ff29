// Baseline figures for the drawing layer: short and long clipped lines, a
// full-screen bar, a line of stroked text, and the record of changed
// rectangles at its dearest.
#include <benchmark/benchmark.h>

#include <vector>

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

namespace {

// The record of changed rectangles at its dearest: small changes scattered
// over the screen, so that the list fills and pairs are joined at almost
// every addition, taken as a present would every 64 changes. A repaint's
// lines mostly fall inside a rectangle already there and cost a compare.
void BM_ChangedRegionScatteredChanges(benchmark::State& state) {
    std::vector<molvex::ScreenRect> rects;
    for (int i = 0; i < 1024; ++i) {
        const int x = (i * 397) % 636, y = (i * 211) % 476;
        rects.push_back({x, y, x + 3, y + 3});
    }
    molvex::ChangedRegion region;
    size_t i = 0;
    for (auto _ : state) {
        region.add(rects[i++ & 1023]);
        if ((i & 63) == 0) region.clear();
    }
    benchmark::DoNotOptimize(region.size());
}
BENCHMARK(BM_ChangedRegionScatteredChanges);

}  // namespace
