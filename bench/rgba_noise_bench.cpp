// The f24 fractal and rock noises through their node's evaluation function,
// block by block over rows of samples, against the same driver and basis
// calls written inline over the same points; and two packed operators
// against their formulas inline over the same packed blocks. Same run.
//
// Targets: the noises (whole octave runs per sample) ratio ≥ 0.9; " Packed
// Morph" (two exponentials and a logarithm per sample) ≥ 0.9; " Packed Alpha
// blend " (a few multiply-adds, so the block call weighs) ≥ 0.75. The inline
// formulas make the operators' empty test too.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "noise/accumulating_drivers.h"
#include "noise/rgba_fractal_bases.h"
#include "noise/rgba_rock_bases.h"

namespace {

// Each pair of benchmarks shares one static fixture, which holds the world, the sample rows and
// the output arrays. The node half builds a node by its id and has it evaluated; the inline half
// builds the same node just to read its parameters once, then runs a lambda per sample. Both noise
// halves work on the fixture's world, and the inline formulas take their fractal settings from its
// lane 0, so a formula that changes those settings has to put them back. The packed pairs read the
// fixture's own blocks a and b instead. main pairs the timings by benchmark name.
constexpr double kPixelScale = 256.0;

struct Fixture : PlanarBenchWorld {
    // Packed four-channel blocks of the two operator inputs.
    static constexpr int kBlocks = kRow / kBlock;
    // Indexed block, channel, sample: the channels of one block lie one after another, so a
    // pointer to channel 0 reaches the other three at steps of kBlock doubles.
    alignas(64) double a[kBlocks][kMaxOutputs][kBlock];
    alignas(64) double b[kBlocks][kMaxOutputs][kBlock];
    Fixture() : PlanarBenchWorld(kPixelScale) {
        for (int q = 0; q < kBlocks; ++q)
            for (int k = 0; k < kBlock; ++k) {
                // Runs from 0 to just under 1 along the whole row, not within each block.
                const double s = (q * kBlock + k) * (1.0 / kRow);
                for (int c = 0; c < 3; ++c) {
                    a[q][c][k] = 8 * s + c;
                    b[q][c][k] = 7 - 6 * s + 0.5 * c;
                }
                // The fourth channels cross: a rises from -2 towards 4 while b falls from 3
                // towards -2, meeting at s = 5/11. The Morph formula, which branches on the larger
                // of the two, so takes both branches within one row.
                a[q][3][k] = 6 * s - 2;
                b[q][3][k] = 3 - 5 * s;
            }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<gfunc> node_of(short id) { return bench_node(fixture().world.get(), kF24, id); }
// Points into the shared world rather than at a copy: what a formula writes here stays for the
// next sample and the next benchmark.
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }

void run_node(benchmark::State& state, short id) {
    auto node = node_of(id);
    fixture().time_node(state, node.get(), 4);
}

template <typename F>
void run_inline(benchmark::State& state, F formula) {
    fixture().time_inline(state, 4, formula);
}

// Calls the basis once at the origin, with -1 as its last number, to give r its first value.
// Callers pass r uninitialised and hand the same r to the driver next, so this call must come
// first. The weight w is local and dropped.
void start(FPProcV4 basis, double param, vec4* r) {
    double w = 0;
    basis(lane0(), 0, 0, 0, param, &w, 1, -1, r);
}

void BM_RidgedNode(benchmark::State& s) { run_node(s, 10); }
void BM_RidgedInline(benchmark::State& s) {
    auto n = node_of(10);
    const double amp = n->params[0], param = n->params[1], freq = 0.5 * n->params[2];
    // Parameters are captured by value outside the loop, so a sample pays for the noise calls and
    // not for reading the node.
    run_inline(s, [=](double x, double y, double* o) {
        vec4 r;
        start(fp4ridgednoise, param, &r);
        // The scale argument is 0.5 * 256 = 128 here; the rocks below pass 0.3 * 256 = 76.8 and
        // use the third parameter unhalved as their frequency.
        MFPV4d_procptr(lane0(), fp4ridgednoise, x, y, 0, 0, param, freq, 0.5 * kPixelScale, 0.5, &r);
        o[0] = 8 * r.y;
        o[1] = 8 * r.z;
        o[2] = 8 * r.w;
        // The basis result's x becomes the fourth channel and y, z, w the first three; the pebbles
        // below keep the order x, y, z, w instead.
        o[3] = amp * r.x;
    });
}

void BM_RocksNode(benchmark::State& s) { run_node(s, 26); }
void BM_RocksInline(benchmark::State& s) {
    auto n = node_of(26);
    const double amp = n->params[0], param = n->params[1], freq = n->params[2];
    run_inline(s, [=](double x, double y, double* o) {
        vec4 r;
        start(fp4dirtyBubbles, param, &r);
        MFPV4d_procptr(lane0(), fp4dirtyBubbles, x, y, 0, 0, param, freq, 0.3 * kPixelScale, 0.5, &r);
        o[0] = 8 * r.y;
        o[1] = 8 * r.z;
        o[2] = 8 * r.w;
        o[3] = amp * r.x;
    });
}

void BM_PebblesNode(benchmark::State& s) { run_node(s, 27); }
void BM_PebblesInline(benchmark::State& s) {
    auto n = node_of(27);
    // A second parameter of 1 gives amount 0.21, and the displacement pass then receives 0.31.
    const double amp = 0.5 * n->params[0], freq = n->params[2], amount = 0.2 * n->params[1] + 0.01;
    run_inline(s, [=](double x, double y, double* o) {
        fractalsinfos* fi = lane0();
        vec2 d;
        double w = 0;
        // First pass: d is started at the origin and then built up by the two-channel driver at
        // 1.8 times the frequency, under the lane's own octave settings.
        fpbeachrockdisplace2D(fi, 0, 0, 0, amount + 0.1, &w, 1, -1, &d);
        MFPV2d_procptr(fi, fpbeachrockdisplace2D, x, y, 0, 0, amount + 0.1, 1.8 * freq, 0.5 * kPixelScale, 0.495, &d);
        // The displacement goes on to the second pass solely through the lane's scratch values, so
        // they must be written before the rock basis is first called.
        fi->scratch[0] = amount * d.x;
        fi->scratch[1] = amount * d.y;
        // The rock pass runs with its own octave count, lacunarity and band limit. The lane's
        // values are saved first because the next sample's displacement pass needs them again.
        const int16_t octaves = fi->octaves;
        const double lacunarity = fi->lacunarity, bandlimit = fi->bandlimit;
        fi->octaves = 6;
        fi->lacunarity = 1.35;
        fi->bandlimit = 0.2592592592592593;
        vec4 r;
        start(fp4beachrocks, 1.0, &r);
        // 0.7407… is 1 / 1.35 and the band limit 0.2592… is 1 - 1 / 1.35, so both constants go
        // with the lacunarity set above.
        MFPV4d_procptr(fi, fp4beachrocks, x, y, 0, 0, 1.0, freq, 0.5 * kPixelScale, 0.7407407407407407, &r);
        // Without this the next sample's first pass, and later benchmarks on lane 0, would run
        // with the rock pass's settings.
        fi->octaves = octaves;
        fi->lacunarity = lacunarity;
        fi->bandlimit = bandlimit;
        o[0] = 8 * r.x;
        o[1] = 8 * r.y;
        o[2] = 8 * r.z;
        o[3] = (r.w - 0.05) * amp;
    });
}

// A packed operator over the fixture's blocks, both inputs packed four-channel.
void run_packed_node(benchmark::State& state, short id) {
    Fixture& f = fixture();
    auto node = node_of(id);
    // Must be set before the first evaluation: it tells the node that each input pointer leads to
    // four channels and not one.
    node->inputModes[0] = node->inputModes[1] = kInputPacked4;
    LaneSlot& slot = node->lanes[0];
    for (auto _ : state) {
        for (int q = 0; q < Fixture::kBlocks; ++q) {
            // Only the pointers move from block to block; no input is copied.
            slot.inputs[0] = f.a[q][0];
            slot.inputs[1] = f.b[q][0];
            node->eval(node.get(), 0);
            // The next evaluation reuses the lane's outputs, so each block is copied out at once.
            // The copy is part of the measured time, as the inline half's stores into the same
            // array are.
            for (int c = 0; c < 4; ++c) std::memcpy(f.out[c] + q * kBlock, slot.outputs[c], sizeof slot.outputs[c]);
        }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}
// The operators' empty test: a channel not finite, or the fourth or first
// channel at the empty mark.
bool empty4(const double* v) {
    // The finite test also catches NaN, which would pass the two comparisons after it. The second
    // and third channels are tested for finiteness alone.
    return !(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3])) ||
           v[3] >= gINFINITY || v[0] >= gINFINITY;
}

// formula(A, B, o): channels A[c], B[c] of one sample; the empty test is the formula's.
template <typename F>
void run_packed_inline(benchmark::State& state, F formula) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (int q = 0; q < Fixture::kBlocks; ++q)
            for (int k = 0; k < kBlock; ++k) {
                const double a[4] = {f.a[q][0][k], f.a[q][1][k], f.a[q][2][k], f.a[q][3][k]};
                const double b[4] = {f.b[q][0][k], f.b[q][1][k], f.b[q][2][k], f.b[q][3][k]};
                // Starts uninitialised, so a formula has to write all four channels on each of its
                // paths, early returns included.
                double o[4];
                formula(a, b, o);
                for (int c = 0; c < 4; ++c) f.out[c][q * kBlock + k] = o[c];
            }
        benchmark::DoNotOptimize(f.out);
        benchmark::ClobberMemory();
    }
}

