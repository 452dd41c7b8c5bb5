// fPerlinNoise3D for eight samples (or sixteen: two octaves' points): cells
// and fades in vector loops, the permutation reads gathered (lane by lane
// without gathers), then the corner dot products and blends in vector loops
// again. Bit-identical to eight scalar calls.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "noise/block_lattice.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "noise/block_reads.h"

// Copies the gradients of the entries e and e + 1 of eight samples into
// component arrays; o holds 3·e, where entry e starts among the table's
// doubles g. The six doubles of a pair are contiguous, so the vector forms
// load them two at a time and transpose; the plain form is the reference for
// machines without them.
static_assert(sizeof(dvec3) == 3 * sizeof(double));
template <BlockIsa Isa>
inline void gather_corner_pair(const double* g, const uint32_t* o, double* x0, double* y0, double* z0, double* x1,
                               double* y1, double* z1);

#if defined(__x86_64__)
template <>
[[gnu::always_inline]] inline void gather_corner_pair<BlockIsa::kBaseline>(const double* g, const uint32_t* o,
                                                                           double* x0, double* y0, double* z0,
                                                                           double* x1, double* y1, double* z1) {
    double* dst[6] = {x0, y0, z0, x1, y1, z1};
    for (int s = 0; s < kBlockSamples; s += 2) {
        const double* a = g + o[s];
        const double* b = g + o[s + 1];
        for (int q = 0; q < 3; ++q) {
            const __m128d va = _mm_loadu_pd(a + 2 * q), vb = _mm_loadu_pd(b + 2 * q);
            _mm_store_pd(dst[2 * q] + s, _mm_unpacklo_pd(va, vb));
            _mm_store_pd(dst[2 * q + 1] + s, _mm_unpackhi_pd(va, vb));
        }
    }
}

// Not forced inline: the shared block body that calls it is built for the
// baseline, which may call AVX2 code but not take it in; once that body sits
// inside the AVX2 path the compiler inlines it there.
template <>
[[gnu::target("avx2")]] inline void gather_corner_pair<BlockIsa::kAvx2>(const double* g, const uint32_t* o, double* x0,
                                                                        double* y0, double* z0, double* x1, double* y1,
                                                                        double* z1) {
    double* dst[6] = {x0, y0, z0, x1, y1, z1};
    // Fully unrolled, so the destinations stay in registers.
#pragma GCC unroll 2
    for (int s = 0; s < kBlockSamples; s += 4) {
        const double* p[4] = {g + o[s], g + o[s + 1], g + o[s + 2], g + o[s + 3]};
#pragma GCC unroll 3
        for (int q = 0; q < 3; ++q) {
            // Lanes: samples s, s + 2 in one vector and s + 1, s + 3 in the other.
            const __m256d va =
                _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p[0] + 2 * q)), _mm_loadu_pd(p[2] + 2 * q), 1);
            const __m256d vb =
                _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p[1] + 2 * q)), _mm_loadu_pd(p[3] + 2 * q), 1);
            _mm256_store_pd(dst[2 * q] + s, _mm256_unpacklo_pd(va, vb));
            _mm256_store_pd(dst[2 * q + 1] + s, _mm256_unpackhi_pd(va, vb));
        }
    }
}
#else
template <BlockIsa Isa>
inline void gather_corner_pair(const double* g, const uint32_t* o, double* x0, double* y0, double* z0, double* x1,
                               double* y1, double* z1) {
    for (int s = 0; s < kBlockSamples; ++s) {
        const double* a = g + o[s];
        x0[s] = a[0], y0[s] = a[1], z0[s] = a[2], x1[s] = a[3], y1[s] = a[4], z1[s] = a[5];
    }
}
#endif

