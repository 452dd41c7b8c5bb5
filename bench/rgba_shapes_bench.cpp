// Three f24 patterns with much work per sample through their node's
// evaluation function, block by block over rows of samples, against the
// same primitive and driver calls written inline over the same points, in
// the same run: " Random sticks " (two eight-lattice drivers with the stick
// regions), " Triangle Random Mesh" (the triangle mesh) and " Random
// Polygons A" (four rectangle regions).
//
// Target: each ratio ≥ 0.9.
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "colour/colour_gradient.h"
#include "colour/colour_tables.h"
#include "noise/lattice.h"
#include "noise/overlapping_regions.h"
#include "noise/random_meshes.h"
#include "noise/random_polygons.h"
#include "noise/region_procedures.h"

namespace {

// Each pair times one node against a lambda that makes the same primitive calls, with both halves
// drawing on a single static world. The inline half reads the node's parameters, prepares what
// does not change between samples (region record, colours, scales), and then computes four
// channels per sample. The sticks go through lane 0's fractal state, while the mesh and the
// polygons need just the world's tables. main pairs the timings by benchmark name.
constexpr double kPixelScale = 256.0;
// Equals 8 / 255: a colour channel of 255 becomes 8.
constexpr double kUnit = 0.03137254901960784;

PlanarBenchWorld& fixture() {
    static PlanarBenchWorld f(kPixelScale);
    return f;
}

std::unique_ptr<gfunc> node_of(short id) { return bench_node(fixture().world.get(), kF24, id); }
const KVtables* tables() { return &fixture().world->tables; }

void run_node(benchmark::State& state, short id) {
    auto node = node_of(id);
    fixture().time_node(state, node.get(), 4);
}

template <typename F>
void run_inline(benchmark::State& state, F formula) {
    fixture().time_inline(state, 4, formula);
}

void BM_SticksNode(benchmark::State& s) { run_node(s, 36); }
void BM_SticksInline(benchmark::State& s) {
    auto n = node_of(36);
    const double p1 = n->params[0], p2 = n->params[1], f = n->params[2];
    // Entries past the first two stay zero. With p2 = 0 the first is {150, 130, 80}, with p2 = 1
    // it is {150, 100, 60}.
    vec3 record[kRegionRecordEntries] = {};
    record[0] = {150.0, 130.0 - 30.0 * p2, 80.0 - 20.0 * p2};
    record[1] = {150.0 * p2, p1, 0.0};
    fractalsinfos* fi = &fixture().world->lanes[0].fractal;
    // Captured by reference, so the record is built once; it has to outlive the run, which it does
    // as a local of this function.
    run_inline(s, [&](double x, double y, double* o) {
        // Cleared for each sample but not between the two drivers: both work on the same acc, the
        // second at a point shifted after scaling by f.
        vec4 acc = {0.0, 0.0, 0.0, 0.0};
        fregionJitterOverlap8(fi, f * x, f * y, p1, f2dregionSticks, record, &acc);
        fregionJitterOverlap8(fi, f * x + 1273.3, f * y + 7273.3, p1, f2dregionSticks, record, &acc);
        o[0] = acc.x * kUnit;
        o[1] = acc.y * kUnit;
        o[2] = acc.z * kUnit;
        // An accumulated w of 0.25 maps to 0 and a w of 1 to 3.
        o[3] = 4.0 * (acc.w - 0.25);
    });
}

void BM_TrimeshNode(benchmark::State& s) { run_node(s, 20); }
void BM_TrimeshInline(benchmark::State& s) {
    auto n = node_of(20);
    const double p1 = n->params[0], p2 = n->params[1], f = n->params[2];
    // p1 = 1 keeps the full range, 255 to 8; p1 = 0 halves it.
    const double scale = (0.5 * p1 + 0.5) * kUnit;
    run_inline(s, [&](double x, double y, double* o) {
        double t, rgb[3];
        // The mesh call also sets t, the position in the palette, so it must come before the
        // gradient lookup.
        o[3] = 8.0 * p1 * RandomTrimesh(tables(), f * x, f * y, p2, &t);
        fvcolorgradient(&tables()->palette, t, rgb);
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * scale;
    });
}

void BM_PolyANode(benchmark::State& s) { run_node(s, 49); }
void BM_PolyAInline(benchmark::State& s) {
    auto n = node_of(49);
    const double p1 = n->params[0], f = n->params[2] / 2.0;
    const double scale = (p1 * 0.5 + 0.5) * kUnit, gain = 6.4 * p1;
    vec3 colours[3];
    // The three colours depend on the second parameter alone, so they are made once, outside the
    // sample loop.
    GetTripleColorCycle(colours, n->params[1], 1);
    run_inline(s, [&](double x, double y, double* o) {
        const double U = f * x, V = f * y;
        const int32_t i = lattice_floor(U), j = lattice_floor(V);
        const double fu = U - i, fv = V - j;
        const bool right = fu > 0.5, up = fv > 0.5;
        // Offset from the nearest lattice line, doubled: fu = 0.75 gives -0.5 from the line on the
        // right, fu = 0.25 gives 0.5 from the one on the left.
        const double X2 = right ? 2.0 * fu - 2.0 : 2.0 * fu, Y2 = up ? 2.0 * fv - 2.0 : 2.0 * fv;
        // Indices are doubled, and 1 is added below for regions centred on lattice lines, so cell
        // centres get even numbers and lines odd ones. U = 3.75 and U = 4.25 both give I2 + 1 = 9,
        // so a region keeps its index from either side. The unsigned arithmetic wraps where
        // int32_t would overflow.
        const int32_t I2 = int32_t(2u * (right ? uint32_t(i) + 1u : uint32_t(i))), J2 = int32_t(2u * (up ? uint32_t(j) + 1u : uint32_t(j)));
        const int32_t ic = int32_t(2u * uint32_t(i)), jc = int32_t(2u * uint32_t(j));
        vec4 acc = {0.0, 0.0, 0.0, 0.0};
        // The four regions, in order: centre of the cell, nearest vertical line, nearest corner,
        // nearest horizontal line. All four work on the same acc.
        f2dregionPolyA(tables(), 2.0 * fu - 1.0, 2.0 * fv - 1.0, 0.0, ic, jc, colours, &acc);
        f2dregionPolyA(tables(), X2, 2.0 * fv - 1.0, 0.0, I2 + 1, jc, colours, &acc);
        f2dregionPolyA(tables(), X2, Y2, 0.0, I2 + 1, J2 + 1, colours, &acc);
        f2dregionPolyA(tables(), 2.0 * fu - 1.0, Y2, 0.0, ic, J2 + 1, colours, &acc);
        o[0] = acc.x * scale;
        o[1] = acc.y * scale;
        o[2] = acc.z * scale;
        o[3] = gain * acc.w;
    });
}

BENCHMARK(BM_SticksNode);
BENCHMARK(BM_SticksInline);
BENCHMARK(BM_TrimeshNode);
BENCHMARK(BM_TrimeshInline);
BENCHMARK(BM_PolyANode);
BENCHMARK(BM_PolyAInline);

}  // namespace

int main(int argc, char** argv) {
    // Names must match the functions registered above, or a pair has no timings to compare.
    return run_and_report_ratios(argc, argv,
                                 {{"f24_sticks_node_vs_inline", "BM_SticksNode", "BM_SticksInline"},
                                  {"f24_trimesh_node_vs_inline", "BM_TrimeshNode", "BM_TrimeshInline"},
                                  {"f24_polya_node_vs_inline", "BM_PolyANode", "BM_PolyAInline"}});
}
