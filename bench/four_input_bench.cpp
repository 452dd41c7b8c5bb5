// Four-input components through their node's evaluation function, block by
// block over rows of samples, against the same calls written inline over
// the same points (with the same empty test), in the same run.
//
// Targets: the noises, the facet mix and Z² + C at Recursion 32 at most
// 1.1 times slower than their inline loops (ratio ≥ 0.9); the weighted sum
// and the complex add, a few operations per sample, ratio ≥ 0.75.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/four_input/four_input_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/crystal_circle_maps.h"
#include "noise/four_input_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"

namespace {

constexpr int kRow = 512;
constexpr int kRows = 4;
constexpr double kPixelScale = 256.0;

struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double in[4][kRows][kRow];
    alignas(64) double X[kRow];
    alignas(64) double Y[kRows][kRow];
    alignas(64) double out[2][kRow];
    Fixture() {
        prepare_bench_world(world.get(), kPixelScale);
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                const double x = (i - kRow / 2) * (8.0 / kRow) + 0.001, y = r * 0.731 - 1.3;
                X[i] = x;
                Y[r][i] = y;
                in[0][r][i] = 0.3 * x - 0.2 * y;
                in[1][r][i] = 0.25 * y + 0.1;
                in[2][r][i] = 0.2 * x * y - 0.3;
                in[3][r][i] = 0.15 * x + 0.05;
            }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<gfunc> node_of(short type, short id, double p1 = NAN) {
    Fixture& f = fixture();
    auto node = std::make_unique<gfunc>();
    node->world = f.world.get();
    node->tree = f.world.get();
    setFunc(node.get(), type, id, 0);
    if (!std::isnan(p1)) node->params[0] = p1;
    SendHandlerMessage(node.get(), kMsgPrepare);
    for (int i = 0; i < 4; ++i) node->inputModes[i] = kInputVarying;
    return node;
}

// Only the random mix and the radial blends read the master inputs; only
// f42 has a second output to keep.
void run_node(benchmark::State& state, short type, short id, double p1 = NAN) {
    Fixture& f = fixture();
    auto node = node_of(type, id, p1);
    const bool masters = type == kF41 && id == 4;
    const bool two = type == kF42;
    LaneSlot& slot = node->lanes[0];
    LaneRecord& lane = f.world->lanes[0];
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                for (int i = 0; i < 4; ++i) slot.inputs[i] = f.in[i][r] + b;
                if (masters) {
                    std::memcpy(lane.masterInputs[0], f.X + b, sizeof lane.masterInputs[0]);
                    std::memcpy(lane.masterInputs[1], f.Y[r] + b, sizeof lane.masterInputs[1]);
                }
                node->eval(node.get(), 0);
                std::memcpy(f.out[0] + b, slot.outputs[0], sizeof slot.outputs[0]);
                if (two) std::memcpy(f.out[1] + b, slot.outputs[1], sizeof slot.outputs[1]);
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

// formula(X, Y, x, y, z, w, o) per sample; the empty test is the caller's.
template <bool two = false, typename F>
void run_inline(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                double o[2] = {0, 0};
                formula(f.X[i], f.Y[r][i], f.in[0][r][i], f.in[1][r][i], f.in[2][r][i], f.in[3][r][i], o);
                f.out[0][i] = o[0];
                if (two) f.out[1][i] = o[1];
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }
// The same empty tests as the nodes: tested inputs at their bounds, NaN and ±∞ anywhere.
bool empty_xw(double x, double y, double z, double w) {
    return !four_input_sample_present<kTestXW>(x, y, z, w);
}
bool empty_complex(double x, double y, double z, double w) {
    return !four_input_sample_present<kTestComplex>(x, y, z, w);
}
double smooth(double t) { return (3 - 2 * t) * t * t; }

void BM_RndMixNode(benchmark::State& s) { run_node(s, kF41, 4); }
void BM_RndMixInline(benchmark::State& s) {
    auto n = node_of(kF41, 4);
    const double T = 2 - n->params[0], A = (T + 3) / 400, F = n->params[2] / 128, p2 = n->params[1];
    run_inline(s, [=](double X, double Y, double x, double y, double z, double w, double* o) {
        const double u = F * X + p2, v = F * Y + p2;
        const double g1 = fPerlinNoise2D(tables(), u, v) * A, d = g1 - T;
        double r = x;
        if (d > 0) r = d < 1 ? x + (y - x) * smooth(d) : y;
        else if (-g1 - T > 0) r = -g1 - T < 1 ? x + (z - x) * smooth(-g1 - T) : z;
        const double q = fPerlinNoise2D(tables(), v + 577.3, u + 577.3) * A - T;
        if (q > 0) r = q < 1 ? r + (w - r) * smooth(q) : w;
        o[0] = r;
    });
}

void BM_PerlinNode(benchmark::State& s) { run_node(s, kF41, 6); }
void BM_PerlinInline(benchmark::State& s) {
    auto n = node_of(kF41, 6);
    const double A = 4 * n->params[0], F = n->params[2], p2 = n->params[1], L = std::min(F, kPixelScale);
    run_inline(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = gINFINITY;
            return;
        }
        vec2 out{0, 0};
        MFPV2d_procptr(lane0(), fp4dperlin, x, y, z, w + p2, 0, F, L, 0.5, &out);
        o[0] = out.x * A;
    });
}

