// f24 components through their node's evaluation function, block by block
// over rows of samples, against the same primitive calls written inline over
// the same points, in the same run: " Mondrian ", " Light LED Array" at
// style 0.25 and " XYza Facet Space ".
//
// Target: large work per sample, so each node within 10% of its inline loop
// (ratio ≥ 0.9).
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/planar_colour/f24_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "noise/cell_procedures.h"
#include "noise/jittered_cells.h"
#include "noise/maze_lattices.h"

namespace {

using Fixture = PlanarBenchWorld;
Fixture& fixture() {
    static Fixture f(256.0);
    return f;
}
const KVtables* tables() { return &fixture().world->tables; }

std::unique_ptr<gfunc> node_of(short id, double p2) { return bench_node(fixture().world.get(), kF24, id, &p2); }

void run_node(benchmark::State& state, short id, double p2) {
    auto node = node_of(id, p2);
    fixture().time_node(state, node.get(), 4);
}

// formula(x, y, o) fills the four outputs of one sample.
template <typename F>
void run_inline(benchmark::State& state, F formula) {
    fixture().time_inline(state, 4, formula);
}

void BM_MondrianNode(benchmark::State& s) { run_node(s, 4, 0.5); }
void BM_MondrianInline(benchmark::State& s) {
    auto n = node_of(4, 0.5);
    const F24MazeFloatWork w = *work_as<F24MazeFloatWork>(n.get());
    run_inline(s, [&](double x, double y, double* o) {
        vec4 v = {0, 0, 0, 0};
        fmazeColorCubic(tables(), w.frequency * x, w.frequency * y, 0.0, LABTXT_mondrianRects, w.colours, &v, 8.0);
        o[0] = v.x * w.colourScale, o[1] = v.y * w.colourScale, o[2] = v.z * w.colourScale;
        o[3] = v.w * w.alphaGain;
    });
}

void BM_LedNode(benchmark::State& s) { run_node(s, 8, 0.25); }
void BM_LedInline(benchmark::State& s) {
    auto n = node_of(8, 0.25);
    const double f = n->params[2], k = 8 * n->params[0];
    run_inline(s, [&](double x, double y, double* o) {
        vec4 c0 = {0, 0, 0, 0}, c1 = {0, 0, 0, 0};
        const double a0 = fmazeColorTriangle(tables(), f * x, f * y, LABTXT_lightmaze, &c0, -3);
        const double a1 = fmazeColorTriangle(tables(), f * x, f * y, LABTXT_lmaze1, &c1, -3);
        o[0] = (c0.x + (c1.x - c0.x) * 0.5) * k, o[1] = (c0.y + (c1.y - c0.y) * 0.5) * k;
        o[2] = (c0.z + (c1.z - c0.z) * 0.5) * k, o[3] = 4 * (a0 + (a1 - a0) * 0.5);
    });
}

void BM_FacetsNode(benchmark::State& s) { run_node(s, 1, 0.0); }
void BM_FacetsInline(benchmark::State& s) {
    auto n = node_of(1, 0.0);
    const double K = 3.141592653589793 * n->params[0], f = n->params[2] / 2;
    run_inline(s, [&](double x, double y, double* o) {
        vec3 d;
        o[3] = Jitter_SmoothVoronXYA(tables(), f * x, f * y, &d);
        o[0] = K * d.x, o[1] = K * d.y, o[2] = 4 * (d.z + 1);
    });
}

BENCHMARK(BM_MondrianNode);
BENCHMARK(BM_MondrianInline);
BENCHMARK(BM_LedNode);
BENCHMARK(BM_LedInline);
BENCHMARK(BM_FacetsNode);
BENCHMARK(BM_FacetsInline);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"f24_mondrian_node_vs_inline", "BM_MondrianNode", "BM_MondrianInline"},
                                  {"f24_led_node_vs_inline", "BM_LedNode", "BM_LedInline"},
                                  {"f24_facets_node_vs_inline", "BM_FacetsNode", "BM_FacetsInline"}});
}
