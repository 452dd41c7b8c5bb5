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

        // Gradient components of the eight corners, corner-major, sample-minor:
        // corner = layer·4 + (column i + 1)·2 + (row j + 1).
        alignas(64) double gx[8][kBlockSamples], gy[8][kBlockSamples], gz[8][kBlockSamples];
        for (int s = 0; s < kBlockSamples; ++s) {
            const int32_t i = cx.i[s], j = cy.i[s], k = cz.i[s];
            const int32_t i1 = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
            const int32_t k1 = static_cast<int32_t>(static_cast<uint32_t>(k) + 1u);
            const uint32_t p0 = static_cast<uint32_t>(i >> 9) + t->perm[i & kPermMask];
            const uint32_t p1 = static_cast<uint32_t>(i1 >> 9) + t->perm[i1 & kPermMask];
            const uint32_t layer[2] = {static_cast<uint32_t>(k), static_cast<uint32_t>(k1)};
            for (int l = 0; l < 2; ++l) {
                const uint32_t a = (static_cast<uint32_t>(j) + t->perm[(p0 + layer[l]) & kPermMask]) & 255u;
                const uint32_t b = (static_cast<uint32_t>(j) + t->perm[(p1 + layer[l]) & kPermMask]) & 255u;
                const dvec3* g[4] = {&t->angvec[a], &t->angvec[a + 1], &t->angvec[b], &t->angvec[b + 1]};
                for (int c = 0; c < 4; ++c) {
                    gx[l * 4 + c][s] = g[c]->x;
                    gy[l * 4 + c][s] = g[c]->y;
                    gz[l * 4 + c][s] = g[c]->z;
                }
            }
        }

        for (int s = 0; s < kBlockSamples; ++s) {
            const double fx = cx.f[s], fy = cy.f[s], fz = cz.f[s];
            const double wx = fade_ss(fx), wy = fade_ss(fy), wz = fade_ss(fz);
            double layer[2];
            for (int l = 0; l < 2; ++l) {
                const double dz = l == 0 ? fz : fz - 1.0;
                auto corner = [&](int c, double dx, double dy) {
                    return gx[l * 4 + c][s] * dx + gy[l * 4 + c][s] * dy + 4.0 * gz[l * 4 + c][s] * dz;
                };
                layer[l] = blend2(corner(0, fx, fy), corner(2, fx - 1.0, fy), corner(1, fx, fy - 1.0),
                                  corner(3, fx - 1.0, fy - 1.0), wx, wy);
            }
            const double v = 512.0 * blend3(layer[0], layer[1], wz);
            const bool in = lattice_in_range(fx) && lattice_in_range(fy) && lattice_in_range(fz);
            out[s] = in ? v : 0.0;
        }
    }
};
