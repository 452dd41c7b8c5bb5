// The table sine against the C library's sine over one block of samples,
// as components call it per sample.
#include <cmath>
#include <memory>

#include "bench_ratio.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "platform/c_random.h"

namespace {

constexpr int kSamples = 4096;

// Both benchmarks share one instance through inputs(), so the tables are built a single time and
// the two sines read the same samples.
struct Inputs {
    std::unique_ptr<sfuncSystem> world = std::make_unique<sfuncSystem>();
    double x[kSamples];
    Inputs() {
        gKorvaneWorld = world.get();
        // A fixed seed before the tables are built gives each run the same random state at that
        // point.
        KV_srandom(7778);
        arb_init_Tables(world.get());
        // The samples run evenly from -2048 * 0.0173 = -35.43 to 2047 * 0.0173 = 35.41, about 5.6
        // turns on either side of zero, so both signs and repeated periods are measured.
        for (int i = 0; i < kSamples; ++i) x[i] = (i - kSamples / 2) * 0.0173;
    }
};
Inputs& inputs() {
    static Inputs in;
    return in;
}

void BM_TableSin(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (double v : in.x) sum += TableSin(v);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TableSin);

void BM_LibmSin(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        double sum = 0;
        for (double v : in.x) sum += std::sin(v);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LibmSin);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report_ratios(argc, argv, {{"tablesin_vs_libm_sin", "BM_TableSin", "BM_LibmSin"}});
}
