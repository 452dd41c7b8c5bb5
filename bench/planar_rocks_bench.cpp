// The planar rock noises and Volcanoes through their node's evaluation
// function, block by block over rows of samples, against the same driver and
// basis calls written inline over the same points; and " Tech Noise #" in
// modes 0, 8 and 22 against a loop that calls the same cell procedure
// directly, all in the same run.
//
// Targets: the worst rock noise `rock_noises_node_vs_inline` ≥ 0.9; the
// worst tech noise mode `tech_noise_node_vs_direct` ≥ 0.85.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/planar/terrain_kernels.h"
#include "components/shared/frequency_option.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/tech_cells.h"
#include "noise/gradient_noise.h"
#include "noise/noise_cell.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "noise/rock_bases.h"
#include "noise/value_noise.h"

namespace {

constexpr double kPixelScale = 256.0;
// Each benchmark runs this often, briefly, and keeps its fastest run: a shared
// machine's load then costs both sides of a ratio alike.
constexpr int kRepetitions = 15;

using Fixture = PlanarBenchWorld;
// Created on first use and shared by all the benchmarks here, including the fractal settings of
// lane 0, so a benchmark that changes those must put them back.
Fixture& fixture() {
    static Fixture f(kPixelScale);
    return f;
}

std::unique_ptr<gfunc> node_of(short id) { return bench_node(fixture().world.get(), kF21, id); }

// Takes the node's own third parameter and option mode, so the inline side runs at the frequency
// its node would use; c is the constant of the particular noise.
double frequency(const gfunc* node, double c) { return option_frequency(node->params[2], node->optionMode, c); }

// The inline loops hand the drivers the fractal settings that belong to lane 0 of the shared
// world, not a private copy.
fractalsinfos* lane0() { return &fixture().world->lanes[0].fractal; }
const KVtables* tables() { return &fixture().world->tables; }

void run_node(benchmark::State& state, short id) {
    auto node = node_of(id);
    fixture().time_node(state, node.get(), 1);
}

template <typename F>
void run_inline(benchmark::State& state, F formula) {
    // Adapts a formula that returns one value to the timing helper, which passes a pointer to
    // write results through.
    fixture().time_inline(state, 1, [&](double x, double y, double* o) { o[0] = formula(x, y); });
}

// A rock noise written inline: the driver with gain 0.5 and the Part's
// settings, param(x, y) per sample.
template <typename Param>
void run_rock_inline(benchmark::State& state, short id, FpnoiseProc2D basis, double ampDivisor, double c,
                     double share, bool shiftIsP2, Param param) {
    // The node is never evaluated here; it only supplies the bound parameters, which are copied
    // into plain locals before timing starts.
    auto n = node_of(id);
    const double a = n->params[0] / ampDivisor, f = frequency(n.get(), c);
    // The second parameter is either the shift handed to the driver or the input of the basis
    // parameter. p2 is passed to param in both cases, and the lambdas that don't need it ignore
    // it.
    const double shift = shiftIsP2 ? n->params[1] : 0.0, p2 = n->params[1];
    run_inline(state, [=](double x, double y) {
        // param is called for each sample, as one of the noises varies it with position. The share
        // scales the pixel scale: 0.75 gives 192 for Sparse and 0.25 gives 64 for Eroded.
        return Multifractal2Dparam_procptr(lane0(), basis, x, y, shift, param(x, y, f, p2), f, share * kPixelScale, a,
                                           0.5);
    });
}

void BM_SparseNode(benchmark::State& s) { run_node(s, 49); }
void BM_SparseInline(benchmark::State& s) {
    // The basis parameter falls as the second parameter rises: p2 = 0.2 gives 0.3.
    run_rock_inline(s, 49, fpnoise_sparcefractale, 32, 0.25, 0.75, false,
                    [](double, double, double, double p2) { return 0.5 - p2; });
}
void BM_ErodedNode(benchmark::State& s) { run_node(s, 50); }
void BM_ErodedInline(benchmark::State& s) {
    // Here the second parameter goes to the basis unchanged and the shift stays 0.
    run_rock_inline(s, 50, fpnoise_erodedfract, 64, 0.25, 0.25, false,
                    [](double, double, double, double p2) { return p2; });
}
void BM_LunarNode(benchmark::State& s) { run_node(s, 54); }
void BM_LunarInline(benchmark::State& s) {
    // The basis parameter itself follows a noise at half the main frequency, centred on 0.75, so
    // it must be worked out anew for each sample.
    run_rock_inline(s, 54, fpnoise_lunarrock2D, 64, 0.125, 1.0, true, [](double x, double y, double f, double) {
        return 0.75 + 0.5 * fUnitPerlinNoise2D(tables(), x * (f / 2), y * (f / 2));
    });
}
void BM_BubbleNode(benchmark::State& s) { run_node(s, 55); }
void BM_BubbleInline(benchmark::State& s) {
    // The basis parameter is a constant 0; the second parameter acts as the shift instead.
    run_rock_inline(s, 55, fpnoise_bubblerock2D, 64, 0.125, 1.0, true, [](double, double, double, double) { return 0.0; });
}
void BM_MountainNode(benchmark::State& s) { run_node(s, 56); }
void BM_MountainInline(benchmark::State& s) {
    // Shares the settings of Lunar and Bubble, but feeds the second parameter to the basis and not
    // to the shift.
    run_rock_inline(s, 56, fpnoise_fridgedtomfe, 64, 0.125, 1.0, false,
                    [](double, double, double, double p2) { return p2; });
}
void BM_StonesNode(benchmark::State& s) { run_node(s, 57); }
void BM_StonesInline(benchmark::State& s) {
    run_rock_inline(s, 57, fpnoise_stonescluster, 128, 0.25, 0.5, true, [](double, double, double, double) { return 0.0; });
}
void BM_StratifiedNode(benchmark::State& s) { run_node(s, 59); }
void BM_StratifiedInline(benchmark::State& s) {
    // Written out separately because run_rock_inline can neither change the rotation settings nor
    // take the frequency straight from the third parameter, here divided by 8.
    auto n = node_of(59);
    const double a = n->params[0] / 50, f = n->params[2] / 8, shift = n->params[1], g = 0.15 * f;
    fractalsinfos* fi = lane0();
    // These three must be set before the loop: the lambda holds only the pointer, so the driver
    // reads them from the shared lane at each call.
    fi->rotsin = 0.02;
    fi->rotcos = 0.98;
    fi->shiftmul = 1.25;
    run_inline(s, [=](double x, double y) {
        // The random term is a small wobble on the base of 0.1: a random value of 15 would add
        // 0.01. It is sampled at 0.15 of the main frequency, so it changes slowly.
        return Multifractal2Dparam_procptr(fi, fpnoise_sharpdrock, x, y, shift, 0.1 + frandom2D(tables(), g * x, g * y) / 1500,
                                           f, kPixelScale, a, 0.5);
    });
    // Puts the shared lane back to its defaults. Without it, whichever benchmark runs next in the
    // shuffled order would inherit this rotation.
    Korvane_DefaultFractGlobals(fi);
}
void BM_VolcanoesNode(benchmark::State& s) { run_node(s, 60); }
void BM_VolcanoesInline(benchmark::State& s) {
    auto n = node_of(60);
    const double A = 2 * n->params[0], F = frequency(n.get(), 0.25), p2 = n->params[1], p3 = n->params[2];
    fractalsinfos* fi = lane0();
    // Scratch space reused from sample to sample, which is why the lambda captures by reference;
    // it must outlive the run_inline call.
    vec3 region[8] = {};
    run_inline(s, [&](double x, double y) {
        // The offsets are added before the scaling, so they move the pattern by a fixed distance
        // in the plane whatever the frequency.
        const double u = (x + 4.19) * F, v = (y - 3.141592653589793) * F;
        double dx, dy;
        // First a displacement is taken at the unmoved point. The second parameter makes it
        // rougher: 0 gives 5 and 0.2, 1 gives 8 and 0.75.
        fractal2DVector_procptr(fi, fPerlinNoise2DVector2D, u, v, 0.433, 5 + 3 * p2, 0.2 + 0.55 * p2, 0.0, 0.5, &dx, &dy);
        vec4 out{dx, dy, 0.0, 0.0};
        // The cells are looked up at the displaced point, while out carries the displacement in
        // and brings the height back in w, so it has to be set afresh for each sample.
        fregionJitterOverlap1(fi, u + dx, v + dy, p3, frgnVolcano, region, &out);
        // A fifth of the squared displacement is added to the cone: dx = dy = 0.5 adds 0.1 before
        // the factor A.
        return A * (out.w + 0.2 * (dx * dx + dy * dy));
    });
}

// " Tech Noise #" in a mode, and its reference: the four cells of each
// sample by direct calls of the mode's procedure, weights and blends
// written out.
std::unique_ptr<gfunc> tech_node(double mode) {
    // The parameters are changed after the node has been made, so prepare is sent again; otherwise
    // the work values derived from them would still belong to the old settings.
    auto n = node_of(63);
    n->params[0] = mode;
    n->params[2] = 0.5;
    SendHandlerMessage(n.get(), kMsgPrepare);
    return n;
}
void run_tech_node(benchmark::State& state, double mode) {
    auto node = tech_node(mode);
    fixture().time_node(state, node.get(), 1);
}
// Scales the cell fraction by s, clamps it and smooths it, so a larger s narrows the transition:
// with s = 2, f = 0.25 gives 0.5 and anything from 0.5 up gives 1.
inline double sharp_weight(double f, double s) {
    const double g = f * s;
    if (g > 1.0) return 1.0;
    // Written as a negated test so that NaN, which also fails the test above, ends up as 0.
    if (!(g > 0.0)) return 0.0;
    return (3.0 - 2.0 * g) * g * g;
}
// The cell procedure is a template argument, so the compiler sees a direct call that it may
// inline, not a call through a pointer.
template <LatticeProc2D Cell>
void run_tech_direct(benchmark::State& state, double mode) {
    auto n = tech_node(mode);
    // Sharpness and frequency are read from the values that prepare left in the node's work block,
    // so tech_node must have run first and both sides use identical numbers.
    const double* w = work_as<double>(n.get());
    const double S = w[0], F = w[1], A = n->params[1];
    const KVtables* t = tables();
    run_inline(state, [=](double x, double y) {
        const NoiseCell cu = noise_cell(x * F), cv = noise_cell(y * F);
        int16_t code = 0;
        // The first digit of each name counts steps along x and the second along y. The procedures
        // also write a code, which is not used here.
        const double c00 = Cell(t, cu.i, cv.i, &code), c10 = Cell(t, cu.i1, cv.i, &code);
        const double c01 = Cell(t, cu.i, cv.i1, &code), c11 = Cell(t, cu.i1, cv.i1, &code);
        const double wa = sharp_weight(cu.f, S), wb = sharp_weight(cv.f, S);
        double e0 = c00, e1 = c01;
        // When both rows are constant along x, e0 and e1 are already correct and the blends are
        // skipped.
        if (!(c00 == c10 && c01 == c11)) {
            e0 = c00 + wa * (c10 - c00);
            e1 = c01 + wa * (c11 - c01);
        }
        // The same shortcut along y; otherwise e0 = 1, e1 = 3 and wb = 0.5 give 2.
        return A * (e0 == e1 ? e0 : e0 + wb * (e1 - e0));
    });
}

void BM_TechCityNode(benchmark::State& s) { run_tech_node(s, 0); }
// The mode only sets up the node; the procedure measured is the template argument, so the two must
// be kept in step by hand.
void BM_TechCityDirect(benchmark::State& s) { run_tech_direct<LABTXT_CityA>(s, 0); }
void BM_TechMazeNode(benchmark::State& s) { run_tech_node(s, 8); }
void BM_TechMazeDirect(benchmark::State& s) { run_tech_direct<LABTXT_TEK_Maze>(s, 8); }
void BM_TechStreetsNode(benchmark::State& s) { run_tech_node(s, 22); }
void BM_TechStreetsDirect(benchmark::State& s) { run_tech_direct<LABTXT_StreetsNetwork>(s, 22); }

// With 15 repetitions of at least 0.05 seconds each, a benchmark takes about 0.75 seconds or more.
BENCHMARK(BM_SparseNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_SparseInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_ErodedNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_ErodedInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_LunarNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_LunarInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_BubbleNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_BubbleInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_MountainNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_MountainInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_StonesNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_StonesInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_StratifiedNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_StratifiedInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_VolcanoesNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_VolcanoesInline)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_TechCityNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_TechCityDirect)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_TechMazeNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_TechMazeDirect)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_TechStreetsNode)->Repetitions(kRepetitions)->MinTime(0.05);
BENCHMARK(BM_TechStreetsDirect)->Repetitions(kRepetitions)->MinTime(0.05);

}  // namespace