void BM_PackedMorphNode(benchmark::State& s) { run_packed_node(s, 60); }
void BM_PackedMorphInline(benchmark::State& s) {
    auto n = node_of(60);
    const double p = n->params[0], feather = n->params[1];
    run_packed_inline(s, [=](const double* a, const double* b, double* o) {
        const bool ae = empty4(a), be = empty4(b);
        // With one input empty the other passes through whole; with both empty all four channels
        // get the mark; with p at 0 and neither empty, a passes through.
        if (ae || be || p == 0) {
            const double* x = ae ? b : a;
            for (int c = 0; c < 4; ++c) o[c] = ae && be ? gINFINITY : x[c];
            return;
        }
        // l equals log((1 - p) * exp(a[3]) + p * exp(b[3])) with the larger exponent taken out, so
        // the exponential here stays at or below 1 and cannot overflow. For a[3] = 4, b[3] = -2, p
        // = 0.5: e is about 0.0025 and l about 4 - 0.69 = 3.31.
        const double e = std::exp(-std::fabs(a[3] - b[3]));
        const double l = a[3] >= b[3] ? a[3] + std::log((1 - p) + p * e) : b[3] + std::log((1 - p) * e + p);
        const double s = feather + l - std::exp(a[3]);
        // Moves s towards 1 by the share p, so at p = 1 the colour is b's whatever s was; s = 0.4
        // with p = 0.5 gives 0.7.
        const double x = std::clamp(s + p * (1 - s), 0.0, 1.0);
        for (int c = 0; c < 3; ++c) o[c] = a[c] + x * (b[c] - a[c]);
        o[3] = l;
    });
}

