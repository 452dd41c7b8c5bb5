// The 2D lattice bases the planar fractal drivers sum, for eight samples at
// once: value noise (frandom2D), triangle value noise (ftrirandom2D),
// gradient noise (fPerlinNoise2D) and the two ridged unit-gradient noises
// (fRidgedPerlinNoise2D, fSRidgednoise). Cells,
// hashes, fades and blends run in vector loops; the table reads are gathers
// where the instruction set has them. Each is bit-identical to eight calls of
// its scalar procedure. Each also takes N = 16 samples, a multiple of eight:
// the fBm passes two octaves' points at once, so the table-read chains of
// both are in flight together.
#pragma once

#include <cmath>
#include <cstdint>

#include "noise/block_lattice.h"
#include "noise/block_reads.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"

// The cells of N 2D points and the unmasked hashes of their two columns
// (lattice_h2 with shift Shift for cells i and i + 1); the j + 1 corners read
// the entry after the masked hash.
template <int N = kBlockSamples>
struct BlockColumns2 {
    BlockCellsOf<N> x, y;
    alignas(64) uint32_t h0[N], h1[N];
};

// Reads of N entries of a table in groups of eight.
template <int N, typename Read>
[[gnu::always_inline]] inline void block_groups(Read read) {
#pragma GCC unroll 2
    for (int g = 0; g < N; g += kBlockSamples) read(g);
}

template <BlockIsa Isa, int Shift, int N>
[[gnu::always_inline]] inline void block_columns2(const KVtables* t, const double* x, const double* y,
                                                  BlockColumns2<N>* c) {
    block_cells<Isa>(x, &c->x);
    block_cells<Isa>(y, &c->y);
    alignas(64) uint32_t m0[N], m1[N], p0[N], p1[N];
    for (int s = 0; s < N; ++s) {
        const int32_t i = c->x.i[s];
        m0[s] = static_cast<uint32_t>(i) & kPermMask;
        m1[s] = (static_cast<uint32_t>(i) + 1u) & kPermMask;
    }
    block_perm_reads<Isa, N>(t->perm, m0, p0);
    block_perm_reads<Isa, N>(t->perm, m1, p1);
    for (int s = 0; s < N; ++s) {
        const int32_t i = c->x.i[s];
        const int32_t i1 = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
        const uint32_t j = static_cast<uint32_t>(c->y.i[s]);
        c->h0[s] = static_cast<uint32_t>(i >> Shift) + p0[s] + j;
        c->h1[s] = static_cast<uint32_t>(i1 >> Shift) + p1[s] + j;
    }
}

// The masked corner entries a, b (columns i, i + 1) and a + 1, b + 1 (row j + 1).
template <uint32_t Mask, int N>
struct BlockCorners2 {
    alignas(64) uint32_t a[N], b[N], a1[N], b1[N];
    [[gnu::always_inline]] explicit BlockCorners2(const BlockColumns2<N>& c) {
        for (int s = 0; s < N; ++s) {
            a[s] = c.h0[s] & Mask;
            b[s] = c.h1[s] & Mask;
            a1[s] = a[s] + 1u;
            b1[s] = b[s] + 1u;
        }
    }
};

[[gnu::always_inline]] inline bool block_in_range2(double fx, double fy) {
    return (fx >= 0.0) & (fx <= 1.0) & (fy >= 0.0) & (fy <= 1.0);
}

// The permutation entries of the four corners of N cells (hash shift
// Shift), as doubles, for the value noises.
template <int N>
struct BlockPermCorners {
    BlockColumns2<N> c;
    alignas(64) double c00[N], c10[N], c01[N], c11[N];
};
template <BlockIsa Isa, int Shift, int N>
[[gnu::always_inline]] inline void block_perm_corners(const KVtables* t, const double* x, const double* y,
                                                      BlockPermCorners<N>* p) {
    block_columns2<Isa, Shift>(t, x, y, &p->c);
    const BlockCorners2<kPermMask, N> k(p->c);
    block_groups<N>([&](int g) __attribute__((always_inline)) {
        BlockReads<Isa>::perm_d(t->perm, k.a + g, p->c00 + g);
        BlockReads<Isa>::perm_d(t->perm, k.b + g, p->c10 + g);
        BlockReads<Isa>::perm_d(t->perm, k.a1 + g, p->c01 + g);
        BlockReads<Isa>::perm_d(t->perm, k.b1 + g, p->c11 + g);
    });
}

// frandom2D: the permutation entries of the four corners, smoothstep blended.
template <BlockIsa Isa>
struct ValueNoise2DBlock {
    template <int N = kBlockSamples>
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, double* out) {
        BlockPermCorners<N> p;
        block_perm_corners<Isa, 8>(t, x, y, &p);
        for (int s = 0; s < N; ++s) {
            const double fx = p.c.x.f[s], fy = p.c.y.f[s];
            const double v = blend2(p.c00[s], p.c10[s], p.c01[s], p.c11[s], fade_s(fx), fade_s(fy));
            out[s] = block_in_range2(fx, fy) ? v : 0.0;
        }
    }
};

