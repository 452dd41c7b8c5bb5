#include "noise/fbm_block.h"

#include <initializer_list>

#include "noise/perlin3d_block.h"

namespace {

void perlin_baseline(fractalsinfos* fi, const double* x, const double* y, const double* z, double f, double limit,
                     double amp, double shift, double gain, double* out) {
    fractal3D_block<PerlinNoise3DBlock<BlockIsa::kBaseline>>(fi, x, y, z, f, limit, amp, shift, gain, out);
}

#if defined(__x86_64__)
// The same code compiled for wider vectors: four or eight doubles at a time.
// No FMA is formed (-ffp-contract=off), so results stay bit-identical to the
// baseline.
[[gnu::target("avx2")]] void perlin_avx2(fractalsinfos* fi, const double* x, const double* y, const double* z, double f,
                                         double limit, double amp, double shift, double gain, double* out) {
    fractal3D_block<PerlinNoise3DBlock<BlockIsa::kAvx2>>(fi, x, y, z, f, limit, amp, shift, gain, out);
}

[[gnu::target("avx512f")]] void perlin_avx512(fractalsinfos* fi, const double* x, const double* y, const double* z,
                                              double f, double limit, double amp, double shift, double gain,
                                              double* out) {
    fractal3D_block<PerlinNoise3DBlock<BlockIsa::kAvx512>>(fi, x, y, z, f, limit, amp, shift, gain, out);
}
#endif

using BlockFn = void (*)(fractalsinfos*, const double*, const double*, const double*, double, double, double, double,
                         double, double*);

BlockFn perlin_for(BlockIsa isa) {
#if defined(__x86_64__)
    if (isa == BlockIsa::kAvx512) return perlin_avx512;
    if (isa == BlockIsa::kAvx2) return perlin_avx2;
#endif
    (void)isa;
    return perlin_baseline;
}

BlockFn choose_perlin() {
    for (BlockIsa isa : {BlockIsa::kAvx512, BlockIsa::kAvx2})
        if (block_isa_available(isa)) return perlin_for(isa);
    return perlin_baseline;
}

}  // namespace

bool block_isa_available(BlockIsa isa) {
    switch (isa) {
        case BlockIsa::kBaseline:
            return true;
#if defined(__x86_64__)
        case BlockIsa::kAvx2:
            return __builtin_cpu_supports("avx2");
        case BlockIsa::kAvx512:
            return __builtin_cpu_supports("avx512f");
#endif
        default:
            return false;
    }
}

void fractal3D_block_perlin_isa(BlockIsa isa, fractalsinfos* fi, const double* x, const double* y, const double* z,
                                double f, double limit, double amp, double shift, double gain, double* out) {
    perlin_for(block_isa_available(isa) ? isa : BlockIsa::kBaseline)(fi, x, y, z, f, limit, amp, shift, gain, out);
}

void fractal3D_block_perlin(fractalsinfos* fi, const double* x, const double* y, const double* z, double f,
                            double limit, double amp, double shift, double gain, double* out) {
    static const BlockFn chosen = choose_perlin();
    chosen(fi, x, y, z, f, limit, amp, shift, gain, out);
}
