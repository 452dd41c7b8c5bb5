// f23 components through their node's evaluation function, block by block
// over rows of samples, against the same calls written inline over the same
// points, in the same run: " RGB foliage" (nine gradient noises a sample),
// " Lunar rocks" (the colour octave driver with its basis) and the " Looper"
// at Iterations 8 over " Fractal noise" (against F evaluated nine times).
//
// Target: much work per sample, so each ratio ≥ 0.9.
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/planar_colour/f23_components.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"

namespace {

constexpr double kPixelScale = 256.0;
constexpr double kUnit = 0.03137254901960784;

PlanarBenchWorld& fixture() {
    static PlanarBenchWorld f(kPixelScale);
    return f;
}

std::unique_ptr<gfunc> node_of(short type, short id) { return bench_node(fixture().world.get(), type, id); }
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }

void BM_FoliageNode(benchmark::State& s) {
    auto n = node_of(kF23, 41);
    fixture().time_node(s, n.get(), 3);
}
void BM_FoliageInline(benchmark::State& s) {
    auto n = node_of(kF23, 41);
    const double F = 4 * n->params[2], hues = n->params[1];
    const double q = (F - 0.5 * kPixelScale) / (0.75 * F);
    const double k = (q > 1.0 ? 0.0 : 1.0 - (q > 0.0 ? q : 0.0)) * n->params[0] / 128;
    const double A[2] = {20 + 100 * hues, 80 + 40 * hues}, B[3] = {90 + 120 * hues, 210 - 170 * hues, 25 - 25 * hues};
    const KVtables* t = tables();
    fixture().time_inline(s, 3, [&](double x, double y, double* o) {
        double rgb[3] = {0.0, 30.0, 10.0};
        double u = x, v = y;
        for (int i = 0; i < 9; ++i) {
            const double w = i / 9.0;
            const double L[3] = {A[0] + w * (B[0] - A[0]), A[1] + w * (B[1] - A[1]), 15 + w * (B[2] - 15)};
            const double m = std::fabs(fPerlinNoise2D(t, u * F, v * F));
            const double e = (m - 140 - 3 * i) * k + 0.18;
            const double a = e < 0 ? 0 : e > 1 ? 1 : e * e * (3 - 2 * e);
            for (int c = 0; c < 3; ++c) rgb[c] += a * (L[c] - rgb[c]);
            const double dv = v - 77.333;
            const double v2 = dv * 0.891007 + u * 0.45399;
            u = u * 0.891007 - dv * 0.45399 + 128.5;
            v = v2;
        }
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * kUnit;
    });
}

void BM_LunarNode(benchmark::State& s) {
    auto n = node_of(kF23, 38);
    fixture().time_node(s, n.get(), 3);
}
void BM_LunarInline(benchmark::State& s) {
    auto n = node_of(kF23, 38);
    const double A = n->params[0], shift = n->params[1], F = n->params[2] / 8;
    const KVtables* t = tables();
    fixture().time_inline(s, 3, [&](double x, double y, double* o) {
        const double m = fUnitPerlinNoise3D(t, 0.0, y * F * 0.5, x * F * 0.5);
        vec3 c{0.0, 0.0, 0.0};
        RGBMultifractal2Dparam_procptr(lane0(), rgblunarrock, x, y, shift, (m + 1) * 0.5, F, kPixelScale, 1.0, 0.5, &c);
        o[0] = c.x * A * kUnit;
        o[1] = c.y * A * kUnit;
        o[2] = c.z * A * kUnit;
    });
}

// F = " Fractal noise" on the rows, then the Looper (or F eight more times on
// its own outputs, as the Looper applies it).
void time_looper(benchmark::State& state, bool looper) {
    PlanarBenchWorld& w = fixture();
    auto F = node_of(kF21, 12);
    auto L = node_of(kF23, 44);
    L->fathers[0] = F.get();
    L->loopFlags = 1;
    L->params[0] = 8;
    SendHandlerMessage(L.get(), kMsgCompile);
    gfunc* last = looper ? L.get() : F.get();
    for (auto _ : state) {
        for (int r = 0; r < PlanarBenchRows::kRows; ++r)
            for (int b = 0; b < PlanarBenchRows::kRow; b += kBlock) {
                F->lanes[0].inputs[0] = w.xs + b;
                F->lanes[0].inputs[1] = w.ys[r] + b;
                F->eval(F.get(), 0);
                if (looper) {
                    L->eval(L.get(), 0);
                } else {
                    // The same points the Looper feeds: F's own outputs.
                    F->lanes[0].inputs[0] = F->lanes[0].outputs[0];
                    F->lanes[0].inputs[1] = F->lanes[0].outputs[1];
                    for (int i = 0; i < 8; ++i) F->eval(F.get(), 0);
                }
                std::memcpy(w.out[0] + b, last->lanes[0].outputs[0], sizeof(double) * kBlock);
            }
        benchmark::DoNotOptimize(w.out);
        benchmark::ClobberMemory();
    }
}
void BM_LooperNode(benchmark::State& s) { time_looper(s, true); }
void BM_LooperInline(benchmark::State& s) { time_looper(s, false); }

BENCHMARK(BM_FoliageNode);
BENCHMARK(BM_FoliageInline);
BENCHMARK(BM_LunarNode);
BENCHMARK(BM_LunarInline);
BENCHMARK(BM_LooperNode);
BENCHMARK(BM_LooperInline);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"f23_foliage_node_vs_inline", "BM_FoliageNode", "BM_FoliageInline"},
                                  {"f23_lunar_node_vs_inline", "BM_LunarNode", "BM_LunarInline"},
                                  {"f23_looper_node_vs_inline", "BM_LooperNode", "BM_LooperInline"}});
}
