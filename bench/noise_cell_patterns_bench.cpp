// Cell patterns per sample against libnoise's Perlin module at one octave
// over the same points on one thread: the city-block maze through the
// cubic cell interpolator, eight jittered region layers with an empty
// region procedure, and the patchwork at five layers. No floor yet.
#include <noise.h>

#include <memory>
#include <vector>

#include "bench_ratio.h"
#include "engine/core/world.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/cell_procedures.h"
#include "noise/maze_lattices.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "platform/c_random.h"
#include "engine/core/world_tables.h"

namespace {

// One pass covers 512 × 512 = 262,144 points in each of the four benchmarks, so their times can be
// divided directly.
constexpr int kSide = 512;

// Built once and shared by the benchmarks below, which only read it. The world is owned here, and
// fi points into it, so fi stays good as long as this object lives.
struct Inputs {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    fractalsinfos* fi;
    std::vector<double> xs, ys;
    double z = 0.5731;
    float table[16][3] = {};
    Inputs() {
        gKorvaneWorld = world.get();
        // Seeded before the tables are built, so whatever the table set-up draws from this
        // generator repeats from run to run.
        KV_srandom(7778);
        arb_init_Tables(world.get());
        fi = &world->lanes[0].fractal;
        Korvane_DefaultFractGlobals(fi);
        fi->tables = &world->tables;
        // Row n holds 16n, 100 and 255 − n: row 3 is 48, 100, 252 and row 15 is 240, 100, 240.
        for (int n = 0; n < 16; ++n) table[n][0] = float(n * 16), table[n][1] = 100, table[n][2] = float(255 - n);
        // About 16 samples per unit, from −3.1 to about 28.2; the first 51 values are negative, so
        // cells on both sides of zero are visited.
        for (int i = 0; i < kSide; ++i) xs.push_back(-3.1 + i * 0.0613);
        for (int j = 0; j < kSide; ++j) ys.push_back(1.7 + j * 0.0577);
    }
};
Inputs& inputs() {
    // Constructed on the first call. Each benchmark calls this before its timed loop, so the
    // set-up is never measured.
    static Inputs in;
    return in;
}

// Writes to neither colour pointer, which leaves the layers' own work as the only thing timed.
int32_t empty_region(fractalsinfos*, double, double, double, int32_t, vec3*, vec4*) { return 0; }

void BM_CityBlocksCubic(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        vec4 out{};
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                fmazeColorCubic(in.fi->tables, in.xs[i], in.ys[j], 0.0, LABTXT_CityBblock, in.table, &out, 6.0);
                sum += out.w + out.x;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CityBlocksCubic)->Unit(benchmark::kMillisecond);

void BM_RegionJitterOverlap8(benchmark::State& state) {
    Inputs& in = inputs();
    vec3 colours[8] = {};
    for (auto _ : state) {
        // Cleared once per pass and not between points.
        vec4 out{};
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
                fregionJitterOverlap8(in.fi, in.xs[i], in.ys[j], 0.0, empty_region, colours, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RegionJitterOverlap8)->Unit(benchmark::kMillisecond);

void BM_Patchwork5(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                vec3 out;
                R_patchwork(in.fi->tables, in.xs[i], in.ys[j], 1.3, 0.1, 0.2, 0.35, 5, &out);
                sum += out.x + out.y + out.z;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Patchwork5)->Unit(benchmark::kMillisecond);

void BM_LibnoisePerlin1(benchmark::State& state) {
    Inputs& in = inputs();
    noise::module::Perlin perlin;
    // The module starts with six octaves; one leaves a single gradient noise evaluation per point.
    perlin.SetOctaveCount(1);
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) sum += perlin.GetValue(in.xs[i], in.ys[j], in.z);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibnoisePerlin1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Each ratio is the time of the second name over that of the first: 8 ms for ours and 4 ms for
    // Perlin give 0.5. The strings must match the registered function names.
    return run_and_report_ratios(argc, argv,
                                 {
                                     {"city_blocks_cubic_vs_perlin1", "BM_CityBlocksCubic", "BM_LibnoisePerlin1"},
                                     {"region_jitter_overlap8_vs_perlin1", "BM_RegionJitterOverlap8",
                                      "BM_LibnoisePerlin1"},
                                     {"patchwork5_vs_perlin1", "BM_Patchwork5", "BM_LibnoisePerlin1"},
                                 });
}
