// The circle-inversion fractals through their node's evaluation function,
// block by block over rows of samples, against the same engine called
// inline on the same record, table and points, in the same run:
// " Disk Fractal Lab" at algorithm 2 (the limit engine) and 0 (the
// inversion engine), four tiles, the lane's 16 octaves; " Kleinian Group
// Fractal " at its defaults against its per-point loop.
//
// Target: up to 16 passes per sample, so each node within 10% of its inline
// loop (ratio ≥ 0.9).
#include "bench_ratio.h"
#include "components/planar_colour/f25_components.h"
#include "f25_bench_node.h"

namespace {

PlanarBenchWorld& fixture() { return f25_bench_world(); }
using Node = F25BenchNode;

template <bool kLimit>
void run_lab_node(benchmark::State& state, double algo) {
    Node n(1, algo, 4, 0);
    fixture().time_node(state, n.node.get(), 5);
}

template <bool kLimit>
void run_lab_inline(benchmark::State& state, double algo) {
    Node n(1, algo, 4, 0);
    const CILabData d = *work_as<CILabData>(n.node.get());
    const auto* t = static_cast<const DiskTransform*>(n.node->auxMemory);
    fixture().time_inline(state, 5, [&](double x, double y, double* o) {
        vec3 c;
        if (kLimit)
            GenericDiskLimit(&d, t, x, y, &c, &o[0], &o[1]);
        else
            GenericDiskInvert(&d, t, x, y, &c, &o[0], &o[1]);
        o[2] = c.x * kF25ColourUnit;
        o[3] = c.y * kF25ColourUnit;
        o[4] = c.z * kF25ColourUnit;
    });
}

void BM_DiskLabLimitNode(benchmark::State& s) { run_lab_node<true>(s, 2); }
void BM_DiskLabLimitInline(benchmark::State& s) { run_lab_inline<true>(s, 2); }
void BM_DiskLabInvertNode(benchmark::State& s) { run_lab_node<false>(s, 0); }
void BM_DiskLabInvertInline(benchmark::State& s) { run_lab_inline<false>(s, 0); }

void BM_KleinianNode(benchmark::State& s) {
    Node n(23, 1, 0, 2);
    fixture().time_node(s, n.node.get(), 5);
}
void BM_KleinianInline(benchmark::State& s) {
    Node n(23, 1, 0, 2);
    const F25KleinianWork w = *work_as<F25KleinianWork>(n.node.get());
    const cpalette& pal = fixture().world->tables.palette;
    fixture().time_inline(s, 5, [&](double x, double y, double* o) { f25_kleinian_point(w, 2, 1, 0, pal, x, y, o); });
}

BENCHMARK(BM_DiskLabLimitNode);
BENCHMARK(BM_DiskLabLimitInline);
BENCHMARK(BM_DiskLabInvertNode);
BENCHMARK(BM_DiskLabInvertInline);
BENCHMARK(BM_KleinianNode);
BENCHMARK(BM_KleinianInline);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"disk_lab_limit_node_vs_inline", "BM_DiskLabLimitNode", "BM_DiskLabLimitInline"},
                                  {"disk_lab_invert_node_vs_inline", "BM_DiskLabInvertNode", "BM_DiskLabInvertInline"},
                                  {"kleinian_node_vs_inline", "BM_KleinianNode", "BM_KleinianInline"}});
}
