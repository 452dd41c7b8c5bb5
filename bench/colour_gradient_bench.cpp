// The palette lookups against a plain two-neighbour lookup with the same end
// tests, over positions spread across −0.1..1.1 in blocks of eight on a
// 16-colour palette, as shaders and components call them per sample.
#include <array>
#include <vector>

#include "bench_ratio.h"
#include "colour/colour_gradient.h"

namespace {

// Has to be divisible by 8, since Inputs cuts the positions into whole blocks of eight.
constexpr int kPositions = 4096;

struct Inputs {
    cpalette palette{};
    std::vector<std::array<double, 8>> blocks;
    Inputs() {
        palette.count = 16;
        for (int i = 0; i < 16; ++i)
            palette.colours[i] = {255, uint8_t(i * 16), uint8_t(255 - i * 13), uint8_t((i * 97) & 255)};
        blocks.resize(kPositions / 8);
        // An odd multiplier modulo 4096 yields each of 0..4095 exactly once, in scattered order: i
        // = 0 gives −0.1, i = 1 gives 2481 and so about 0.627. Roughly a twelfth of the positions
        // fall beyond each end, so both end tests are exercised.
        for (int i = 0; i < kPositions; ++i) blocks[i / 8][i % 8] = -0.1 + 1.2 * ((i * 2654435761u) % kPositions) / kPositions;
    }
};
Inputs& inputs() {
    static Inputs in;
    return in;
}

// The reference: the shortest lookup with the same end tests.
inline void plain_lookup(const normalcolor* c, int count, double t, double* r, double* g, double* b) {
    int i;
    double f;
    if (count <= 1 || t <= 0) {
        i = 0;
        f = 0;
    } else if (t >= 1) {
        // Takes the last pair at full weight so that c[i + 1] stays inside the palette: with 16
        // colours, i = 14 and f = 1 give entry 15.
        i = count - 2;
        f = 1;
    } else {
        // With 16 colours, t = 0.5 gives x = 7.5, so i = 7 and f = 0.5: halfway between entries 7
        // and 8.
        const double x = (count - 1) * t;
        i = static_cast<int>(x);
        f = x - i;
    }
    *r = c[i].red + f * (c[i + 1].red - c[i].red);
    *g = c[i].green + f * (c[i + 1].green - c[i].green);
    *b = c[i].blue + f * (c[i + 1].blue - c[i].blue);
}

void BM_fcolorgradient(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        for (const auto& block : in.blocks) {
            double r[8], g[8], b[8];
            for (int k = 0; k < 8; ++k) fcolorgradient(in.palette.colours, in.palette.count, block[k], &r[k], &g[k], &b[k]);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(b);
        }
    }
}
BENCHMARK(BM_fcolorgradient);

void BM_colorgradient(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        for (const auto& block : in.blocks) {
            // Results are gathered as whole colours here, while the reference writes three doubles
            // per position, so this ratio includes that difference too.
            normalcolor c[8];
            for (int k = 0; k < 8; ++k) c[k] = colorgradient(in.palette.colours, in.palette.count, block[k]);
            benchmark::DoNotOptimize(c);
        }
    }
}
BENCHMARK(BM_colorgradient);

void BM_plain_lookup(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        for (const auto& block : in.blocks) {
            double r[8], g[8], b[8];
            for (int k = 0; k < 8; ++k) plain_lookup(in.palette.colours, in.palette.count, block[k], &r[k], &g[k], &b[k]);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(g);
            benchmark::DoNotOptimize(b);
        }
    }
}
BENCHMARK(BM_plain_lookup);

}  // namespace

int main(int argc, char** argv) {
    // Both ratios share the one BM_plain_lookup time, so filtering it out makes both unavailable.
    return run_and_report_ratios(argc, argv,
                                 {{"fcolorgradient_vs_plain_lookup", "BM_fcolorgradient", "BM_plain_lookup"},
                                  {"colorgradient_vs_plain_lookup", "BM_colorgradient", "BM_plain_lookup"}});
}