// fPerlinNoise2D: the grad pairs of the four corners, double-smoothstep blended.
template <BlockIsa Isa>
struct PerlinNoise2DBlock {
    template <int N = kBlockSamples>
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, double* out) {
        BlockColumns2<N> c;
        block_columns2<Isa, 8>(t, x, y, &c);
        const BlockCorners2<kPermMask, N> k(c);
        alignas(64) double gx[4][N], gy[4][N];
        block_groups<N>([&](int g) __attribute__((always_inline)) {
            BlockReads<Isa>::grad(t->grad, k.a + g, gx[0] + g, gy[0] + g);
            BlockReads<Isa>::grad(t->grad, k.b + g, gx[1] + g, gy[1] + g);
            BlockReads<Isa>::grad(t->grad, k.a1 + g, gx[2] + g, gy[2] + g);
            BlockReads<Isa>::grad(t->grad, k.b1 + g, gx[3] + g, gy[3] + g);
        });
        for (int s = 0; s < N; ++s) {
            const double fx = c.x.f[s], fy = c.y.f[s], fx1 = fx - 1.0, fy1 = fy - 1.0;
            const double v = blend2(gx[0][s] * fx + gy[0][s] * fy, gx[1][s] * fx1 + gy[1][s] * fy,
                                    gx[2][s] * fx + gy[2][s] * fy1, gx[3][s] * fx1 + gy[3][s] * fy1, fade_ss(fx),
                                    fade_ss(fy));
            out[s] = block_in_range2(fx, fy) ? v : 0.0;
        }
    }
};

// ftrirandom2D: the permutation entries of the corners on two triangles split
// along the diagonal (0, 0)–(1, 1), linearly; no range guard.
template <BlockIsa Isa>
struct TriangleNoise2DBlock {
    template <int N = kBlockSamples>
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, double* out) {
        BlockPermCorners<N> p;
        block_perm_corners<Isa, 9>(t, x, y, &p);
        for (int s = 0; s < N; ++s) {
            const double fx = p.c.x.f[s], fy = p.c.y.f[s];
            const double upper = p.c01[s] * (fy - fx) + p.c00[s] * (1.0 - fy) + p.c11[s] * fx;
            const double lower = p.c10[s] * (fx - fy) + p.c00[s] * (1.0 - fx) + p.c11[s] * fy;
            out[s] = fx <= fy ? upper : lower;
        }
    }
};

// The unit-gradient noise under the two ridged bases, shaped by ridge(n);
// 0 where the range guard fires. One straight loop, so it vectorises (the
// shaping lambdas hold plain arithmetic and are inlined like the rest).
template <BlockIsa Isa, int N, typename Ridge>
[[gnu::always_inline]] inline void block_ridged(const KVtables* t, const double* x, const double* y, double* out,
                                                Ridge ridge) {
    BlockColumns2<N> c;
    block_columns2<Isa, 9>(t, x, y, &c);
    const BlockCorners2<255u, N> k(c);
    alignas(64) double gx[4][N], gy[4][N], gz[4][N];
    block_groups<N>([&](int g) __attribute__((always_inline)) {
        BlockReads<Isa>::ang(t->angvec, k.a + g, gx[0] + g, gy[0] + g, gz[0] + g);
        BlockReads<Isa>::ang(t->angvec, k.b + g, gx[1] + g, gy[1] + g, gz[1] + g);
        BlockReads<Isa>::ang(t->angvec, k.a1 + g, gx[2] + g, gy[2] + g, gz[2] + g);
        BlockReads<Isa>::ang(t->angvec, k.b1 + g, gx[3] + g, gy[3] + g, gz[3] + g);
    });
    for (int s = 0; s < N; ++s) {
        const double fx = c.x.f[s], fy = c.y.f[s], fx1 = fx - 1.0, fy1 = fy - 1.0;
        const double n = blend2(gx[0][s] * fx + gy[0][s] * fy + gz[0][s], gx[1][s] * fx1 + gy[1][s] * fy + gz[1][s],
                                gx[2][s] * fx + gy[2][s] * fy1 + gz[2][s], gx[3][s] * fx1 + gy[3][s] * fy1 + gz[3][s],
                                fade_s(fx), fade_s(fy));
        const double v = ridge(n);
        out[s] = block_in_range2(fx, fy) ? v : 0.0;
    }
}

// fRidgedPerlinNoise2D: 256 (1 − |n|)², 0 below the crest's foot.
template <BlockIsa Isa>
struct RidgedNoise2DBlock {
    template <int N = kBlockSamples>
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, double* out) {
        block_ridged<Isa, N>(t, x, y, out, [](double n) {
            const double r = 1.0 - std::fabs(n);
            return r < 0.0 ? 0.0 : 256.0 * r * r;
        });
    }
};

// fSRidgednoise: the same with the crest rounded below |n| = 1/64.
template <BlockIsa Isa>
struct SoftRidgedNoise2DBlock {
    template <int N = kBlockSamples>
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y, double* out) {
        block_ridged<Isa, N>(t, x, y, out, [](double n) {
            const double a = std::fabs(n);
            const double q = 32.0 * a;
            const double rounded = (q * q + 0.25) * 0.03125;
            const double r = 1.0 - (a < 0.015625 ? rounded : a);
            return r < 0.0 ? 0.0 : 256.0 * r * r;
        });
    }
};
