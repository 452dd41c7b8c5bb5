// Kernels of the generators: colours from the point alone, over the whole
// plane, on the noise primitives and the effects' own noise tables. Every
// loop has a fixed count; cell sizes of 0, below 0 or NaN take their default.
#include <cmath>
#include <cstdint>

#include "effects/filter_kernels.h"
#include "noise/gradient_noise.h"
#include "platform/numeric.h"

namespace {

constexpr int kOctaves = 5;
// Channel offsets in noise space, far enough apart to look unrelated.
constexpr double kChannelShift[3] = {0.0, 37.17, 71.53};

// Per-channel gamma on a level clamped to 0..1 (a NaN level is 0); a
// gamma of 1 takes no power.
inline float shaped(float level, float gamma) {
    return gamma == 1.0f ? unit(level) : unit(std::pow(unit(level), gamma));
}

struct ToneParams {
    float gamma[3];
    float intensity, bias, balance;
    double time;
};

void tone_common(const EffectValue& gamma, float bias, float balance, ToneParams* p) {
    for (int c = 0; c < 3; ++c) p->gamma[c] = finite_or(gamma.component(c), 1.0f);
    p->bias = finite_or(bias, 0.0f);
    p->balance = unit(balance);
}

// The level of each channel, the level function taking the channel's shift
// in noise space; with no colour balance the first serves all three.
template <class Level>
inline void channel_levels(const ToneParams& p, float* own, Level level) {
    own[0] = level(kChannelShift[0]);
    if (p.balance == 0.0f) {
        own[1] = own[2] = own[0];
        return;
    }
    own[1] = level(kChannelShift[1]);
    own[2] = level(kChannelShift[2]);
}

// Writes an opaque-or-alpha pixel whose channel c is the grey level g mixed
// towards its own level by the colour balance.
inline void tone_out(const ToneParams& p, float grey, const float* own, float alpha, float* out) {
    for (int c = 0; c < 3; ++c) {
        const float level = grey + p.balance * (own[c] - grey);
        out[c] = shaped(level, p.gamma[c]) * alpha;
    }
    out[3] = alpha;
}

// ---------------------------------------------------------------- noise
// Gradient noise n of (x/64, y/64, time), one per channel shifted apart;
// level = 0.5·intensity·n + bias (the catalogue passes its bias raised by
// 0.5, so the middle grey sits at its bias 0); the channels go from grey (the
// first noise) to their own by the colour balance; gamma per channel; the
// coverage is inputAlpha clamped to 0..1.
struct NoiseParams {
    ToneParams tone;
    float alpha;
};

void noise_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<NoiseParams>(state);
    const EffectValue* v = call.values;  // intensity, gamma, bias, balance, time, alpha
    tone_common(v[1], v[2].component(0), v[3].component(0), &p->tone);
    p->tone.intensity = finite_or(v[0].component(0), 0.0f);
    p->tone.time = finite_or(v[4].component(0), 0.0f);
    p->alpha = unit(v[5].component(0));
}

void noise_row(const KernelState& state, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<NoiseParams>(state);
    const KVtables* t = &effect_noise_tables();
    const double py = (double(y) + 0.5) / 64.0;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const double px = (double(x + i) + 0.5) / 64.0;
        float own[3];
        channel_levels(p.tone, own, [&](double shift) {
            return 0.5f * p.tone.intensity * float(fUnitPerlinNoise3D(t, px + shift, py, p.tone.time)) + p.tone.bias;
        });
        tone_out(p.tone, own[0], own, p.alpha, out);
    }
}

// ---------------------------------------------------------------- fractal noise
// Five octaves of gradient noise of (x/128, y/128, time), halving in
// amplitude and doubling in frequency, normalised to −1..1; noiseSwitch
// below 0 (the catalogue's −0.5) sums ridges 1 − 2·|n| instead (sharp
// crests), 0 and above (0.5) the plain noise. Level = 0.5 + 0.5·intensity·f
// + bias; channels, balance and gamma as the noise; opaque.
}  // namespace

double effect_fractal(const KVtables* t, double x, double y, double z, bool ridged) {
    double sum = 0.0, amp = 1.0, total = 0.0;
    for (int k = 0; k < kOctaves; ++k) {
        const double nval = fUnitPerlinNoise3D(t, x, y, z);
        sum += amp * (ridged ? 1.0 - 2.0 * std::fabs(nval) : nval);
        total += amp;
        amp *= 0.5;
        x *= 2.0;
        y *= 2.0;
        z *= 2.0;
    }
    return sum / total;
}

