// fPerlinNoise3D for eight samples: cells and fades in vector loops, the
// table reads per sample, then the corner dot products and blends in vector
// loops again. Bit-identical to eight scalar calls.
#pragma once

#include "noise/block_lattice.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"

struct PerlinNoise3DBlock {
    [[gnu::always_inline]] static inline void eval(const KVtables* t, const double* x, const double* y,
                                                   const double* z, double* out) {
        BlockCells cx, cy, cz;
        block_cells(x, &cx);
        block_cells(y, &cy);
        block_cells(z, &cz);

        // Hashes in simple loops of eight (gathers where the machine has them):
        // p = (i >> 9) + perm[i & 1023] for the columns i and i + 1, then the
        // masked angvec entries of the four (column, layer) pairs; the j + 1
        // corners are the entries after them.
        alignas(64) uint32_t p0[kBlockSamples], p1[kBlockSamples];
        for (int s = 0; s < kBlockSamples; ++s) {
            const int32_t i = cx.i[s];
            const int32_t i1 = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
            p0[s] = static_cast<uint32_t>(i >> 9) + t->perm[i & kPermMask];
            p1[s] = static_cast<uint32_t>(i1 >> 9) + t->perm[i1 & kPermMask];
        }
        alignas(64) uint32_t a0[kBlockSamples], b0[kBlockSamples], a1[kBlockSamples], b1[kBlockSamples];
        for (int s = 0; s < kBlockSamples; ++s) {
            const uint32_t j = static_cast<uint32_t>(cy.i[s]);
            const uint32_t k = static_cast<uint32_t>(cz.i[s]), k1 = k + 1u;
            a0[s] = (j + t->perm[(p0[s] + k) & kPermMask]) & 255u;
            b0[s] = (j + t->perm[(p1[s] + k) & kPermMask]) & 255u;
            a1[s] = (j + t->perm[(p0[s] + k1) & kPermMask]) & 255u;
            b1[s] = (j + t->perm[(p1[s] + k1) & kPermMask]) & 255u;
        }
        const dvec3* g = t->angvec;

        for (int s = 0; s < kBlockSamples; ++s) {
            const double fx = cx.f[s], fy = cy.f[s], fz = cz.f[s];
            const double fx1 = fx - 1.0, fy1 = fy - 1.0, fz1 = fz - 1.0;
            const double wx = fade_ss(fx), wy = fade_ss(fy), wz = fade_ss(fz);
#define KV_CORNER(e, dx, dy, dz) (g[e].x * (dx) + g[e].y * (dy) + 4.0 * g[e].z * (dz))
            const double l0 = blend2(KV_CORNER(a0[s], fx, fy, fz), KV_CORNER(b0[s], fx1, fy, fz),
                                     KV_CORNER(a0[s] + 1, fx, fy1, fz), KV_CORNER(b0[s] + 1, fx1, fy1, fz), wx, wy);
            const double l1 = blend2(KV_CORNER(a1[s], fx, fy, fz1), KV_CORNER(b1[s], fx1, fy, fz1),
                                     KV_CORNER(a1[s] + 1, fx, fy1, fz1), KV_CORNER(b1[s] + 1, fx1, fy1, fz1), wx, wy);
#undef KV_CORNER
            const double v = 512.0 * blend3(l0, l1, wz);
            const bool in = block_in_range(fx) & block_in_range(fy) & block_in_range(fz);
            out[s] = in ? v : 0.0;
        }
    }
};
