#include "noise/fbm_block.h"

#include "noise/perlin3d_block.h"

namespace {

void perlin_baseline(fractalsinfos* fi, const double* x, const double* y, const double* z, double f, double limit,
                     double amp, double shift, double gain, double* out) {
    fractal3D_block<PerlinNoise3DBlock<BlockIsa::kBaseline>>(fi, x, y, z, f, limit, amp, shift, gain, out);
}

#if defined(__x86_64__)
// The same code compiled for AVX2: four doubles per vector. No FMA is
// enabled, so results stay bit-identical to the baseline.
[[gnu::target("avx2")]] void perlin_avx2(fractalsinfos* fi, const double* x, const double* y, const double* z, double f,
                                         double limit, double amp, double shift, double gain, double* out) {
    fractal3D_block<PerlinNoise3DBlock<BlockIsa::kAvx2>>(fi, x, y, z, f, limit, amp, shift, gain, out);
}
#endif

using BlockFn = void (*)(fractalsinfos*, const double*, const double*, const double*, double, double, double, double,
                         double, double*);

BlockFn choose_perlin() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return perlin_avx2;
#endif
    return perlin_baseline;
}

}  // namespace

bool block_isa_available(BlockIsa isa) {
    if (isa == BlockIsa::kBaseline) return true;
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void fractal3D_block_perlin_isa(BlockIsa isa, fractalsinfos* fi, const double* x, const double* y, const double* z,
                                double f, double limit, double amp, double shift, double gain, double* out) {
#if defined(__x86_64__)
    if (isa == BlockIsa::kAvx2 && block_isa_available(isa)) {
        perlin_avx2(fi, x, y, z, f, limit, amp, shift, gain, out);
        return;
    }
#endif
    (void)isa;
    perlin_baseline(fi, x, y, z, f, limit, amp, shift, gain, out);
}

void fractal3D_block_perlin(fractalsinfos* fi, const double* x, const double* y, const double* z, double f,
                            double limit, double amp, double shift, double gain, double* out) {
    static const BlockFn chosen = choose_perlin();
    chosen(fi, x, y, z, f, limit, amp, shift, gain, out);
}
