#include "noise/fbm_block.h"

#include <initializer_list>

#include "noise/gradient_noise.h"
#include "noise/lattice2d_block.h"
#include "noise/perlin3d_block.h"
#include "noise/value_noise.h"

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

BlockIsa widest_isa() {
    for (BlockIsa isa : {BlockIsa::kAvx512, BlockIsa::kAvx2})
        if (block_isa_available(isa)) return isa;
    return BlockIsa::kBaseline;
}

BlockFn perlin_for(BlockIsa isa) {
#if defined(__x86_64__)
    if (isa == BlockIsa::kAvx512) return perlin_avx512;
    if (isa == BlockIsa::kAvx2) return perlin_avx2;
#endif
    (void)isa;
    return perlin_baseline;
}


// The 2D drivers' forms of one basis on the three instruction sets.
#define KV_FBM2D_ARGS                                                                                             \
    fractalsinfos *fi, const double *x, const double *y, double f, double limit, double amp, double shift, \
        double gain, double *out
#define KV_MF2D_ARGS                                                                                             \
    fractalsinfos *fi, const double *x, const double *y, double f, double limit, double amp, double gain, \
        double mix, double *out
#if defined(__x86_64__)
#define KV_2D_FORMS(name, Basis)                                                                                  \
    void name##_fbm_baseline(KV_FBM2D_ARGS) {                                                                     \
        fractal2D_block<Basis<BlockIsa::kBaseline>>(fi, x, y, f, limit, amp, shift, gain, out);                   \
    }                                                                                                             \
    [[gnu::target("avx2")]] void name##_fbm_avx2(KV_FBM2D_ARGS) {                                                 \
        fractal2D_block<Basis<BlockIsa::kAvx2>>(fi, x, y, f, limit, amp, shift, gain, out);                       \
    }                                                                                                             \
    [[gnu::target("avx512f")]] void name##_fbm_avx512(KV_FBM2D_ARGS) {                                            \
        fractal2D_block<Basis<BlockIsa::kAvx512>>(fi, x, y, f, limit, amp, shift, gain, out);                     \
    }                                                                                                             \
    void name##_mf_baseline(KV_MF2D_ARGS) {                                                                       \
        multifractal2D_block<Basis<BlockIsa::kBaseline>>(fi, x, y, f, limit, amp, gain, mix, out);                \
    }                                                                                                             \
    [[gnu::target("avx2")]] void name##_mf_avx2(KV_MF2D_ARGS) {                                                   \
        multifractal2D_block<Basis<BlockIsa::kAvx2>>(fi, x, y, f, limit, amp, gain, mix, out);                    \
    }                                                                                                             \
    [[gnu::target("avx512f")]] void name##_mf_avx512(KV_MF2D_ARGS) {                                              \
        multifractal2D_block<Basis<BlockIsa::kAvx512>>(fi, x, y, f, limit, amp, gain, mix, out);                  \
    }
#define KV_2D_ROW(basis, name)                                                        \
    {                                                                                 \
        basis, {name##_fbm_baseline, name##_fbm_avx2, name##_fbm_avx512}, {           \
            name##_mf_baseline, name##_mf_avx2, name##_mf_avx512                      \
        }                                                                             \
    }
#else
#define KV_2D_FORMS(name, Basis)                                                                   \
    void name##_fbm_baseline(KV_FBM2D_ARGS) {                                                      \
        fractal2D_block<Basis<BlockIsa::kBaseline>>(fi, x, y, f, limit, amp, shift, gain, out);    \
    }                                                                                              \
    void name##_mf_baseline(KV_MF2D_ARGS) {                                                        \
        multifractal2D_block<Basis<BlockIsa::kBaseline>>(fi, x, y, f, limit, amp, gain, mix, out); \
    }
#define KV_2D_ROW(basis, name)                                                                   \
    {                                                                                            \
        basis, {name##_fbm_baseline, name##_fbm_baseline, name##_fbm_baseline}, {                \
            name##_mf_baseline, name##_mf_baseline, name##_mf_baseline                           \
        }                                                                                        \
    }
#endif

KV_2D_FORMS(value, ValueNoise2DBlock)
KV_2D_FORMS(triangle, TriangleNoise2DBlock)
KV_2D_FORMS(perlin, PerlinNoise2DBlock)
KV_2D_FORMS(ridged, RidgedNoise2DBlock)
KV_2D_FORMS(soft_ridged, SoftRidgedNoise2DBlock)

// One row per basis with a block form: its forms by instruction set (baseline, AVX2, AVX-512).
struct Forms2D {
    NoiseProc2D basis;
    Fractal2DBlockProc fbm[3];
    Multifractal2DBlockProc multifractal[3];
};
const Forms2D kForms2D[] = {
    KV_2D_ROW(frandom2D, value),
    KV_2D_ROW(ftrirandom2D, triangle),
    KV_2D_ROW(fPerlinNoise2D, perlin),
    KV_2D_ROW(fRidgedPerlinNoise2D, ridged),
    KV_2D_ROW(fSRidgednoise, soft_ridged),
};

const Forms2D* forms_of(NoiseProc2D basis) {
    for (const Forms2D& row : kForms2D)
        if (row.basis == basis) return &row;
    return nullptr;
}

BlockIsa usable(BlockIsa isa) { return block_isa_available(isa) ? isa : BlockIsa::kBaseline; }


}  // namespace

Fractal2DBlockProc fractal2D_block_for_isa(BlockIsa isa, NoiseProc2D basis) {
    const Forms2D* row = forms_of(basis);
    return row ? row->fbm[int(usable(isa))] : nullptr;
}

Multifractal2DBlockProc multifractal2D_block_for_isa(BlockIsa isa, NoiseProc2D basis) {
    const Forms2D* row = forms_of(basis);
    return row ? row->multifractal[int(usable(isa))] : nullptr;
}

Fractal2DBlockProc fractal2D_block_for(NoiseProc2D basis) {
    static const BlockIsa widest = widest_isa();
    return fractal2D_block_for_isa(widest, basis);
}

Multifractal2DBlockProc multifractal2D_block_for(NoiseProc2D basis) {
    static const BlockIsa widest = widest_isa();
    return multifractal2D_block_for_isa(widest, basis);
}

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
    static const BlockFn chosen = perlin_for(widest_isa());
    chosen(fi, x, y, z, f, limit, amp, shift, gain, out);
}
