// Our jittered-cell Voronoi value per call against libnoise's Voronoi
// module (default settings) over the same points on one thread: ours looks
// at 9 cells where the reference looks at 125, so it must stay ahead.
// Beside it, without a floor, the rock bases at 16 octaves against
// libnoise's Perlin module at 16 octaves.
#include <noise.h>

#include <memory>
#include <vector>

#include "bench_ratio.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/fp_bases.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/rock_bases.h"
#include "platform/c_random.h"
#include "engine/core/world_tables.h"

namespace {

constexpr int kSide = 512;      // Voronoi grid
// 128 × 128 points at 16 octaves make 262,144 octave evaluations, as many as the 512 × 512 grid
// has points.
constexpr int kRockSide = 128;  // rock grid (16 octaves per point)
// A frequency that starts at 1 and doubles reaches only 2^15 = 32,768 at the 16th octave, so a
// limit of this size cuts none off.
constexpr double kLimit = 1e9;  // far above the 16th octave

struct Inputs {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    fractalsinfos* fi;
    std::vector<double> xs, ys;
    double z = 0.5731;
    // The constructor stores this array's address in the fractal settings, so the object must stay
    // where it was built. The static in inputs() sees to that.
    double colours[6] = {12, 40, 200, 250, 90, 3};
    Inputs() {
        gKorvaneWorld = world.get();
        KV_srandom(7778);
        arb_init_Tables(world.get());
        fi = &world->lanes[0].fractal;
        Korvane_DefaultFractGlobals(fi);
        // Written after Korvane_DefaultFractGlobals, so that call cannot replace it. The rock
        // benchmarks pass no octave count of their own and rely on this one.
        fi->octaves = 16;
        fi->tables = &world->tables;
        fi->colors = colours;
        world->tables.palette.count = 2;
        // Only entry 1 is set; entry 0 keeps what the world's construction and the table set-up
        // left there.
        world->tables.palette.colours[1] = {255, 200, 100, 50};
        // The Voronoi grid runs over x from −3.1 to about 3.9. The rock loops take the first 128
        // values of the same arrays, so they stop near x = −1.36 and y = 3.90.
        for (int i = 0; i < kSide; ++i) xs.push_back(-3.1 + i * 0.01371);
        for (int j = 0; j < kSide; ++j) ys.push_back(1.7 + j * 0.01733);
    }
};
Inputs& inputs() {
    static Inputs in;
    return in;
}

void BM_OursVoron(benchmark::State& state) {
    Inputs& in = inputs();
    const KVtables* t = in.fi->tables;
    for (auto _ : state) {
        double sum = 0;
        // Ours takes x and y only, while the reference is three-dimensional and gets the fixed z
        // beside the same x and y.
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) sum += Jitter_Voron(t, in.xs[i], in.ys[j]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OursVoron)->Unit(benchmark::kMillisecond);

void BM_LibnoiseVoronoi(benchmark::State& state) {
    Inputs& in = inputs();
    noise::module::Voronoi voronoi;  // default settings
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) sum += voronoi.GetValue(in.xs[i], in.ys[j], in.z);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibnoiseVoronoi)->Unit(benchmark::kMillisecond);

void BM_OursSharpRock16(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kRockSide; ++j)
            for (int i = 0; i < kRockSide; ++i)
                sum += Multifractal2Dparam_procptr(in.fi, fpnoise_sharpdrock, in.xs[i], in.ys[j], 0.2, 0.6, 1.0, kLimit,
                                                   1.0, 0.5);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OursSharpRock16)->Unit(benchmark::kMillisecond);

void BM_OursFuturRock16(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kRockSide; ++j)
            for (int i = 0; i < kRockSide; ++i) {
                // Cleared for each point, so nothing carries over from the point before.
                vec4 out{};
                MFPV4d_procptr(in.fi, fp4futur, in.xs[i], in.ys[j], in.z, 0.2, 0.6, 1.0, kLimit, 0.5, &out);
                sum += out.w + out.x;
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OursFuturRock16)->Unit(benchmark::kMillisecond);

void BM_LibnoisePerlin16(benchmark::State& state) {
    Inputs& in = inputs();
    noise::module::Perlin perlin;
    // Frequency 1, lacunarity 2 and persistence 0.5 stay at the module's defaults; only the octave
    // count is brought level with ours.
    perlin.SetOctaveCount(16);
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kRockSide; ++j)
            for (int i = 0; i < kRockSide; ++i) sum += perlin.GetValue(in.xs[i], in.ys[j], in.z);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibnoisePerlin16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The reference's time is divided by ours, so a value above 1 means ours is faster. Both rock
    // entries share one Perlin run as their reference.
    return run_and_report_ratios(
        argc, argv,
        {{"jitter_voron_vs_libnoise_voronoi", "BM_OursVoron", "BM_LibnoiseVoronoi"},
         {"sharpdrock_16_octaves_vs_libnoise_perlin_16", "BM_OursSharpRock16", "BM_LibnoisePerlin16"},
         {"fp4futur_16_octaves_vs_libnoise_perlin_16", "BM_OursFuturRock16", "BM_LibnoisePerlin16"}});
}
