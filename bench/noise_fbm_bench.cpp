// Our 3D gradient fBm and value noise against libnoise's Perlin module and
// value noise, over the same 512 × 512 slice of points on one thread.
#include <noise.h>

#include <memory>
#include <vector>

#include "bench_ratio.h"
#include "engine/core/world.h"
#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "platform/c_random.h"
#include "engine/core/world_tables.h"

namespace {

// Must be a multiple of kBlockSamples: the block loops step by that amount and hand over pointers
// into xs and zs, so a partial last block would read past their ends.
constexpr int kSide = 512;
// Six octaves that start at 1 and double have the frequencies 1, 2, 4, 8, 16 and 32, so this limit
// leaves all six in.
constexpr double kLimit = 1e6;  // far above the sixth octave

struct Inputs {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    fractalsinfos* fi;
    std::vector<double> xs, ys, zs;  // one row of x, the row values of y, a fixed z
    double z = 0.5731;
    Inputs() {
        gKorvaneWorld = world.get();
        KV_srandom(7778);
        arb_init_Tables(world.get());
        fi = &world->lanes[0].fractal;
        Korvane_DefaultFractGlobals(fi);
        // This is the resting value. SixOctaves lowers it to 6 around each fBm call and then
        // brings the 16 back.
        fi->octaves = 16;
        fi->tables = &world->tables;
        for (int i = 0; i < kSide; ++i) xs.push_back(-3.1 + i * 0.01371);
        for (int j = 0; j < kSide; ++j) ys.push_back(1.7 + j * 0.01733);
        // The block form takes z as an array. With a full row of equal values, &zs[i] serves any
        // block start just as &xs[i] does.
        zs.assign(kSide, z);
    }
};
Inputs& inputs() {
    static Inputs in;
    return in;
}

// The settings a component would set for one call and put back afterwards.
struct SixOctaves {
    fractalsinfos* fi;
    short octaves;
    double lacunarity, bandlimit;
    // The initialisers save the three old values before the body overwrites them. Reading them any
    // later would save the new settings.
    explicit SixOctaves(fractalsinfos* f)
        : fi(f), octaves(f->octaves), lacunarity(f->lacunarity), bandlimit(f->bandlimit) {
        fi->octaves = 6;
        fi->lacunarity = 2.0;
        fi->bandlimit = 0.5;
    }
    // Runs when the enclosing scope ends, so one call's settings cannot leak into the next
    // benchmark, which shares the same record.
    ~SixOctaves() {
        fi->octaves = octaves;
        fi->lacunarity = lacunarity;
        fi->bandlimit = bandlimit;
    }
};

void BM_OursFbmBlock(benchmark::State& state) {
    Inputs& in = inputs();
    double out[kBlockSamples];
    double yrow[kBlockSamples];
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j) {
            // One y value is spread over a whole block, once per row; this small cost is inside
            // the measured time.
            for (double& v : yrow) v = in.ys[j];
            for (int i = 0; i < kSide; i += kBlockSamples) {
                // Set and put back once per block, and counted in the time, as a component would
                // pay for it.
                SixOctaves six(in.fi);
                fractal3D_block_perlin(in.fi, &in.xs[i], yrow, &in.zs[i], 1.0, kLimit, 1.0, 0.0, 0.5, out);
                for (double v : out) sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OursFbmBlock)->Unit(benchmark::kMillisecond);

// The block form on one instruction set on purpose.
void BM_OursFbmBlockIsa(benchmark::State& state, BlockIsa isa) {
    Inputs& in = inputs();
    double out[kBlockSamples];
    double yrow[kBlockSamples];
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j) {
            for (double& v : yrow) v = in.ys[j];
            for (int i = 0; i < kSide; i += kBlockSamples) {
                SixOctaves six(in.fi);
                fractal3D_block_perlin_isa(isa, in.fi, &in.xs[i], yrow, &in.zs[i], 1.0, kLimit, 1.0, 0.0, 0.5, out);
                for (double v : out) sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
// The second argument becomes the suffix of the registered name, here BM_OursFbmBlockIsa/baseline,
// which is the string main looks up.
BENCHMARK_CAPTURE(BM_OursFbmBlockIsa, baseline, BlockIsa::kBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OursFbmBlockIsa, avx2, BlockIsa::kAvx2)->Unit(benchmark::kMillisecond);

void BM_OursFbmScalar(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                // Here the settings are saved, changed and restored for each sample, 262,144 times
                // a pass, where the block form does so once per block. That overhead is part of
                // the scalar result.
                SixOctaves six(in.fi);
                sum += fractal3D_procptr(in.fi, fPerlinNoise3D, in.xs[i], in.ys[j], in.z, 1.0, kLimit, 1.0, 0.0, 0.5);
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OursFbmScalar)->Unit(benchmark::kMillisecond);

void BM_LibnoisePerlin(benchmark::State& state) {
    Inputs& in = inputs();
    noise::module::Perlin perlin;
    perlin.SetOctaveCount(6);
    // Octave count and lacunarity repeat the values in SixOctaves and must change together with
    // them, or the two sides no longer do the same number of octaves.
    perlin.SetLacunarity(2.0);
    // Each octave weighs half the one before: 1, 1/2, 1/4 down to 1/32.
    perlin.SetPersistence(0.5);
    // Standard quality blends the lattice corners with the cubic curve 3t² − 2t³, between the
    // linear fast mode and the quintic best mode.
    perlin.SetNoiseQuality(noise::QUALITY_STD);
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) sum += perlin.GetValue(in.xs[i], in.ys[j], in.z);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibnoisePerlin)->Unit(benchmark::kMillisecond);

void BM_OursValueNoise(benchmark::State& state) {
    Inputs& in = inputs();
    const KVtables* t = in.fi->tables;
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) sum += frandom3D(t, in.xs[i], in.ys[j], in.z);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OursValueNoise)->Unit(benchmark::kMillisecond);

// Calls the library's free function with seed 0, not a module object, so one lookup per point is
// measured with no octave loop around it.
void BM_LibnoiseValueNoise(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
                sum += noise::ValueCoherentNoise3D(in.xs[i], in.ys[j], in.z, 0, noise::QUALITY_STD);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibnoiseValueNoise)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Four of the five ratios divide the same libnoise fBm time by a different form of ours, so
    // they can be compared with each other; value noise has its own reference.
    return run_and_report_ratios(
        argc, argv,
        {{"gradient_fbm_vs_libnoise", "BM_OursFbmBlock", "BM_LibnoisePerlin"},
         {"gradient_fbm_baseline_isa_vs_libnoise", "BM_OursFbmBlockIsa/baseline", "BM_LibnoisePerlin"},
         {"gradient_fbm_avx2_vs_libnoise", "BM_OursFbmBlockIsa/avx2", "BM_LibnoisePerlin"},
         {"gradient_fbm_scalar_vs_libnoise", "BM_OursFbmScalar", "BM_LibnoisePerlin"},
         {"value_noise_vs_libnoise", "BM_OursValueNoise", "BM_LibnoiseValueNoise"}});
}