template <BlockIsa Isa>
struct PerlinNoise3DBlock {
    // N samples, a multiple of eight: the fBm passes two octaves' points at
    // once, so the table-read chains of both are in flight together.
    template <int N = kBlockSamples>
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, const double* z,
                                                   double* out) {
        static_assert(N % kBlockSamples == 0);
        alignas(64) int32_t ix[N], iy[N], iz[N];
        alignas(64) double fx[N], fy[N], fz[N];
        for (int g = 0; g < N; g += kBlockSamples) {
            block_cells<Isa>(x + g, ix + g, fx + g);
            block_cells<Isa>(y + g, iy + g, fy + g);
            block_cells<Isa>(z + g, iz + g, fz + g);
        }

        // Entries of the four (column, layer) pairs per sample; the j + 1
        // corners are the entries after them. The index arithmetic runs on
        // vectors; the table reads are gathers where the instruction set has them.
        alignas(64) uint32_t m[4][N], r[4][N];
        for (int s = 0; s < N; ++s) {
            m[0][s] = static_cast<uint32_t>(ix[s]) & kPermMask;
            m[1][s] = (static_cast<uint32_t>(ix[s]) + 1u) & kPermMask;
        }
        block_perm_reads<Isa, N>(t->perm, m[0], r[0]);
        block_perm_reads<Isa, N>(t->perm, m[1], r[1]);
        for (int s = 0; s < N; ++s) {
            const int32_t i = ix[s];
            const int32_t i1 = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
            const uint32_t p0 = static_cast<uint32_t>(i >> 9) + r[0][s];
            const uint32_t p1 = static_cast<uint32_t>(i1 >> 9) + r[1][s];
            const uint32_t k = static_cast<uint32_t>(iz[s]), k1 = k + 1u;
            m[0][s] = (p0 + k) & kPermMask;
            m[1][s] = (p1 + k) & kPermMask;
            m[2][s] = (p0 + k1) & kPermMask;
            m[3][s] = (p1 + k1) & kPermMask;
        }
        alignas(64) uint32_t e[4][N];  // entries times three: where they start among the doubles
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) block_perm_reads<Isa, N>(t->perm, m[c], r[c]);
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            for (int s = 0; s < N; ++s) e[c][s] = ((static_cast<uint32_t>(iy[s]) + r[c][s]) & 255u) * 3u;
        // The pair reads take their entries from memory one by one: taking
        // them out of the vectors costs two instructions each on the busiest
        // ports, a load costs one on ports with room to spare.
        if constexpr (Isa != BlockIsa::kBaseline) asm("" : "+m"(e));
        // The eight corners' gradients, one array per component, so the
        // arithmetic below runs on whole vectors.
        alignas(64) double gx[8][N], gy[8][N], gz[8][N];
        constexpr BlockIsa kPairs = Isa == BlockIsa::kBaseline ? Isa : BlockIsa::kAvx2;
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
#pragma GCC unroll 2
            for (int g = 0; g < N; g += kBlockSamples)
                gather_corner_pair<kPairs>(&t->angvec[0].x, e[c] + g, gx[2 * c] + g, gy[2 * c] + g, gz[2 * c] + g,
                                           gx[2 * c + 1] + g, gy[2 * c + 1] + g, gz[2 * c + 1] + g);

        for (int s = 0; s < N; ++s) {
            const double ux = fx[s], uy = fy[s], uz = fz[s];
            const double ux1 = ux - 1.0, uy1 = uy - 1.0, uz1 = uz - 1.0;
            const double wx = fade_ss(ux), wy = fade_ss(uy), wz = fade_ss(uz);
            // The scalar form's (4·gz)·dz as gz·(4·dz), one product fewer
            // per corner: four times either factor is exact (|gz| ≤ 1/4;
            // a fraction that passes the range guard is at most 1), so both
            // round the same exact product. Out of range the sample is 0
            // whatever the product gives.
            const double vz = 4.0 * uz, vz1 = 4.0 * uz1;
#define KV_CORNER(c, dx, dy, dz) (gx[c][s] * (dx) + gy[c][s] * (dy) + gz[c][s] * (dz))
            const double l0 = blend2(KV_CORNER(0, ux, uy, vz), KV_CORNER(2, ux1, uy, vz), KV_CORNER(1, ux, uy1, vz),
                                     KV_CORNER(3, ux1, uy1, vz), wx, wy);
            const double l1 = blend2(KV_CORNER(4, ux, uy, vz1), KV_CORNER(6, ux1, uy, vz1), KV_CORNER(5, ux, uy1, vz1),
                                     KV_CORNER(7, ux1, uy1, vz1), wx, wy);
#undef KV_CORNER
            const double v = 512.0 * blend3(l0, l1, wz);
            const bool in = block_in_range(ux, uy, uz);
            out[s] = in ? v : 0.0;
        }
    }
};
