// The sampler of the light-and-reflection kernels: the eight corners of the
// lattice cell holding a point, each giving a light and a reflection, are
// blended with the smoothstep weights of the relief sampler (lattice_kernel.h).
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

// Light and reflection of one point.
struct LightSample {
    double light;
    double reflection;
};

namespace lattice_detail {

struct LightLayer {
    double v[2];
};

template <typename Kernel>
[[gnu::always_inline]] inline LightLayer light_layer(const KVtables* t, Kernel& kernel, int32_t ix, int32_t iy,
                                                     int32_t iz, double wx, double wy, int16_t code[2]) {
    const int32_t ix1 = lattice_next(ix), iy1 = lattice_next(iy);
    // The kernels write out[0..1]; the third value is ours to clear.
    vec3 e00{0.0, 0.0, 0.0}, e10{0.0, 0.0, 0.0}, e01{0.0, 0.0, 0.0}, e11{0.0, 0.0, 0.0};
    kernel(t, ix, iy, iz, &e00, code);
    kernel(t, ix1, iy, iz, &e10, code);
    kernel(t, ix, iy1, iz, &e01, code);
    kernel(t, ix1, iy1, iz, &e11, code);
    const double c00[2] = {e00.x, e00.y}, c10[2] = {e10.x, e10.y}, c01[2] = {e01.x, e01.y}, c11[2] = {e11.x, e11.y};
    LightLayer layer;
    for (int j = 0; j < 2; ++j) {
        // Flat facades are common: skip the blends whose ends are equal.
        double a = c00[j], b = c01[j];
        if (!(c00[j] == c10[j] && c01[j] == c11[j])) {
            a = c00[j] + wx * (c10[j] - c00[j]);
            b = c01[j] + wx * (c11[j] - c01[j]);
        }
        layer.v[j] = a + wy * (b - a);
    }
    return layer;
}

}  // namespace lattice_detail

// Samples kernel at (x, y, z), given in lattice units, with the blend
// sharpness s. Every corner call gets the same code pair, which the city
// kernels rewrite (code[0]) and the building kernels read. Empty samples
// are the caller's to test.
template <typename Kernel>
[[gnu::always_inline]] inline LightSample lattice_light_sample(const KVtables* t, double x, double y, double z,
                                                               Kernel kernel, double s, int16_t code[2]) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    const double wx = lattice_detail::sharpened_weight(cx.f, s);
    const double wy = lattice_detail::sharpened_weight(cy.f, s);
    const double wz = lattice_detail::sharpened_weight(cz.f, s);
    const lattice_detail::LightLayer lower = lattice_detail::light_layer(t, kernel, cx.i, cy.i, cz.i, wx, wy, code);
    const lattice_detail::LightLayer upper = lattice_detail::light_layer(t, kernel, cx.i, cy.i, cz.i1, wx, wy, code);
    return {lower.v[0] + wz * (upper.v[0] - lower.v[0]), lower.v[1] + wz * (upper.v[1] - lower.v[1])};
}
