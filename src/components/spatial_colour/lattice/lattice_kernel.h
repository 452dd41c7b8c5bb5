// The lattice kernels of the architectural textures (walls, stones, signs,
// buildings, streets, cities): pure functions of an integer lattice point
// that return a relief or density and write a colour code for it, and the
// spatial sampler that blends a kernel's corners into a texture.
//
// Coordinates are 32-bit signed integers; kernels split them into cells
// with arithmetic shifts and masks, so patterns run on unchanged through
// zero. They read only the permutation table, and every table index is
// masked, so any lattice point is safe.
//
// The code word is read and written through the pointer: on entry it holds
// the caller's seed, on return the point's colour code, which FPROCCOLOR
// (noise/cell_procedures.h) turns into red, green and blue: a negative code
// c is the grey −c − 1, 0..15 an entry of the node's 16-colour table,
// 16..111 the fixed ramps and colours, 112 and above white.
#pragma once

#include <cstdint>

#include "noise/cell_procedures.h"
#include "noise/kv_tables.h"
#include "noise/noise_cell.h"
#include "platform/vec.h"

// One colour of a node's 16-colour table: red, green, blue on 0..255.
using fvector3d = float[3];

// The kernel forms. y is the vertical axis of the 3D forms (courses of
// walls, storeys of buildings).
using LatticeProc3D = double (*)(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
// LatticeProc2D, the planar form, is noise/cell_procedures.h's.
// Light and reflection kernels: out[0] light, out[1] reflection; code[0] the
// plot code, code[1] a detail flag. Returns t.
using LatticeProcAR = const KVtables* (*)(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                          int16_t code[2]);

// What a caller hands the spatial sampler and gets back, in this order.
struct LatticeSample {
    int16_t seed;        // in: copied into the code word of each corner call
    int16_t cornerCode;  // out: the code of corner (ix, iy, iz)
    double red;          // in: the sharpness s; out: red, 0..255
    double green;        // out: green, 0..255
    double blue;         // out: blue, 0..255
    double value;        // in: the colour value of the code conversion; out: the blended relief
};

namespace lattice_detail {

// Smoothstep weight of a fraction sharpened by s: 0 below 0 (and for NaN),
// 1 above 1.
inline double sharpened_weight(double f, double s) {
    const double g = f * s;
    if (g > 1.0) return 1.0;
    if (!(g > 0.0)) return 0.0;
    return (3.0 - 2.0 * g) * g * g;
}

// One layer (fixed z) of the cell: four corner calls in the order 00, 10,
// 01, 11 (first digit x), each code word set to the seed; the value blended
// in x then y, and with a table the colours of the corner codes, the
// corner colours and the x blends in single precision, the y blend double.
struct Layer {
    double value;
    double rgb[3];
    int16_t code00;
};

template <typename Kernel>
[[gnu::always_inline]] inline Layer sample_layer(const KVtables* t, Kernel& kernel, int32_t ix, int32_t iy,
                                                 int32_t iz, double wx, double wy, const fvector3d* table,
                                                 const LatticeSample& rec) {
    const int32_t ix1 = lattice_next(ix), iy1 = lattice_next(iy);
    int16_t c00 = rec.seed, c10 = rec.seed, c01 = rec.seed, c11 = rec.seed;
    const double e00 = kernel(t, ix, iy, iz, &c00);
    const double e10 = kernel(t, ix1, iy, iz, &c10);
    const double e01 = kernel(t, ix, iy1, iz, &c01);
    const double e11 = kernel(t, ix1, iy1, iz, &c11);
    Layer layer;
    layer.code00 = c00;
    // Flat faces are common: skip the blends whose ends are equal.
    double a = e00, b = e01;
    if (!(e00 == e10 && e01 == e11)) {
        a = e00 + wx * (e10 - e00);
        b = e01 + wx * (e11 - e01);
    }
    layer.value = a == b ? a : a + wy * (b - a);
    if (table) {
        float k00[3], k10[3], k01[3], k11[3];
        FPROCCOLOR(k00, table, c00, &rec.value);
        FPROCCOLOR(k10, table, c10, &rec.value);
        FPROCCOLOR(k01, table, c01, &rec.value);
        FPROCCOLOR(k11, table, c11, &rec.value);
        for (int c = 0; c < 3; ++c) {
            const float lo = float(k00[c] + wx * (k10[c] - k00[c]));
            const float hi = float(k01[c] + wx * (k11[c] - k01[c]));
            layer.rgb[c] = double(lo) + wy * (double(hi) - double(lo));
        }
    }
    return layer;
}

}  // namespace lattice_detail

// Samples kernel at (x, y, z), given in lattice units. The cell is the
// lattice floor (x = −2.0 lies in cell −3 with fraction 1); the corners of
// its lower layer, then of its upper layer, are blended with smoothstep
// weights of the fractions × the sharpness, so with s > 1 each transition
// fits in the first 1/s of the cell and the rest shows the upper corner
// flatly. table is the node's 16-colour table, or null for no colour (red,
// green and blue then exactly 0.0). Empty samples are the caller's to test.
//
// Any callable with the LatticeProc3D arguments serves as the kernel: a
// function pointer is called through it, a lambda naming one kernel is
// inlined into its own instantiation.
template <typename Kernel>
[[gnu::always_inline]] inline void lattice_sample(const KVtables* t, double x, double y, double z, Kernel kernel,
                                                  const fvector3d* table, LatticeSample* rec) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    const double s = rec->red;
    const double wx = lattice_detail::sharpened_weight(cx.f, s);
    const double wy = lattice_detail::sharpened_weight(cy.f, s);
    const double wz = lattice_detail::sharpened_weight(cz.f, s);
    const lattice_detail::Layer lower = lattice_detail::sample_layer(t, kernel, cx.i, cy.i, cz.i, wx, wy, table, *rec);
    rec->cornerCode = lower.code00;
    const lattice_detail::Layer upper = lattice_detail::sample_layer(t, kernel, cx.i, cy.i, cz.i1, wx, wy, table, *rec);
    if (table) {
        rec->red = lower.rgb[0] + wz * (upper.rgb[0] - lower.rgb[0]);
        rec->green = lower.rgb[1] + wz * (upper.rgb[1] - lower.rgb[1]);
        rec->blue = lower.rgb[2] + wz * (upper.rgb[2] - lower.rgb[2]);
    } else {
        rec->red = rec->green = rec->blue = 0.0;
    }
    rec->value = lower.value + wz * (upper.value - lower.value);
}

// The planar form, height only: a 2D kernel sampled at (x, y) in lattice
// units with sharpness s, the four corners of the lattice-floor cell blended
// in x then y as the layers above are. Each corner call gets a code word set
// to 0, which the caller never sees. Any callable with the LatticeProc2D
// arguments serves, inlined as in lattice_sample.
template <typename Kernel2D>
[[gnu::always_inline]] inline double lattice_value2d(const KVtables* t, double x, double y, double s,
                                                     Kernel2D kernel) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    auto layer = [&](const KVtables* tt, int32_t i, int32_t j, int32_t, int16_t* code) { return kernel(tt, i, j, code); };
    const LatticeSample rec{0, 0, s, 0.0, 0.0, 0.0};
    return lattice_detail::sample_layer(t, layer, cx.i, cy.i, 0, lattice_detail::sharpened_weight(cx.f, s),
                                        lattice_detail::sharpened_weight(cy.f, s), nullptr, rec)
        .value;
}

// The sampler for a kernel handed over as a procedure pointer.
void fmazeCityTexture(const KVtables* t, double x, double y, double z, LatticeProc3D kernel, const fvector3d* table,
                      LatticeSample* rec);