namespace {

struct FractParams {
    ToneParams tone;
    bool ridged;
};

void fract_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<FractParams>(state);
    const EffectValue* v = call.values;  // intensity, gamma, bias, balance, switch, time
    tone_common(v[1], v[2].component(0), v[3].component(0), &p->tone);
    p->tone.intensity = finite_or(v[0].component(0), 0.0f);
    p->ridged = v[4].component(0) < 0.0f;
    p->tone.time = finite_or(v[5].component(0), 0.0f);
}

void fract_row(const KernelState& state, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<FractParams>(state);
    const KVtables* t = &effect_noise_tables();
    const double py = (double(y) + 0.5) / 128.0;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const double px = (double(x + i) + 0.5) / 128.0;
        float own[3];
        channel_levels(p.tone, own, [&](double shift) {
            const double f = effect_fractal(t, px + shift, py, p.tone.time, p.ridged);
            return 0.5f + 0.5f * p.tone.intensity * float(f) + p.tone.bias;
        });
        tone_out(p.tone, own[0], own, 1.0f, out);
    }
}

// ---------------------------------------------------------------- clouds
// The plain fractal noise of ((x, y) − centre) / (128 × cell size) at depth
// time; cover = (0.5 + 0.5·f)^bias (bias below 0 taken as 0: all white);
// channels, balance and gamma as the noise; opaque.
struct CloudParams {
    ToneParams tone;
    double cx, cy, inverseSize;
};

void clouds_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<CloudParams>(state);
    const EffectValue* v = call.values;  // csize, gamma, bias, balance, centre, time
    tone_common(v[1], v[2].component(0), v[3].component(0), &p->tone);
    p->inverseSize = 1.0 / (128.0 * std::max(cell_size_or_default(v[0].component(0)), 1e-3));
    p->tone.bias = std::clamp(p->tone.bias, 0.0f, 64.0f);
    p->cx = finite_or(v[4].component(0), 0.0f);
    p->cy = finite_or(v[4].component(1), 0.0f);
    p->tone.time = finite_or(v[5].component(0), 0.0f);
}

void clouds_row(const KernelState& state, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<CloudParams>(state);
    const KVtables* t = &effect_noise_tables();
    const double py = (double(y) + 0.5 - p.cy) * p.inverseSize;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const double px = (double(x + i) + 0.5 - p.cx) * p.inverseSize;
        float own[3];
        channel_levels(p.tone, own, [&](double shift) {
            const float cover = unit(float(0.5 + 0.5 * effect_fractal(t, px + shift, py, p.tone.time, false)));
            return p.tone.bias == 1.0f ? cover : std::pow(cover, p.tone.bias);
        });
        tone_out(p.tone, own[0], own, 1.0f, out);
    }
}

// ---------------------------------------------------------------- stars
// Cells of 8 × cell size pixels (sizes below 1e−3 or NaN: the default 1)
// measured from the centre; each holds one star at a place and brightness
// drawn from the permutation, its light falling off as (1 − d/r)² within
// r = 0.3 cell, twinkling with time (0.75 + 0.25·sin(time + phase)); the
// point sums the stars of its own and the eight neighbouring cells. Level =
// light × 2^bias; the balance tints each star by its own colour; gamma per
// channel; opaque on black.
struct StarParams {
    ToneParams tone;
    double cx, cy, size, inverseSize, scale;
};

void stars_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<StarParams>(state);
    const EffectValue* v = call.values;  // csize, gamma, bias, balance, centre, time
    tone_common(v[1], v[2].component(0), v[3].component(0), &p->tone);
    p->size = 8.0 * std::max(cell_size_or_default(v[0].component(0)), 1e-3);
    p->inverseSize = 1.0 / p->size;
    p->scale = std::exp2(std::clamp(double(p->tone.bias), -64.0, 64.0));
    p->cx = finite_or(v[4].component(0), 0.0f);
    p->cy = finite_or(v[4].component(1), 0.0f);
    p->tone.time = finite_or(v[5].component(0), 0.0f);
}

inline uint32_t star_hash(const KVtables* t, int32_t i, int32_t j, uint32_t k) {
    const uint32_t a = t->perm[uint32_t(i) & kPermMask];
    const uint32_t b = t->perm[(a + uint32_t(j)) & kPermMask];
    return t->perm[(b + k) & kPermMask];
}

