/*
 * Builds the eight-sample noise drivers once per instruction set and picks among them at run time.
 * The templates of fbm_block.h are instantiated in thin wrapper functions, one per basis, driver
 * and instruction set; the 2D wrappers are collected in a constant table searched by the basis's
 * scalar procedure. A caller passes that procedure and gets a block function pointer, or null if
 * the basis has no row. Both the 2D and the Perlin 3D path share one cached choice of the widest
 * set, and a set the machine cannot run is replaced by the baseline before a pointer is handed
 * out.
 */
#include "noise/fbm_block.h"

#include <initializer_list>

#include "noise/gradient_noise.h"
#include "noise/lattice2d_block.h"
#include "noise/perlin3d_block.h"
#include "noise/value_noise.h"

namespace {

// The wrapper carries no target attribute, so it runs wherever the program does. The block
// templates are forced inline, so their loops are compiled for the instruction set of the wrapper
// around them; as separate functions they would not take on its target.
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

// Must only be reached after block_isa_available has confirmed the set: on a processor without
// AVX-512F the first such instruction would raise an illegal-instruction fault.
[[gnu::target("avx512f")]] void perlin_avx512(fractalsinfos* fi, const double* x, const double* y, const double* z,
                                              double f, double limit, double amp, double shift, double gain,
                                              double* out) {
    fractal3D_block<PerlinNoise3DBlock<BlockIsa::kAvx512>>(fi, x, y, z, f, limit, amp, shift, gain, out);
}
#endif

using BlockFn = void (*)(fractalsinfos*, const double*, const double*, const double*, double, double, double, double,
                         double, double*);

// The list runs from widest to narrowest because the first available set is returned. On other
// architectures than x86-64 both entries report unavailable and the baseline remains.
BlockIsa widest_isa() {
    for (BlockIsa isa : {BlockIsa::kAvx512, BlockIsa::kAvx2})
        if (block_isa_available(isa)) return isa;
    return BlockIsa::kBaseline;
}

// Does no availability check of its own, so callers must pass a set this machine runs.
BlockFn perlin_for(BlockIsa isa) {
#if defined(__x86_64__)
    if (isa == BlockIsa::kAvx512) return perlin_avx512;
    if (isa == BlockIsa::kAvx2) return perlin_avx2;
#endif
    (void)isa;
    return perlin_baseline;
}


// The 2D drivers' forms of one basis on one instruction set: fBm,
// multifractal, unbalanced multifractal and the basis alone.
#define KV_2D_ISA_FORMS(name, Basis, isa, Isa, ...)                                                               \
    __VA_ARGS__ void name##_fbm_##isa(fractalsinfos* fi, const double* x, const double* y, double f, double limit, \
                                      double amp, double shift, double gain, double* out) {                        \
        fractal2D_block<Basis<BlockIsa::Isa>>(fi, x, y, f, limit, amp, shift, gain, out);                          \
    }                                                                                                              \
    __VA_ARGS__ void name##_mf_##isa(fractalsinfos* fi, const double* x, const double* y, double f, double limit,  \
                                     double amp, double gain, double mix, double* out) {                           \
        multifractal2D_block<Basis<BlockIsa::Isa>>(fi, x, y, f, limit, amp, gain, mix, out);                       \
    }                                                                                                              \
    __VA_ARGS__ void name##_mfu_##isa(fractalsinfos* fi, const double* x, const double* y, double shift, double f, \
                                      double limit, const double* amp, double wscale, const double* gain,          \
                                      const double* mix, double* out) {                                            \
        multifractal2D_unbal_block<Basis<BlockIsa::Isa>>(fi, x, y, shift, f, limit, amp, wscale, gain, mix, out);  \
    }                                                                                                              \
    __VA_ARGS__ void name##_noise_##isa(const KVtables* t, const double* x, const double* y, double* out) {        \
        Basis<BlockIsa::Isa>::eval(t, x, y, out);                                                                  \
    }
