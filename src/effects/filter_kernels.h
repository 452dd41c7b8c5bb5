// What the own filter kernels share: their parameter blocks, pixel helpers
// and the noise tables of the generators. Each kernel is a FilterKernel
// found by its class's registered name (builtin_filter_kernel).
#pragma once

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "effects/effect_image.h"
#include "noise/kv_tables.h"

// A kernel's prepared parameters live in its KernelState.
template <class P>
P* kernel_params(KernelState* s) {
    static_assert(sizeof(P) <= sizeof(s->bytes) && std::is_trivially_copyable_v<P>);
    return new (s->bytes) P{};
}
template <class P>
const P& kernel_params(const KernelState& s) {
    return *std::launder(reinterpret_cast<const P*>(s.bytes));
}

// A value read as a number: its first component, finite or the fallback.
inline float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A cell size: 0, below 0, NaN or infinite take the default 1.
inline double cell_size_or_default(float v) { return v > 0.0f && std::isfinite(v) ? double(v) : 1.0; }

inline void store4(float* out, const float4& p) {
    out[0] = p.r;
    out[1] = p.g;
    out[2] = p.b;
    out[3] = p.a;
}

// A straight channel clamped to 0..1 (NaN gives 0).
inline float unit(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

// The shared ramp of the gradients (the three-colour generator and the
// alpha gradient): mode 1 linear along the angle, −1 the same mirrored about
// the centre, 2 radial, 3 around the centre; any other mode is linear. The
// position is measured in units of distance (its magnitude floored at 1e−5).
struct Ramp {
    int mode;
    double cx, cy, dx, dy, inverseDistance;
    void prepare(float modeValue, float angle, float distance, float centreX, float centreY);
    double at(double x, double y) const;
};

// Five octaves of gradient noise, halving in amplitude and doubling in
// frequency, normalised to −1..1; ridged sums 1 − 2·|n| instead.
double effect_fractal(const KVtables* t, double x, double y, double z, bool ridged);
// Four octaves of gradient noise, as absolute values (mapped to −1..1) or
// signed, clamped to −1..1.
double effect_turbulence(const KVtables* t, double x, double y, double z, bool absolute);

// The noise tables of the generators and the turbulence: built once from a
// fixed permutation, so every run draws the same patterns.
const KVtables& effect_noise_tables();

extern const FilterKernel kComposerKernel;
extern const FilterKernel kPremulKernel;
extern const FilterKernel kMaskGradKernel;
extern const FilterKernel kAlphaKeyerKernel;
extern const FilterKernel kGamma3Kernel;
extern const FilterKernel kRemap3Kernel;
extern const FilterKernel kIllumKernel;
extern const FilterKernel kIllumBKernel;
extern const FilterKernel kTurbulencesKernel;
extern const FilterKernel kMirrorsKernel;
extern const FilterKernel kAffineFeedBackKernel;
extern const FilterKernel kAffineMirFeedBackKernel;
extern const FilterKernel kNoiseKernel;
extern const FilterKernel kFractNoiseKernel;
extern const FilterKernel kCloudsNoiseKernel;
extern const FilterKernel kStarNoiseKernel;
extern const FilterKernel kGradKernel;