void stars_row(const KernelState& state, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<StarParams>(state);
    const KVtables* t = &effect_noise_tables();
    const double py = (double(y) + 0.5 - p.cy) * p.inverseSize;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const double px = (double(x + i) + 0.5 - p.cx) * p.inverseSize;
        const int32_t ci = sat_trunc_i32(std::floor(px)), cj = sat_trunc_i32(std::floor(py));
        float grey = 0.0f, own[3] = {0, 0, 0};
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int32_t i2 = int32_t(uint32_t(ci) + uint32_t(di)), j2 = int32_t(uint32_t(cj) + uint32_t(dj));
                const double sx = double(i2) + star_hash(t, i2, j2, 1) / 1023.0;
                const double sy = double(j2) + star_hash(t, i2, j2, 2) / 1023.0;
                const double d = std::hypot(px - sx, py - sy) / 0.3;
                if (!(d < 1.0)) continue;
                const double bright = star_hash(t, i2, j2, 3) / 1023.0;
                const double twinkle = 0.75 + 0.25 * std::sin(p.tone.time + star_hash(t, i2, j2, 4) * 0.0061359);
                const float light = float((1.0 - d) * (1.0 - d) * bright * twinkle * p.scale);
                grey += light;
                for (int c = 0; c < 3; ++c) own[c] += light * float(0.5 + star_hash(t, i2, j2, 5 + c) / 2046.0);
            }
        tone_out(p.tone, grey, own, 1.0f, out);
    }
}

// ---------------------------------------------------------------- gradient
// t = the ramp of mode, angle, distance and the centre's x, y (plus the
// centre's third value, which the catalogue computes for its modes), plus
// randomize × 0.05 × a grain from the permutation per pixel; clamped to
// 0..1. The colour runs A → B up to the midpoint (the ninth argument, 0.5)
// and B → C after it, alpha alike, then premultiplied.
struct GradParams {
    Ramp ramp;
    float colours[3][4];
    double shift, grain, mid;
};

void grad_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<GradParams>(state);
    const EffectValue* v = call.values;  // mode, A, B, C, distance, angle, centre, randomize, 0.5
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 4; ++c) p->colours[k][c] = finite_or(v[1 + k].component(c), 0.0f);
    p->ramp.prepare(v[0].component(0), v[5].component(0), v[4].component(0), v[6].component(0), v[6].component(1));
    p->shift = finite_or(v[6].component(2), 0.0f);
    p->grain = 0.05 * double(finite_or(v[7].component(0), 0.0f));
    p->mid = std::clamp(double(finite_or(v[8].component(0), 0.5f)), 1e-3, 1.0 - 1e-3);
}

void grad_row(const KernelState& state, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<GradParams>(state);
    const KVtables* t = &effect_noise_tables();
    const double py = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        double r = p.ramp.at(double(x + i) + 0.5, py) + p.shift;
        if (p.grain != 0.0) r += p.grain * (star_hash(t, int32_t(x + i), int32_t(y), 0) / 1023.0 - 0.5);
        const double u = std::clamp(std::isnan(r) ? 0.0 : r, 0.0, 1.0);
        const float* lo = u < p.mid ? p.colours[0] : p.colours[1];
        const float* hi = u < p.mid ? p.colours[1] : p.colours[2];
        const float f = float(u < p.mid ? u / p.mid : (u - p.mid) / (1.0 - p.mid));
        const float a = unit(lo[3] + (hi[3] - lo[3]) * f);
        for (int c = 0; c < 3; ++c) out[c] = unit(lo[c] + (hi[c] - lo[c]) * f) * a;
        out[3] = a;
    }
}

}  // namespace

void Ramp::prepare(float modeValue, float angle, float distance, float centreX, float centreY) {
    const float m = std::isfinite(modeValue) ? std::round(modeValue) : 1.0f;
    mode = m == -1.0f ? -1 : m == 2.0f ? 2 : m == 3.0f ? 3 : 1;
    const double a = finite_or(angle, 0.0f);
    dx = std::cos(a);
    dy = std::sin(a);
    cx = finite_or(centreX, 0.0f);
    cy = finite_or(centreY, 0.0f);
    inverseDistance = 1.0 / floored_divisor(finite_or(distance, 1.0f));
}

double Ramp::at(double x, double y) const {
    const double ux = x - cx, uy = y - cy;
    switch (mode) {
        case -1: return std::fabs(ux * dx + uy * dy) * inverseDistance;
        case 2: return std::sqrt(ux * ux + uy * uy) * inverseDistance;
        case 3: {
            // The angle from the ramp's direction, 0..1 once around.
            const double turn = std::atan2(uy * dx - ux * dy, ux * dx + uy * dy);
            return turn * 0.15915494309189535 + (turn < 0.0 ? 1.0 : 0.0);
        }
        default: return (ux * dx + uy * dy) * inverseDistance;
    }
}

const FilterKernel kNoiseKernel{"ZRCI_Noise", noise_prepare, noise_row};
const FilterKernel kFractNoiseKernel{"ZRCI_FractNoise", fract_prepare, fract_row};
const FilterKernel kCloudsNoiseKernel{"ZRCI_CloudsNoise", clouds_prepare, clouds_row};
const FilterKernel kStarNoiseKernel{"ZRCI_StarNoise", stars_prepare, stars_row};
const FilterKernel kGradKernel{"ZRCI_Grad3", grad_prepare, grad_row};
