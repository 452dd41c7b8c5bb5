// fPerlinNoise3D for eight samples: cells and fades in vector loops, the
// permutation reads gathered (lane by lane without gathers), then the corner dot products and blends in vector
// loops again. Bit-identical to eight scalar calls.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "noise/block_lattice.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "noise/block_reads.h"

// Copies the gradients of the entries e and e + 1 of eight samples into
// component arrays. The six doubles of a pair are contiguous, so the vector
// forms load them two at a time and transpose; the plain form is the
// reference for machines without them.
template <BlockIsa Isa>
inline void gather_corner_pair(const dvec3* g, const uint32_t* e, double* x0, double* y0, double* z0, double* x1,
                               double* y1, double* z1);

#if defined(__x86_64__)
template <>
[[gnu::always_inline]] inline void gather_corner_pair<BlockIsa::kBaseline>(const dvec3* g, const uint32_t* e,
                                                                           double* x0, double* y0, double* z0,
                                                                           double* x1, double* y1, double* z1) {
    double* dst[6] = {x0, y0, z0, x1, y1, z1};
    for (int s = 0; s < kBlockSamples; s += 2) {
        const double* a = &g[e[s]].x;
        const double* b = &g[e[s + 1]].x;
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
[[gnu::target("avx2")]] inline void gather_corner_pair<BlockIsa::kAvx2>(const dvec3* g, const uint32_t* e, double* x0,
                                                                        double* y0, double* z0, double* x1, double* y1,
                                                                        double* z1) {
    double* dst[6] = {x0, y0, z0, x1, y1, z1};
    // Fully unrolled, so the destinations stay in registers.
#pragma GCC unroll 2
    for (int s = 0; s < kBlockSamples; s += 4) {
        const double* p[4] = {&g[e[s]].x, &g[e[s + 1]].x, &g[e[s + 2]].x, &g[e[s + 3]].x};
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
inline void gather_corner_pair(const dvec3* g, const uint32_t* e, double* x0, double* y0, double* z0, double* x1,
                               double* y1, double* z1) {
    for (int s = 0; s < kBlockSamples; ++s) {
        const dvec3 &a = g[e[s]], &b = g[e[s] + 1];
        x0[s] = a.x, y0[s] = a.y, z0[s] = a.z, x1[s] = b.x, y1[s] = b.y, z1[s] = b.z;
    }
}
#endif

template <BlockIsa Isa>
struct PerlinNoise3DBlock {
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, const double* z,
                                                   double* out) {
        BlockCells cx, cy, cz;
        block_cells<Isa>(x, &cx);
        block_cells<Isa>(y, &cy);
        block_cells<Isa>(z, &cz);

        // Entries of the four (column, layer) pairs per sample; the j + 1
        // corners are the entries after them. The index arithmetic runs on
        // vectors; the table reads are gathers where the instruction set has them.
        alignas(64) uint32_t m[4][kBlockSamples], r[4][kBlockSamples];
        for (int s = 0; s < kBlockSamples; ++s) {
            m[0][s] = static_cast<uint32_t>(cx.i[s]) & kPermMask;
            m[1][s] = (static_cast<uint32_t>(cx.i[s]) + 1u) & kPermMask;
        }
        BlockReads<Isa>::perm(t->perm, m[0], r[0]);
        BlockReads<Isa>::perm(t->perm, m[1], r[1]);
        for (int s = 0; s < kBlockSamples; ++s) {
            const int32_t i = cx.i[s];
            const int32_t i1 = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
            const uint32_t p0 = static_cast<uint32_t>(i >> 9) + r[0][s];
            const uint32_t p1 = static_cast<uint32_t>(i1 >> 9) + r[1][s];
            const uint32_t k = static_cast<uint32_t>(cz.i[s]), k1 = k + 1u;
            m[0][s] = (p0 + k) & kPermMask;
            m[1][s] = (p1 + k) & kPermMask;
            m[2][s] = (p0 + k1) & kPermMask;
            m[3][s] = (p1 + k1) & kPermMask;
        }
        alignas(64) uint32_t e[4][kBlockSamples];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) BlockReads<Isa>::perm(t->perm, m[c], r[c]);
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            for (int s = 0; s < kBlockSamples; ++s) e[c][s] = (static_cast<uint32_t>(cy.i[s]) + r[c][s]) & 255u;
        // The eight corners' gradients, one array per component, so the
        // arithmetic below runs on whole vectors.
        alignas(64) double gx[8][kBlockSamples], gy[8][kBlockSamples], gz[8][kBlockSamples];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            gather_corner_pair<Isa == BlockIsa::kBaseline ? Isa : BlockIsa::kAvx2>(t->angvec, e[c], gx[2 * c], gy[2 * c], gz[2 * c], gx[2 * c + 1], gy[2 * c + 1],
                                    gz[2 * c + 1]);

        for (int s = 0; s < kBlockSamples; ++s) {
            const double fx = cx.f[s], fy = cy.f[s], fz = cz.f[s];
            const double fx1 = fx - 1.0, fy1 = fy - 1.0, fz1 = fz - 1.0;
            const double wx = fade_ss(fx), wy = fade_ss(fy), wz = fade_ss(fz);
#define KV_CORNER(c, dx, dy, dz) (gx[c][s] * (dx) + gy[c][s] * (dy) + 4.0 * gz[c][s] * (dz))
            const double l0 = blend2(KV_CORNER(0, fx, fy, fz), KV_CORNER(2, fx1, fy, fz), KV_CORNER(1, fx, fy1, fz),
                                     KV_CORNER(3, fx1, fy1, fz), wx, wy);
            const double l1 = blend2(KV_CORNER(4, fx, fy, fz1), KV_CORNER(6, fx1, fy, fz1), KV_CORNER(5, fx, fy1, fz1),
                                     KV_CORNER(7, fx1, fy1, fz1), wx, wy);
#undef KV_CORNER
            const double v = 512.0 * blend3(l0, l1, wz);
            const bool in = block_in_range(fx, fy, fz);
            out[s] = in ? v : 0.0;
        }
    }
};