// The initialiser is positional: the order of the brace groups must follow the members of Forms2D,
// and a, b, c must stay in the order baseline, AVX2, AVX-512, because form_of indexes by BlockIsa.
#define KV_2D_FORMS_ROW(basis, name, a, b, c)                                                             \
    {                                                                                                     \
        basis, {name##_fbm_##a, name##_fbm_##b, name##_fbm_##c}, {name##_mf_##a, name##_mf_##b, name##_mf_##c}, \
            {name##_mfu_##a, name##_mfu_##b, name##_mfu_##c}, {                                           \
            name##_noise_##a, name##_noise_##b, name##_noise_##c                                          \
        }                                                                                                 \
    }
#if defined(__x86_64__)
// The last argument is pasted in front of each function as its target attribute; the baseline
// leaves it out. One use makes 12 functions, four forms on three sets.
#define KV_2D_FORMS(name, Basis)                                                       \
    KV_2D_ISA_FORMS(name, Basis, baseline, kBaseline)                                  \
    KV_2D_ISA_FORMS(name, Basis, avx2, kAvx2, [[gnu::target("avx2")]])                \
    KV_2D_ISA_FORMS(name, Basis, avx512, kAvx512, [[gnu::target("avx512f")]])
#define KV_2D_ROW(basis, name) KV_2D_FORMS_ROW(basis, name, baseline, avx2, avx512)
#else
#define KV_2D_FORMS(name, Basis) KV_2D_ISA_FORMS(name, Basis, baseline, kBaseline)
// The baseline fills all three places, so the rows keep the same shape and hold no null entry.
#define KV_2D_ROW(basis, name) KV_2D_FORMS_ROW(basis, name, baseline, baseline, baseline)
#endif

// Each name made here must also have a row in kForms2D to be found. The five bases give 60
// functions on x86-64 and 20 elsewhere.
KV_2D_FORMS(value, ValueNoise2DBlock)
KV_2D_FORMS(triangle, TriangleNoise2DBlock)
KV_2D_FORMS(perlin, PerlinNoise2DBlock)
KV_2D_FORMS(ridged, RidgedNoise2DBlock)
KV_2D_FORMS(soft_ridged, SoftRidgedNoise2DBlock)

// One row per basis with a block form: its forms by instruction set (baseline, AVX2, AVX-512).
struct Forms2D {
    // The search key: the address of the scalar procedure, whose results the row's block forms
    // must reproduce bit for bit.
    NoiseProc2D basis;
    Fractal2DBlockProc fbm[3];
    Multifractal2DBlockProc multifractal[3];
    Multifractal2DUnbalBlockProc unbalanced[3];
    Noise2DBlockProc noise[3];
};
const Forms2D kForms2D[] = {
    KV_2D_ROW(frandom2D, value),
    KV_2D_ROW(ftrirandom2D, triangle),
    KV_2D_ROW(fPerlinNoise2D, perlin),
    KV_2D_ROW(fRidgedPerlinNoise2D, ridged),
    KV_2D_ROW(fSRidgednoise, soft_ridged),
};

// A linear search by function address; a basis that is not listed, or a null one, gives null.
const Forms2D* forms_of(NoiseProc2D basis) {
    for (const Forms2D& row : kForms2D)
        if (row.basis == basis) return &row;
    return nullptr;
}

BlockIsa usable(BlockIsa isa) { return block_isa_available(isa) ? isa : BlockIsa::kBaseline; }

// The widest instruction set, found once.
BlockIsa chosen_isa() {
    // A function-local static, so the first call detects the set and concurrent first calls wait
    // for that one result.
    static const BlockIsa widest = widest_isa();
    return widest;
}


}  // namespace

namespace {
// The form of a basis's row on the instruction set (or the baseline); null without a row.
template <typename Proc>
Proc form_of(Proc const (Forms2D::*forms)[3], BlockIsa isa, NoiseProc2D basis) {
    // The member pointer selects which of the four arrays to read, so one function serves all the
    // drivers. An unavailable set drops straight to the baseline: AVX-512 asked for on a machine
    // with only AVX2 gives the baseline form, not the AVX2 one.
    const Forms2D* row = forms_of(basis);
    return row ? (row->*forms)[int(usable(isa))] : nullptr;
}
}  // namespace

Fractal2DBlockProc fractal2D_block_for_isa(BlockIsa isa, NoiseProc2D basis) {
    return form_of(&Forms2D::fbm, isa, basis);
}
Multifractal2DBlockProc multifractal2D_block_for_isa(BlockIsa isa, NoiseProc2D basis) {
    return form_of(&Forms2D::multifractal, isa, basis);
}
Multifractal2DUnbalBlockProc multifractal2D_unbal_block_for_isa(BlockIsa isa, NoiseProc2D basis) {
    return form_of(&Forms2D::unbalanced, isa, basis);
}
Noise2DBlockProc noise2D_block_for_isa(BlockIsa isa, NoiseProc2D basis) {
    return form_of(&Forms2D::noise, isa, basis);
}

// The result depends only on the basis for the life of the process, so a caller may look it up
// once and keep it, but must test it for null.
Fractal2DBlockProc fractal2D_block_for(NoiseProc2D basis) { return fractal2D_block_for_isa(chosen_isa(), basis); }
Multifractal2DBlockProc multifractal2D_block_for(NoiseProc2D basis) {
    return multifractal2D_block_for_isa(chosen_isa(), basis);
}
Multifractal2DUnbalBlockProc multifractal2D_unbal_block_for(NoiseProc2D basis) {
    return multifractal2D_unbal_block_for_isa(chosen_isa(), basis);
}
Noise2DBlockProc noise2D_block_for(NoiseProc2D basis) { return noise2D_block_for_isa(chosen_isa(), basis); }

void fractal2D_eight(fractalsinfos* fi, NoiseProc2D basis, const double* x, const double* y, double f, double limit,
                     double amp, double shift, double gain, double* out) {
    // Looks the basis up on each call. Both paths read a sample's coordinates before writing its
    // result, so out may be the same array as x or y.
    if (const Fractal2DBlockProc block = fractal2D_block_for(basis)) {
        block(fi, x, y, f, limit, amp, shift, gain, out);
        return;
    }
    for (int k = 0; k < kBlockSamples; ++k) out[k] = fractal2D_procptr(fi, basis, x[k], y[k], f, limit, amp, shift, gain);
}

bool block_isa_available(BlockIsa isa) {
    switch (isa) {
        case BlockIsa::kBaseline:
            return true;
#if defined(__x86_64__)
        case BlockIsa::kAvx2:
            // The feature names tested here must match the target attributes on the wrappers; a
            // wrapper built for a further extension would need its own test.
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
    // The check comes before perlin_for, which would otherwise return a wide wrapper the processor
    // cannot execute.
    perlin_for(block_isa_available(isa) ? isa : BlockIsa::kBaseline)(fi, x, y, z, f, limit, amp, shift, gain, out);
}

void fractal3D_block_perlin(fractalsinfos* fi, const double* x, const double* y, const double* z, double f,
                            double limit, double amp, double shift, double gain, double* out) {
    // Keeps the function pointer itself, so later calls skip both detection and selection and cost
    // one indirect call.
    static const BlockFn chosen = perlin_for(chosen_isa());
    chosen(fi, x, y, z, f, limit, amp, shift, gain, out);
}
