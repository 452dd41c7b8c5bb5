// Lattice cells of eight samples at once, in fixed branch-free loops the
// compiler vectorises. Cells and fractions equal the scalar lattice floor
// and fraction bit for bit for every number (NaN lands in another cell, but
// its fraction stays NaN and fails the guard either way).
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "noise/exact_math.h"

inline constexpr int kBlockSamples = 8;

// The instruction sets the block forms are built for: the x86-64 baseline
// (SSE2), which every machine runs, and AVX2 and AVX-512, chosen at run time.
enum class BlockIsa { kBaseline, kAvx2, kAvx512 };

// The cells of N samples (eight, or sixteen: two octaves' points at once).
template <int N = kBlockSamples>
struct alignas(64) BlockCellsOf {
    int32_t i[N];
    double f[N];
};
using BlockCells = BlockCellsOf<>;

// L(v) = trunc(v) − (v < 0), with the saturation of the scalar helper.
// trunc comes from the round-to-nearest trick (exact below 2^51), so the
// loop needs no conversion instruction that older machines lack.
[[gnu::always_inline]] inline void block_cells_rounded(const double* v, int32_t* ci, double* cf) {
    constexpr double kRound = 6755399441055744.0;  // 1.5 · 2^52
    alignas(64) double cell[kBlockSamples];
    for (int s = 0; s < kBlockSamples; ++s) {
        const double x = v[s];
        double c = x < 2147483647.0 ? x : 2147483647.0;
        c = c > -2147483648.0 ? c : -2147483648.0;
        const double r = (c + kRound) - kRound;
        const double fl = r > c ? r - 1.0 : r;
        const double up = c < 0.0 ? 1.0 : 0.0;
        const double t = fl != c ? fl + up : fl;  // trunc(c)
        const double neg = x < 0.0 ? 1.0 : 0.0;
        cell[s] = t > -2147483648.0 ? t - neg : t;
    }
    for (int s = 0; s < kBlockSamples; ++s) {
        // cell is a whole number clamped into the int32 range above, so this
        // conversion is exact and defined; the saturating helper's checks
        // would cost the block a sixth of its time.
        ci[s] = static_cast<int32_t>(cell[s]);
        cf[s] = v[s] - cell[s];
    }
}

#if defined(__x86_64__)
// The same where the vectors convert doubles to whole numbers directly: the
// clamped value truncates exactly, and the cell is one less exactly when
// −2^31 < v < 0 (NaN compares false and keeps the clamp's 2^31 − 1). The
// chain from the point to the cell that the table reads wait for is much
// shorter than the rounding trick's. Not forced inline, as the gathers: the
// shared bodies are built for the baseline and take these in only inside the
// wide paths.
[[gnu::target("avx2")]] inline void block_cells_avx2(const double* v, int32_t* ci, double* cf) {
    const __m256d hi = _mm256_set1_pd(2147483647.0), lo = _mm256_set1_pd(-2147483648.0), zero = _mm256_setzero_pd();
    __m128i cell[2];
    for (int h = 0; h < 2; ++h) {
        const __m256d x = _mm256_loadu_pd(v + 4 * h);
        const __m128i t = _mm256_cvttpd_epi32(_mm256_max_pd(_mm256_min_pd(x, hi), lo));
        // All ones (−1) in the lanes one below their truncation: the low
        // halves of the four 64-bit compare lanes.
        const __m256i below = _mm256_castpd_si256(
            _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_LT_OQ), _mm256_cmp_pd(x, lo, _CMP_GT_OQ)));
        const __m128i below32 =
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(below, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
        cell[h] = _mm_add_epi32(t, below32);
        _mm256_storeu_pd(cf + 4 * h, _mm256_sub_pd(x, _mm256_cvtepi32_pd(cell[h])));
    }
    // One store of all eight: the vector reads of the cells that follow then
    // take them straight from it (a read across two stores waits for both).
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ci), _mm256_set_m128i(cell[1], cell[0]));
}

[[gnu::target("avx512f")]] inline void block_cells_avx512(const double* v, int32_t* ci, double* cf) {
    // The masked forms with every lane on: the plain ones start from an
    // undefined register, which the compiler warns about.
    constexpr __mmask8 kAll = 0xFF;
    const __m512d x = _mm512_loadu_pd(v);
    const __m512d lo = _mm512_set1_pd(-2147483648.0);
    const __m512d c = _mm512_maskz_max_pd(kAll, _mm512_maskz_min_pd(kAll, x, _mm512_set1_pd(2147483647.0)), lo);
    const __m256i t = _mm512_maskz_cvttpd_epi32(kAll, c);
    const __mmask8 below =
        _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(x, _mm512_setzero_pd(), _CMP_LT_OQ), x, lo, _CMP_GT_OQ);
    const __m512i t16 = _mm512_castsi256_si512(t);
    // The low half as it stands (no instruction), then a plain store: a
    // masked store would keep the reads of these cells that follow from
    // taking the value straight from the store.
    using V16 = int32_t __attribute__((vector_size(64)));
    const V16 cell = V16(_mm512_mask_sub_epi32(t16, below, t16, _mm512_set1_epi32(1)));
    const __m256i low = __m256i(__builtin_shufflevector(cell, cell, 0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ci), low);
    const __m512d td = _mm512_maskz_cvtepi32_pd(kAll, t);
    _mm512_storeu_pd(cf, _mm512_sub_pd(x, _mm512_mask_sub_pd(td, below, td, _mm512_set1_pd(1.0))));
}
#endif

// The cells of eight samples into whole numbers ci and fractions cf.
template <BlockIsa Isa>
[[gnu::always_inline]] inline void block_cells(const double* v, int32_t* ci, double* cf) {
#if defined(__x86_64__)
    if constexpr (Isa == BlockIsa::kAvx512) return block_cells_avx512(v, ci, cf);
    if constexpr (Isa == BlockIsa::kAvx2) return block_cells_avx2(v, ci, cf);
#endif
    block_cells_rounded(v, ci, cf);
}

template <BlockIsa Isa, int N>
[[gnu::always_inline]] inline void block_cells(const double* v, BlockCellsOf<N>* out) {
    static_assert(N % kBlockSamples == 0);
#pragma GCC unroll 2
    for (int g = 0; g < N; g += kBlockSamples) block_cells<Isa>(v + g, out->i + g, out->f + g);
}

// The range guard for one sample of three fractions, without branches.
[[gnu::always_inline]] inline bool block_in_range(double fx, double fy, double fz) {
    return (fx >= 0.0) & (fx <= 1.0) & (fy >= 0.0) & (fy <= 1.0) & (fz >= 0.0) & (fz <= 1.0);
}