void BM_PackedAlphaBlendNode(benchmark::State& s) { run_packed_node(s, 16); }
void BM_PackedAlphaBlendInline(benchmark::State& s) {
    auto n = node_of(16);
    const double floor = -16 * n->params[0], add = n->params[1], flatten = n->params[2];
    run_packed_inline(s, [=](const double* a, const double* b, double* o) {
        const bool ae = empty4(a), be = empty4(b);
        if (ae && be) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
            return;
        }
        // A single empty input counts as zeros in all channels and is still blended, unlike in the
        // Morph, where the other input passes through.
        const double a4 = ae ? 0 : a[3], b4 = be ? 0 : b[3];
        // Smooth step of b's fourth channel from floor up to 4. A first parameter of 0.25 puts the
        // floor at -4; b4 = 0 then gives t = 0.5 and a weight of 0.5.
        double t = (b4 - floor) / (4 - floor);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double wb = (3 - 2 * t) * t * t;
        const double flat = b4 + flatten * (4 - b4);
        // Weight 0 leaves a4 as it is; weight 1 gives add * a4 + flat, where flat is b4 drawn
        // towards 4 by the flatten share.
        o[3] = a4 + wb * (add * a4 + flat - a4);
        for (int c = 0; c < 3; ++c) {
            const double ac = ae ? 0 : a[c], bc = be ? 0 : b[c];
            o[c] = ac + wb * (bc - ac);
        }
    });
}

BENCHMARK(BM_RidgedNode);
BENCHMARK(BM_RidgedInline);
BENCHMARK(BM_RocksNode);
BENCHMARK(BM_RocksInline);
BENCHMARK(BM_PebblesNode);
BENCHMARK(BM_PebblesInline);
BENCHMARK(BM_PackedMorphNode);
BENCHMARK(BM_PackedMorphInline);
BENCHMARK(BM_PackedAlphaBlendNode);
BENCHMARK(BM_PackedAlphaBlendInline);

}  // namespace

int main(int argc, char** argv) {
    // The second and third strings must match the registered function names exactly, since the
    // timings are looked up by them.
    return run_and_report_ratios(argc, argv,
                                 {{"rgba_ridged_node_vs_inline", "BM_RidgedNode", "BM_RidgedInline"},
                                  {"rgba_rocks_node_vs_inline", "BM_RocksNode", "BM_RocksInline"},
                                  {"rgba_pebbles_node_vs_inline", "BM_PebblesNode", "BM_PebblesInline"},
                                  {"packed_morph_node_vs_inline", "BM_PackedMorphNode", "BM_PackedMorphInline"},
                                  {"packed_alpha_blend_node_vs_inline", "BM_PackedAlphaBlendNode",
                                   "BM_PackedAlphaBlendInline"}});
}
