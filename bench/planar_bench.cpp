// The octave-driven planar noises through their node's evaluation function,
// block by block over rows of samples, against the same primitive and driver
// calls written inline over the same points, in the same run.
//
// Target: each node at most 1.1 times slower than its inline loop (ratio ≥ 0.91);
// the nodes whose basis has an eight-sample driver form run it, so they beat
// the scalar driver inline: `fractal_noise_node_vs_scalar_driver` ≥ 1.6.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "noise/gradient_noise.h"
#include "engine/core/world_tables.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "platform/c_random.h"

namespace {

// Given to the fixture and again to the inline driver calls as their upper limit. Both sides have
// to use the same value, or they would not be computing the same noise.
constexpr double kPixelScale = 256.0;

using Fixture = PlanarBenchWorld;
// One world serves all the benchmarks in this program, so a change to its lanes lasts until
// something puts it back.
Fixture& fixture() {
    static Fixture f(kPixelScale);
    return f;
}

std::unique_ptr<gfunc> node_of(short id) { return bench_node(fixture().world.get(), kF21, id); }

// The frequency of p3 in the node's option mode (c·P, or 1/(50·P)).
double frequency(const gfunc* node, double c) {
    const double p = node->params[2];
    return node->optionMode == 0 ? c * p : (50 * p > 0.001 ? 1.0 / (50 * p) : 1000.0);
}

void run_node(benchmark::State& state, short id) {
    auto node = node_of(id);
    fixture().time_node(state, node.get(), 1);
}

// formula(x, y) returns the one output.
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    fixture().time_inline(state, 1, [&](double x, double y, double* o) { o[0] = formula(x, y); });
}

// A pointer into the shared world, not a copy: fields set through it are seen by later driver
// calls that use lane 0.
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }

void BM_FractalNoiseNode(benchmark::State& s) { run_node(s, 12); }
void BM_FractalNoiseInline(benchmark::State& s) {
    auto n = node_of(12);
    // The constants are worked out once and captured by value, so the timed loop holds only the
    // per-sample work.
    const double a = n->params[0] / 128, phase = n->params[1], freq = frequency(n.get(), 0.25);
    run_inline(s, [=](double x, double y) {
        return fractal2D_procptr(lane0(), frandom2D, x, y - phase / 8, freq, kPixelScale, a, -phase, 0.5) - 1000 * a;
    });
}

void BM_CrystalNoiseNode(benchmark::State& s) { run_node(s, 39); }
void BM_CrystalNoiseInline(benchmark::State& s) {
    auto n = node_of(39);
    const double a = n->params[0] / 256, shift = n->params[1], freq = frequency(n.get(), 0.25);
    // The sine and the reciprocal cosine of 30 degrees, 0.5 and about 1.1547. They skew the plane
    // before the lookup: the point (0, 1) is sampled at about (0.577, 1.155).
    const double sh = std::sin(0.5235987755982988), st = 1.0 / std::cos(0.5235987755982988);
    fractalsinfos* fi = lane0();
    // These fields steer the driver through the lane rather than through arguments, so they must
    // be set before the loop starts.
    fi->shiftmul = 0.0;
    fi->lacunarity = 2.0;
    fi->bandlimit = 0.5;
    run_inline(s, [=](double x, double y) {
        const double v = y * st;
        return fractal2D_procptr(fi, ftrirandom2D, x + v * sh, v, freq, kPixelScale / 2, a, shift, 0.35);
    });
    // Lane 0 is shared, so it is reset once the loop is done; otherwise the three values set above
    // would carry over into later benchmarks.
    Korvane_DefaultFractGlobals(fi);
}

void BM_MultiFractalNode(benchmark::State& s) { run_node(s, 43); }
void BM_MultiFractalInline(benchmark::State& s) {
    auto n = node_of(43);
    const double a0 = n->params[0] / 100 / 2, shift = n->params[1] / 4, freq = frequency(n.get(), 0.25);
    const double g = 0.46 * freq, w = 1.0 / 900;
    run_inline(s, [=](double x, double y) {
        const double u = x * g, v = y * g;
        const double q1 = (fPerlinNoise2D(tables(), u + 333, v) + 300) * w;
        // The second lookup is the first one's plane turned by 30 degrees and scaled by 2, since
        // (1.73205, 1) has length 2. The offset of 333 in the first keeps the two from sampling
        // the same spot at the origin.
        const double q2 = (fPerlinNoise2D(tables(), 1.73205 * u - v, 1.73205 * v + u) + 300) * w;
        const double m = q1 + q2 / 2;
        // Both branches meet at m = 1, with gain 0.5 and the full a0. Below that they fall
        // together: m = 0.5 gives gain 0.375 and 0.6 * a0, m = 0 gives 0.25 and 0.2 * a0.
        const double gain = m >= 1 ? 0.5 : 0.25 + 0.25 * m, a = m >= 1 ? a0 : (0.2 + 0.8 * m) * a0;
        // The 512 * a taken off afterwards uses this sample's own a, so the offset follows the
        // modulated amplitude.
        return Multifractal2D_unbal_procptr(lane0(), frandom2D, x, y, shift, freq, kPixelScale, a, 1.0 / 512, gain,
                                            0.9 - 0.4 * q2) -
               512 * a;
    });
}