// Prints each pair's ratio of fastest runs, then the worst of each group as
// the one that must meet its target.
int main(int argc, char** argv) {
    // The repetitions of all benchmarks are run in a shuffled order, so a
    // burst of load falls on node and reference runs alike.
    initialize_interleaved(argc, argv);
    // Holds a time per iteration for each benchmark, looked up by name below.
    FastestRunCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& t = collector.seconds_per_iteration;
    int missing = 0;
    // Prints the ratio of each pair and then the lowest of the group, counting pairs that have no
    // timing.
    auto worst_of = [&](const char* group, const char* const (*pairs)[3], int count) {
        double worst = 1e300;
        for (int k = 0; k < count; ++k) {
            const char* ours = pairs[k][1];
            const char* ref = pairs[k][2];
            // Reference time over node time, so a node that needs 1.0 where the reference needs
            // 0.9 scores 0.9. The count tests come first so that a lookup cannot insert an empty
            // entry. A pair without timing scores -1 and so also becomes the group's worst.
            const double r = t.count(ours) && t.count(ref) && t[ours] > 0 ? t[ref] / t[ours] : -1.0;
            if (r < 0) ++missing;
            worst = std::min(worst, r);
            std::printf("ratio %s: %.3f\n", pairs[k][0], r);
        }
        std::printf("ratio %s: %.3f\n", group, worst);
    };
    // The second and third strings are lookup keys and must equal the names of the benchmark
    // functions; the first is only printed.
    const char* const rocks[][3] = {
        {"sparse_rocks_node_vs_inline", "BM_SparseNode", "BM_SparseInline"},
        {"eroded_fractal_node_vs_inline", "BM_ErodedNode", "BM_ErodedInline"},
        {"lunar_rocks_node_vs_inline", "BM_LunarNode", "BM_LunarInline"},
        {"bubble_rocks_node_vs_inline", "BM_BubbleNode", "BM_BubbleInline"},
        {"mountain_ranges_node_vs_inline", "BM_MountainNode", "BM_MountainInline"},
        {"stone_clusters_node_vs_inline", "BM_StonesNode", "BM_StonesInline"},
        {"stratified_rocks_node_vs_inline", "BM_StratifiedNode", "BM_StratifiedInline"},
        {"volcanoes_node_vs_inline", "BM_VolcanoesNode", "BM_VolcanoesInline"},
    };
    const char* const tech[][3] = {
        {"tech_noise_mode0_node_vs_direct", "BM_TechCityNode", "BM_TechCityDirect"},
        {"tech_noise_mode8_node_vs_direct", "BM_TechMazeNode", "BM_TechMazeDirect"},
        {"tech_noise_mode22_node_vs_direct", "BM_TechStreetsNode", "BM_TechStreetsDirect"},
    };
    worst_of("rock_noises_node_vs_inline", rocks, int(std::size(rocks)));
    worst_of("tech_noise_node_vs_direct", tech, int(std::size(tech)));
    benchmark::Shutdown();
    // The exit code tells only whether each pair had a timing; a low ratio does not change it.
    return missing == 0 ? 0 : 1;
}