void BM_WFractalNode(benchmark::State& s) { run_node(s, kF41, 9); }
void BM_WFractalInline(benchmark::State& s) {
    auto n = node_of(kF41, 9);
    const double A = n->params[0] / 128, F = n->params[2] / 4, p2 = n->params[1], L = std::max(kPixelScale, F);
    run_inline(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_xw(x, y, z, w)) {
            o[0] = gINFINITY;
            return;
        }
        const double H = (0.8 * std::atan(w) + kHalfPi) / kPi;
        o[0] = fractal3D_procptr(lane0(), fPerlinNoise3D, x, y, z, F, L, A, p2, H);
    });
}

void BM_FacetMixNode(benchmark::State& s) { run_node(s, kF42, 11); }
void BM_FacetMixInline(benchmark::State& s) {
    auto n = node_of(kF42, 11);
    const double a = 2 * kPi * n->params[0], ph = n->params[1], f = n->params[2];
    run_inline<true>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_complex(x, y, z, w)) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        double a1, b1, a2, b2;
        const double d1 = CristalMap(tables(), x * f, y * f, &a1, &b1, ph);
        const double d2 = CristalMap(tables(), z * f, w * f, &a2, &b2, 0.75 * ph + 97.5);
        o[0] = a * (d1 <= d2 ? a1 : a2);
        o[1] = a * (d1 <= d2 ? b1 : b2);
    });
}

void BM_Mandel2Node(benchmark::State& s) { run_node(s, kF42, 17, 32); }
void BM_Mandel2Inline(benchmark::State& s) {
    auto n = node_of(kF42, 17, 32);
    const int rec = 32;
    const double slope = n->params[1];
    run_inline<true>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        if (empty_complex(x, y, z, w) || x * x + y * y >= gINFINITY) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        double a = x * x - y * y + z, b = 2 * x * y + w;
        const double a2 = a * a - b * b + z, b2 = 2 * a * b + w;
        a = a2;
        b = b2;
        double r = a * a + b * b, d = 4;
        for (int k = 2; r <= 64; ++k) {
            if (rec < k) {
                o[0] = a;
                o[1] = b;
                return;
            }
            const double na = a * a - b * b + z, nb = 2 * a * b + w;
            a = na;
            b = nb;
            d = 2 * d;
            r = a * a + b * b;
        }
        const double v = std::pow(std::log(r) / d, slope);
        o[0] = v * x;
        o[1] = v * y;
    });
}

void BM_MixNode(benchmark::State& s) { run_node(s, kF41, 1); }
void BM_MixInline(benchmark::State& s) {
    auto n = node_of(kF41, 1);
    const double p1 = n->params[0], p2 = n->params[1], p3 = n->params[2];
    run_inline(s, [=](double, double, double x, double y, double z, double w, double* o) {
        o[0] = empty_xw(x, y, z, w) ? gINFINITY : p1 * x + p2 * y + p3 * z + w;
    });
}

void BM_AddNode(benchmark::State& s) { run_node(s, kF42, 0); }
void BM_AddInline(benchmark::State& s) {
    auto n = node_of(kF42, 0);
    const double p1 = n->params[0];
    run_inline<true>(s, [=](double, double, double x, double y, double z, double w, double* o) {
        const bool e = empty_complex(x, y, z, w);
        o[0] = e ? gINFINITY : p1 * (x + z);
        o[1] = e ? gINFINITY : p1 * (y + w);
    });
}

BENCHMARK(BM_RndMixNode);
BENCHMARK(BM_RndMixInline);
BENCHMARK(BM_PerlinNode);
BENCHMARK(BM_PerlinInline);
BENCHMARK(BM_WFractalNode);
BENCHMARK(BM_WFractalInline);
BENCHMARK(BM_FacetMixNode);
BENCHMARK(BM_FacetMixInline);
BENCHMARK(BM_Mandel2Node);
BENCHMARK(BM_Mandel2Inline);
BENCHMARK(BM_MixNode);
BENCHMARK(BM_MixInline);
BENCHMARK(BM_AddNode);
BENCHMARK(BM_AddInline);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"f41_RndMix_node_vs_inline", "BM_RndMixNode", "BM_RndMixInline"},
                                  {"f41_Perlin_node_vs_inline", "BM_PerlinNode", "BM_PerlinInline"},
                                  {"f41_wfractal_node_vs_inline", "BM_WFractalNode", "BM_WFractalInline"},
                                  {"f42_facetmix_node_vs_inline", "BM_FacetMixNode", "BM_FacetMixInline"},
                                  {"f42_mandel2_node_vs_inline", "BM_Mandel2Node", "BM_Mandel2Inline"},
                                  {"f41_mix_node_vs_inline", "BM_MixNode", "BM_MixInline"},
                                  {"f42_add_node_vs_inline", "BM_AddNode", "BM_AddInline"}});
}
