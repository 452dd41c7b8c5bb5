// " 3D Walls & Concrete #" (modes 4, 9, 15), " 3D Tech Noise #" (modes 4,
// 16, 26) and " City Light and Reflection #" (modes 0, 12, 20) through their
// nodes' evaluation functions, block by block over rows of samples, against
// the same sampler calls on the same scaled points written inline, in the
// same run.
//
// Targets: ratio ≥ 0.9 (`walls_node_vs_inline`, `technoise_node_vs_inline`,
// `citylight_node_vs_inline`).
#include <cstring>
#include <memory>

#include "bench_ratio.h"
#include "bench_world.h"
#include "components/spatial/f32_city_light.h"
#include "components/spatial_colour/f34_walls.h"
#include "components/spatial_colour/lattice/light_sampler.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace {

// A row has to be a multiple of kBlock, because run_nodes steps through it in whole blocks and has
// no path for a shorter tail. Blocks of eight make 64 evaluations per row.
constexpr int kRow = 512;
constexpr int kRows = 4;
constexpr int kModes[] = {4, 9, 15};

struct Fixture {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    alignas(64) double xs[kRow];
    alignas(64) double ys[kRows][kRow];
    alignas(64) double zs[kRows][kRow];
    // One line per output channel and none per sample row: each row and each node overwrites the
    // results before it, as only the time matters. Callers of run_nodes may ask for at most four
    // outputs.
    alignas(64) double out[4][kRow];
    Fixture() {
        prepare_bench_world(world.get(), 256.0);
        // x runs from −3.999 at i = 0 to about 3.985 at i = 511.
        for (int i = 0; i < kRow; ++i) xs[i] = (i - kRow / 2) * (8.0 / kRow) + 0.001;
        // Has to follow the xs loop, since z is taken from x. Along a row y stays constant (0.4 in
        // the first, 1.131 in the second) while z climbs with x.
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                ys[r][i] = r * 0.731 + 0.4;
                zs[r][i] = 0.37 * xs[i] + r;
            }
    }
};
// Built on the first call, which each benchmark makes before its timed loop, then shared, so both
// sides of a ratio read the same points and tables.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Makes the compiler treat the outputs as used and memory as changed, so it can't drop the stores
// as dead work.
void keep(Fixture& f) {
    benchmark::DoNotOptimize(f.out);
    benchmark::ClobberMemory();
}

// Evaluates each node over every row, block by block, keeping its outputs.
template <size_t N>
void run_nodes(Fixture& f, std::unique_ptr<gfunc> (&nodes)[N], int outputs) {
    for (auto& node : nodes) {
        LaneSlot& slot = node->lanes[0];
        for (int r = 0; r < kRows; ++r)
            for (int b = 0; b < kRow; b += kBlock) {
                // The inputs point straight into the fixture's arrays, so no copying of
                // coordinates is timed.
                slot.inputs[0] = f.xs + b;
                slot.inputs[1] = f.ys[r] + b;
                slot.inputs[2] = f.zs[r] + b;
                node->eval(node.get(), 0);
                for (int c = 0; c < outputs; ++c) std::memcpy(f.out[c] + b, slot.outputs[c], sizeof slot.outputs[c]);
            }
    }
}

// The walls' and the tech noise's sampling written inline: the point
// scaled and shifted, the sampler with the seed, outputs as the nodes give.
template <size_t N>
void lattice_inline(Fixture& f, std::unique_ptr<gfunc> (&nodes)[N], int16_t seed, double shift) {
    const KVtables* t = &f.world->tables;
    for (auto& node : nodes) {
        // The nodes only supply settings here: scale, table and kernel come from nodes built
        // exactly as in the matching node benchmark, so both sides work with the same values.
        const WallsWork& w = *work_as<WallsWork>(node.get());
        // The slot keeps the function under another type, so the cast has to name the signature
        // the sampler expects; city light needs LatticeProcAR instead.
        const auto kernel = reinterpret_cast<LatticeProc3D>(node->procSlot);
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < kRow; ++i) {
                // A fresh record for each sample, because the sampler's results are read back from
                // it and must not carry over into the next call.
                LatticeSample rec{seed, 0, w.s, 0.0, 0.0, w.colourValue};
                fmazeCityTexture(t, f.xs[i] * w.f - shift, f.ys[r][i] * w.f - shift, f.zs[r][i] * w.f - shift, kernel,
                                 w.table, &rec);
                f.out[0][i] = rec.red * kF34ByteToColour;
                f.out[1][i] = rec.green * kF34ByteToColour;
                f.out[2][i] = rec.blue * kF34ByteToColour;
                f.out[3][i] = rec.value * 4.0;
            }
    }
}

