// f25 components through their node's evaluation function, block by block
// over rows of samples, against a plain loop calling the same per-point
// helper over the same points, in the same run: " Fractal Ring" at its
// defaults and " Moebius Balls " at the lane's 16 octaves. The ratio is the
// cost of the node's block frame (empty tests, output copies).
//
// Target: loops of up to 16 passes per sample, so each node within 10% of
// its inline loop (ratio ≥ 0.9).
#include "bench_ratio.h"
#include "components/planar_colour/f25_components.h"
#include "f25_bench_node.h"

namespace {

PlanarBenchWorld& fixture() { return f25_bench_world(); }
using Node = F25BenchNode;

void run_node(benchmark::State& state, short id) {
    Node n(id);
    fixture().time_node(state, n.node.get(), 5);
}

// formula(x, y, o) fills the five outputs of one sample.
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    fixture().time_inline(state, 5, formula);
}

void BM_FractalRingNode(benchmark::State& s) { run_node(s, 14); }
void BM_FractalRingInline(benchmark::State& s) {
    Node n(14);
    const F25RingWork w = *work_as<F25RingWork>(n.node.get());
    const vec3* circles = static_cast<const vec3*>(n.node->auxMemory);
    const double p1 = n.node->params[0];
    const int J = static_cast<int>(n.node->params[2]);
    const cpalette& pal = fixture().world->tables.palette;
    run_inline(s, [&](double x, double y, double* o) { f25_fractal_ring_point(w, circles, J, pal, p1, x, y, o); });
}

void BM_MoebiusBallsNode(benchmark::State& s) { run_node(s, 24); }
void BM_MoebiusBallsInline(benchmark::State& s) {
    Node n(24);
    const F25MoebiusBallsWork w = *work_as<F25MoebiusBallsWork>(n.node.get());
    const int N = fixture().world->lanes[0].fractal.octave_count();
    const cpalette& pal = fixture().world->tables.palette;
    run_inline(s, [&](double x, double y, double* o) { f25_moebius_balls_point(w, N, pal, x, y, o); });
}

BENCHMARK(BM_FractalRingNode);
BENCHMARK(BM_FractalRingInline);
BENCHMARK(BM_MoebiusBallsNode);
BENCHMARK(BM_MoebiusBallsInline);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"f25_fractal_ring_node_vs_inline", "BM_FractalRingNode", "BM_FractalRingInline"},
                                  {"f25_moebius_balls_node_vs_inline", "BM_MoebiusBallsNode", "BM_MoebiusBallsInline"}});
}
