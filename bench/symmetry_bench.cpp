// The symmetry tilings through their node's evaluation function, block by
// block over rows of samples, against the same per-sample code called
// inline on the same points, in the same run: " Hexa Mirror Tiles" and
// " Fractal Polar Tile" (f25) and " XYza Escher Disk " (f24), at their
// defaults and the lane's 16 octaves.
//
// Target: the hexagonal tiles are light (ratio ≥ 0.75); the two others loop
// up to 16 passes per sample (ratio ≥ 0.9).
#include "bench_ratio.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/f25_components.h"
#include "engine/core/component_memory.h"
#include "f25_bench_node.h"

namespace {

PlanarBenchWorld& fixture() { return f25_bench_world(); }
using Node = F25BenchNode;

constexpr int kOctaves = 16;

void BM_HexaTilesNode(benchmark::State& s) {
    Node n(25);
    fixture().time_node(s, n.node.get(), 5);
}
void BM_HexaTilesInline(benchmark::State& s) {
    Node n(25);
    const F25HexaWork w = *work_as<F25HexaWork>(n.node.get());
    const cpalette& pal = fixture().world->tables.palette;
    double K[3];
    f25_document_colour(n.node.get(), 0, 1.0, K);
    const double p1 = n.node->params[0];
    fixture().time_inline(s, 5, [&](double x, double y, double* o) { f25_hexa_point(w, p1, pal, K, x, y, o); });
}

void BM_FractalPolarNode(benchmark::State& s) {
    Node n(19);
    fixture().time_node(s, n.node.get(), 5);
}
void BM_FractalPolarInline(benchmark::State& s) {
    Node n(19);
    const F25PolarFractWork w = *work_as<F25PolarFractWork>(n.node.get());
    const cpalette& pal = fixture().world->tables.palette;
    const double p3 = n.node->params[2];
    fixture().time_inline(s, 5,
                          [&](double x, double y, double* o) { f25_polar_fract_point(w, kOctaves, p3, pal, x, y, o); });
}

struct EscherNode {
    std::unique_ptr<gfunc> node = bench_node(fixture().world.get(), kF24, 33);
    ~EscherNode() { free_component_memory(node.get()); }
};

void BM_XyzaEscherNode(benchmark::State& s) {
    EscherNode n;
    fixture().time_node(s, n.node.get(), 4);
}
void BM_XyzaEscherInline(benchmark::State& s) {
    EscherNode n;
    const F24EscherWork w = *work_as<F24EscherWork>(n.node.get());
    fixture().time_inline(s, 4, [&](double x, double y, double* o) {
        f24_escher_point(w, kOctaves, w.cosP3, w.sinP3, x, y, o);
    });
}

BENCHMARK(BM_HexaTilesNode);
BENCHMARK(BM_HexaTilesInline);
BENCHMARK(BM_FractalPolarNode);
BENCHMARK(BM_FractalPolarInline);
BENCHMARK(BM_XyzaEscherNode);
BENCHMARK(BM_XyzaEscherInline);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv,
                                 {{"f25_hexa_tiles_node_vs_inline", "BM_HexaTilesNode", "BM_HexaTilesInline"},
                                  {"f25_fractal_polar_tile_node_vs_inline", "BM_FractalPolarNode", "BM_FractalPolarInline"},
                                  {"f24_xyza_escher_disk_node_vs_inline", "BM_XyzaEscherNode", "BM_XyzaEscherInline"}});
}
