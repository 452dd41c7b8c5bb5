// Table reads of eight samples for the block forms of the lattice noises.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "noise/block_lattice.h"
#include "noise/kv_tables.h"

// Table reads of eight samples: entries of perm as whole numbers or doubles,
// the float pairs of grad and the double triples of angvec as component
// arrays. The plain forms are the reference for machines without gathers.
template <BlockIsa Isa>
struct BlockReads {
    [[gnu::always_inline]] static inline void perm(const uint32_t* table, const uint32_t* idx, uint32_t* out) {
        for (int s = 0; s < kBlockSamples; ++s) out[s] = table[idx[s]];
    }
    [[gnu::always_inline]] static inline void perm_d(const uint32_t* table, const uint32_t* idx, double* out) {
        for (int s = 0; s < kBlockSamples; ++s) out[s] = double(table[idx[s]]);
    }
    [[gnu::always_inline]] static inline void grad(const fvec2* table, const uint32_t* idx, double* gx, double* gy) {
        for (int s = 0; s < kBlockSamples; ++s) {
            gx[s] = double(table[idx[s]].x);
            gy[s] = double(table[idx[s]].y);
        }
    }
    [[gnu::always_inline]] static inline void ang(const dvec3* table, const uint32_t* idx, double* gx, double* gy,
                                                  double* gz) {
        for (int s = 0; s < kBlockSamples; ++s) {
            gx[s] = table[idx[s]].x;
            gy[s] = table[idx[s]].y;
            gz[s] = table[idx[s]].z;
        }
    }
};

#if defined(__x86_64__)
// Gathers. Not forced inline: the shared block bodies that call them are
// built for the baseline, which may call AVX2 code but not take it in; once
// a body sits inside an AVX2 or AVX-512 path the compiler inlines them there.
// The masked forms with every lane on: the plain ones start from an
// undefined register, which the compiler warns about.
[[gnu::target("avx2")]] inline __m256i gather_epi32_avx2(const uint32_t* table, __m256i i) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(table), i,
                                       _mm256_set1_epi32(-1), 4);
}
[[gnu::target("avx2")]] inline void gather_perm_avx2(const uint32_t* table, const uint32_t* idx, uint32_t* out) {
    const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), gather_epi32_avx2(table, i));
}
[[gnu::target("avx2")]] inline void gather_perm_d_avx2(const uint32_t* table, const uint32_t* idx, double* out) {
    const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx));
    // Entries are below 1024, so the signed conversion is exact.
    const __m256i v = gather_epi32_avx2(table, i);
    _mm256_storeu_pd(out, _mm256_cvtepi32_pd(_mm256_castsi256_si128(v)));
    _mm256_storeu_pd(out + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)));
}
[[gnu::target("avx2")]] inline void gather_grad_avx2(const fvec2* table, const uint32_t* idx, double* gx, double* gy) {
    const __m256i i = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx)), 1);
    const float* base = &table[0].x;
    const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    const __m256 x = _mm256_mask_i32gather_ps(_mm256_setzero_ps(), base, i, all, 4);
    const __m256 y = _mm256_mask_i32gather_ps(_mm256_setzero_ps(), base + 1, i, all, 4);
    _mm256_storeu_pd(gx, _mm256_cvtps_pd(_mm256_castps256_ps128(x)));
    _mm256_storeu_pd(gx + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)));
    _mm256_storeu_pd(gy, _mm256_cvtps_pd(_mm256_castps256_ps128(y)));
    _mm256_storeu_pd(gy + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1)));
}
[[gnu::target("avx2")]] inline void gather_ang_avx2(const dvec3* table, const uint32_t* idx, double* gx, double* gy,
                                                   double* gz) {
    const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx));
    const __m256i i3 = _mm256_add_epi32(_mm256_slli_epi32(i, 1), i);  // three doubles per entry
    const double* base = &table[0].x;
    const __m128i lo = _mm256_castsi256_si128(i3), hi = _mm256_extracti128_si256(i3, 1);
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    double* dst[3] = {gx, gy, gz};
    for (int c = 0; c < 3; ++c) {
        _mm256_storeu_pd(dst[c], _mm256_mask_i32gather_pd(_mm256_setzero_pd(), base + c, lo, all, 8));
        _mm256_storeu_pd(dst[c] + 4, _mm256_mask_i32gather_pd(_mm256_setzero_pd(), base + c, hi, all, 8));
    }
}

template <>
struct BlockReads<BlockIsa::kAvx2> {
    static inline void perm(const uint32_t* table, const uint32_t* idx, uint32_t* out) { gather_perm_avx2(table, idx, out); }
    static inline void perm_d(const uint32_t* table, const uint32_t* idx, double* out) {
        gather_perm_d_avx2(table, idx, out);
    }
    static inline void grad(const fvec2* table, const uint32_t* idx, double* gx, double* gy) {
        gather_grad_avx2(table, idx, gx, gy);
    }
    static inline void ang(const dvec3* table, const uint32_t* idx, double* gx, double* gy, double* gz) {
        gather_ang_avx2(table, idx, gx, gy, gz);
    }
};
[[gnu::target("avx512f")]] inline void gather_perm16_avx512(const uint32_t* table, const uint32_t* idx, uint32_t* out) {
    const __m512i i = _mm512_loadu_si512(idx);
    _mm512_storeu_si512(out, _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), __mmask16(0xFFFF), i, table, 4));
}

// AVX-512 machines gather with the AVX2 forms: eight lanes of 32 bits is
// what these tables need (sixteen at once: block_perm_reads below).
template <>
struct BlockReads<BlockIsa::kAvx512> : BlockReads<BlockIsa::kAvx2> {};
#endif

// N permutation entries (a multiple of eight): one gather of sixteen where
// the instruction set has it, so the whole-vector arithmetic after it reads
// them straight from where the gather put them; else reads of eight.
template <BlockIsa Isa, int N>
[[gnu::always_inline]] inline void block_perm_reads(const uint32_t* table, const uint32_t* idx, uint32_t* out) {
    static_assert(N % kBlockSamples == 0);
#if defined(__x86_64__)
    if constexpr (Isa == BlockIsa::kAvx512 && N == 2 * kBlockSamples) return gather_perm16_avx512(table, idx, out);
#endif
#pragma GCC unroll 2
    for (int g = 0; g < N; g += kBlockSamples) BlockReads<Isa>::perm(table, idx + g, out + g);
}