void BM_WallsNode(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kModes)];
    // Nodes are created and prepared before the timed loop, so only their evaluation is measured.
    for (size_t m = 0; m < std::size(kModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF34, 50, kModes[m], 0.3, 1.5);
    for (auto _ : state) {
        run_nodes(f, nodes, 4);
        keep(f);
    }
}

void BM_WallsInline(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kModes)];
    for (size_t m = 0; m < std::size(kModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF34, 50, kModes[m], 0.3, 1.5);
    for (auto _ : state) {
        lattice_inline(f, nodes, 1, 0.0);
        keep(f);
    }
}

constexpr int kTechModes[] = {4, 16, 26};
constexpr int kLightModes[] = {0, 12, 20};
// Subtracted after scaling, not before: a coordinate of 2 at a scale of 1.5 becomes 3 − 0.4375 =
// 2.5625.
constexpr double kShift = 0.4375;

void BM_TechNoiseNode(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kTechModes)];
    for (size_t m = 0; m < std::size(kTechModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF34, 49, kTechModes[m], 0.3, 1.5);
    for (auto _ : state) {
        run_nodes(f, nodes, 4);
        keep(f);
    }
}

void BM_TechNoiseInline(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kTechModes)];
    for (size_t m = 0; m < std::size(kTechModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF34, 49, kTechModes[m], 0.3, 1.5);
    for (auto _ : state) {
        lattice_inline(f, nodes, 0, kShift);
        keep(f);
    }
}

void BM_CityLightNode(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kLightModes)];
    for (size_t m = 0; m < std::size(kLightModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF32, 42, kLightModes[m], 1.0, 0.5);
    for (auto _ : state) {
        run_nodes(f, nodes, 2);
        keep(f);
    }
}

void BM_CityLightInline(benchmark::State& state) {
    Fixture& f = fixture();
    std::unique_ptr<gfunc> nodes[std::size(kLightModes)];
    for (size_t m = 0; m < std::size(kLightModes); ++m)
        nodes[m] = bench_spatial_node(f.world.get(), kF32, 42, kLightModes[m], 1.0, 0.5);
    const KVtables* t = &f.world->tables;
    for (auto _ : state) {
        for (auto& node : nodes) {
            const CityLightWork& w = *work_as<CityLightWork>(node.get());
            const auto kernel = reinterpret_cast<LatticeProcAR>(node->procSlot);
            const double amount = node->params[1];
            for (int r = 0; r < kRows; ++r) {
                // Declared outside the sample loop, so whatever the sampler leaves in it reaches
                // the next sample of the row; each row starts again from zeros. Moving it inwards
                // would change the work being timed.
                int16_t code[2] = {0, 0};
                for (int i = 0; i < kRow; ++i) {
                    const LightSample v = lattice_light_sample(t, f.xs[i] * w.f - kShift, f.ys[r][i] * w.f - kShift,
                                                               f.zs[r][i] * w.f - kShift, kernel, w.s, code);
                    f.out[0][i] = amount * v.light;
                    f.out[1][i] = amount * v.reflection;
                }
            }
        }
        keep(f);
    }
}

}  // namespace

// Registered without options, so the library reports the bare names that main looks up.
// UseRealTime, for one, would add a suffix and leave the pair unavailable.
BENCHMARK(BM_WallsNode);
BENCHMARK(BM_WallsInline);
BENCHMARK(BM_TechNoiseNode);
BENCHMARK(BM_TechNoiseInline);
BENCHMARK(BM_CityLightNode);
BENCHMARK(BM_CityLightInline);

int main(int argc, char** argv) {
    // The inline loop is the reference: at 90 µs against 100 µs for the node, the line reads
    // 0.900, just on target. The exit status is 1 when either side of a pair has no time, as when
    // a filter skips it.
    return run_and_report_ratios(argc, argv,
                                 {{"walls_node_vs_inline", "BM_WallsNode", "BM_WallsInline"},
                                  {"technoise_node_vs_inline", "BM_TechNoiseNode", "BM_TechNoiseInline"},
                                  {"citylight_node_vs_inline", "BM_CityLightNode", "BM_CityLightInline"}});
}
