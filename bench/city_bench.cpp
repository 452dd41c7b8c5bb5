// " 3D Walls & Concrete #" through its node's evaluation function, block by
// block over rows of samples in modes 4, 9 and 15 with colour, against the
// same lattice sampler calls on the same scaled points written inline, in
// the same run.
//
// Target: ratio ≥ 0.9 (`walls_node_vs_inline`).
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/spatial_colour/f34_walls.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace {

constexpr int kRow = 512;
constexpr int kRows = 4;
constexpr int kModes[] = {4, 9, 15};

struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRows][kRow];
    alignas(64) double zs[kRows][kRow];
    alignas(64) double out[4][kRow];
    Fixture() {
        prepare_bench_world(world.get(), 256.0);
        for (int i = 0; i < kRow; ++i) xs[i] = (i - kRow / 2) * (8.0 / kRow) + 0.001;
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                ys[r][i] = r * 0.731 + 0.4;
                zs[r][i] = 0.37 * xs[i] + r;
            }
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

void keep(Fixture& f) {
    benchmark::DoNotOptimize(f.out);
    benchmark::ClobberMemory();
}

void BM_WallsNode(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kModes)];
    for (size_t m = 0; m < std::size(kModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF34, 50, kModes[m], 0.3, 1.5);
    for (auto _ : state) {
        for (auto& node : nodes) {
            LaneSlot& slot = node->lanes[0];
            for (int r = 0; r < kRows; ++r)
                for (int b = 0; b < kRow; b += kBlock) {
                    slot.inputs[0] = f.xs + b;
                    slot.inputs[1] = f.ys[r] + b;
                    slot.inputs[2] = f.zs[r] + b;
                    node->eval(node.get(), 0);
                    for (int c = 0; c < 4; ++c) std::memcpy(f.out[c] + b, slot.outputs[c], sizeof slot.outputs[c]);
                }
        }
        keep(f);
    }
}

void BM_WallsInline(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kModes)];
    for (size_t m = 0; m < std::size(kModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF34, 50, kModes[m], 0.3, 1.5);
    const KVtables* t = &f.world->tables;
    for (auto _ : state) {
        for (auto& node : nodes) {
            const WallsWork& w = *work_as<WallsWork>(node.get());
            const auto kernel = reinterpret_cast<LatticeProc3D>(node->procSlot);
            for (int r = 0; r < kRows; ++r)
                for (int i = 0; i < kRow; ++i) {
                    LatticeSample rec{1, 0, w.s, 0.0, 0.0, w.colourValue};
                    fmazeCityTexture(t, f.xs[i] * w.f, f.ys[r][i] * w.f, f.zs[r][i] * w.f, kernel, w.table, &rec);
                    f.out[0][i] = rec.red * kF34ByteToColour;
                    f.out[1][i] = rec.green * kF34ByteToColour;
                    f.out[2][i] = rec.blue * kF34ByteToColour;
                    f.out[3][i] = rec.value * 4.0;
                }
        }
        keep(f);
    }
}

}  // namespace

BENCHMARK(BM_WallsNode);
BENCHMARK(BM_WallsInline);

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv, {{"walls_node_vs_inline", "BM_WallsNode", "BM_WallsInline"}});
}