void BM_RidgedFractalNode(benchmark::State& s) { run_node(s, 47); }
void BM_RidgedFractalInline(benchmark::State& s) {
    auto n = node_of(47);
    const double a = n->params[0] / 128, mix = n->params[1], freq = frequency(n.get(), 0.25);
    // The gain rises with the mix, from 0.43 at 0 to 0.53 at 1.
    const double gain = 0.53 - 0.1 * (1 - mix);
    run_inline(s, [=](double x, double y) {
        return Multifractal2D_procptr(lane0(), fSRidgednoise, x, y, freq, kPixelScale, a, gain, mix);
    });
}

void BM_RidgedNoiseNode(benchmark::State& s) { run_node(s, 52); }
void BM_RidgedNoiseInline(benchmark::State& s) {
    auto n = node_of(52);
    const double a = n->params[0] / 80, freq = frequency(n.get(), 0.25);
    // The second parameter sets the range as a multiple of the base frequency, capped at 128.
    const double limit = std::min(kPixelScale / 2, freq * n->params[1]);
    run_inline(s, [=](double x, double y) {
        return fractal2D_procptr(lane0(), fRidgedPerlinNoise2D, x, y, freq, limit, a, 0.0, 0.5);
    });
}

void BM_MultiPerlinNode(benchmark::State& s) { run_node(s, 53); }
void BM_MultiPerlinInline(benchmark::State& s) {
    auto n = node_of(53);
    const double a = n->params[0] / 128, freq = frequency(n.get(), 0.25);
    // Capped at 256 but never below the base frequency: freq 2 with parameter 8 gives 16, while
    // parameter 0.5 would give 1 and is raised to 2.
    const double limit = std::max(std::min(kPixelScale, freq * n->params[1]), freq);
    run_inline(s, [=](double x, double y) {
        return fractal2D_procptr(lane0(), fPerlinNoise2D, x, y, freq, limit, a, 0.0, 0.5);
    });
}

BENCHMARK(BM_FractalNoiseNode);
BENCHMARK(BM_FractalNoiseInline);
BENCHMARK(BM_CrystalNoiseNode);
BENCHMARK(BM_CrystalNoiseInline);
BENCHMARK(BM_MultiFractalNode);
BENCHMARK(BM_MultiFractalInline);
BENCHMARK(BM_RidgedFractalNode);
BENCHMARK(BM_RidgedFractalInline);
BENCHMARK(BM_RidgedNoiseNode);
BENCHMARK(BM_RidgedNoiseInline);
BENCHMARK(BM_MultiPerlinNode);
BENCHMARK(BM_MultiPerlinInline);

}  // namespace

int main(int argc, char** argv) {
    // Each row holds a label, the node's benchmark and its reference, matched by registered name.
    // The first two rows name the same pair: one measurement printed under two labels, each with
    // its own target.
    return run_and_report_ratios(argc, argv,
                                 {{"fractal_noise_node_vs_inline", "BM_FractalNoiseNode", "BM_FractalNoiseInline"},
                                  {"fractal_noise_node_vs_scalar_driver", "BM_FractalNoiseNode", "BM_FractalNoiseInline"},
                                  {"crystal_noise_node_vs_inline", "BM_CrystalNoiseNode", "BM_CrystalNoiseInline"},
                                  {"multifractal_noise_node_vs_inline", "BM_MultiFractalNode", "BM_MultiFractalInline"},
                                  {"ridged_fractal_node_vs_inline", "BM_RidgedFractalNode", "BM_RidgedFractalInline"},
                                  {"ridged_noise_node_vs_inline", "BM_RidgedNoiseNode", "BM_RidgedNoiseInline"},
                                  {"multi_perlin_node_vs_inline", "BM_MultiPerlinNode", "BM_MultiPerlinInline"}});
}
