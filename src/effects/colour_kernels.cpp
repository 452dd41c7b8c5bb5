// Kernels of the colour and compositing filters. They work on premultiplied
// pixels one at a time; each sampler supplies the destination rectangle, so
// pixel (x, y) of the output reads pixel (x, y) of its inputs.
#include <cmath>

#include "effects/filter_kernels.h"

namespace {

// Rows are read in chunks of this many pixels into a buffer on the stack.
constexpr int64_t kChunk = 256;

float4 straight(const float4& p) {
    if (!(p.a > 0.0f)) return {0, 0, 0, 0};
    const float k = 1.0f / p.a;
    return {p.r * k, p.g * k, p.b * k, p.a};
}

// ---------------------------------------------------------------- Composer
// "inputTransfert" (t0, t1, t2, t3) names one operation of F (the filtered
// image) with O (the original), then mixes it into O by a strength s:
//   t0 = 1 (the effect chains, and the layers' transfers 9–12): operation t1,
//          s = t3 (the amount, or 1 − opacity for the layers);
//   t0 = 0 (the layers' transfers 0–8): operation t1 (the blend number, 3 for
//          transfer 3), s = 1 − t3 (t3 the opacity, 0 showing the operation whole).
// Operations, on premultiplied channels (alpha alike):
//   0 replace  C = F                       1 over    C = F + O·(1 − Fa)
//   2 add      C = min(F + O, 1)           3 multiply C = F·O + F·(1 − Oa) + O·(1 − Fa)
//   4 atop     C = F·Oa + O·(1 − Fa)       5 screen  C = F + O − F·O
// The result is O + s·(C − O), s clamped to 0..1. "isscrcpremul" is not read:
// every picture here is premultiplied already. Any other code (another t0, an
// operation outside 0..5, a non-finite entry) gives F unchanged.
enum ComposerOp { kReplace, kOver, kAdd, kMultiply, kAtop, kScreen, kFilteredOnly };

struct ComposerParams {
    int op;
    float strength;
};

void composer_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<ComposerParams>(state);
    const EffectValue& t = call.values[0];
    const float t0 = t.component(0), t1 = t.component(1), t3 = t.component(3);
    p->op = kFilteredOnly;
    if (!std::isfinite(t0) || !std::isfinite(t1) || !std::isfinite(t3)) return;
    if (t0 != 0.0f && t0 != 1.0f) return;
    if (t1 != std::floor(t1) || t1 < 0.0f || t1 > 5.0f) return;
    p->op = int(t1);
    const float s = t0 == 1.0f ? t3 : 1.0f - t3;
    p->strength = std::clamp(s, 0.0f, 1.0f);
}

inline float compose_channel(int op, float f, float o, float fa, float oa) {
    switch (op) {
        case kReplace: return f;
        case kOver: return f + o * (1.0f - fa);
        case kAdd: return std::min(f + o, 1.0f);
        case kMultiply: return f * o + f * (1.0f - oa) + o * (1.0f - fa);
        case kAtop: return f * oa + o * (1.0f - fa);
        default: return f + o - f * o;  // screen
    }
}

template <int Op>
void compose_run(const float* F, const float* O, float* out, int64_t n, float strength) {
    for (int64_t i = 0; i < n; ++i, F += 4, O += 4, out += 4) {
        const float fa = F[3], oa = O[3];
        for (int c = 0; c < 4; ++c) out[c] = O[c] + strength * (compose_channel(Op, F[c], O[c], fa, oa) - O[c]);
    }
}

void composer_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<ComposerParams>(state);
    float F[4 * kChunk], O[4 * kChunk];
    for (int64_t i = 0; i < n; i += kChunk, out += 4 * kChunk) {
        const int64_t m = std::min(kChunk, n - i);
        if (p.op == kFilteredOnly) {
            s[0]->read_row(x + i, y, m, out);
            continue;
        }
        s[0]->read_row(x + i, y, m, F);
        s[1]->read_row(x + i, y, m, O);
        switch (p.op) {
            case kReplace: compose_run<kReplace>(F, O, out, m, p.strength); break;
            case kOver: compose_run<kOver>(F, O, out, m, p.strength); break;
            case kAdd: compose_run<kAdd>(F, O, out, m, p.strength); break;
            case kMultiply: compose_run<kMultiply>(F, O, out, m, p.strength); break;
            case kAtop: compose_run<kAtop>(F, O, out, m, p.strength); break;
            default: compose_run<kScreen>(F, O, out, m, p.strength); break;
        }
    }
}

// ---------------------------------------------------------------- premul
// Mode 0 (and below 0.5) multiplies the colour by alpha; modes from 0.5 on
// divide it by alpha (0 where alpha is 0).
struct PremulParams {
    bool multiply;
};

void premul_prepare(const KernelCall& call, KernelState* state) {
    kernel_params<PremulParams>(state)->multiply = !(call.values[0].component(0) >= 0.5f);
}

void premul_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const bool multiply = kernel_params<PremulParams>(state).multiply;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const float4 p = s[0]->pixel(x + i, y);
        const float k = multiply ? p.a : (p.a > 0.0f ? 1.0f / p.a : 0.0f);
        store4(out, {p.r * k, p.g * k, p.b * k, p.a});
    }
}

// ---------------------------------------------------------------- alpha gradient
// The picture's coverage multiplied by the ramp of its mode, angle,
// distance and centre, clamped to 0..1 (colour alike, staying premultiplied).
struct MaskGradParams {
    Ramp ramp;
};

void maskgrad_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<MaskGradParams>(state);
    const EffectValue* v = call.values;  // mode, angle, distance, centre
    p->ramp.prepare(v[0].component(0), v[1].component(0), v[2].component(0), v[3].component(0), v[3].component(1));
}

void maskgrad_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<MaskGradParams>(state);
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const float4 px = s[0]->pixel(x + i, y);
        const float k = unit(float(p.ramp.at(double(x + i) + 0.5, double(y) + 0.5)));
        store4(out, {px.r * k, px.g * k, px.b * k, px.a * k});
    }
}

// ---------------------------------------------------------------- alpha keyer
// A pixel is keyed out (its coverage multiplied by 1 − k) by how close its
// straight colour lies to the key colours, and by luminance:
//   key(d) = clamp(1 − (d − tolerance/2) / w, 0, 1), d the RGB distance / √3,
//   w = 0.25 / (1 + 4·max(contrast, 0)): a wider tolerance keys more, a
//   higher contrast makes the edge sharper.
//   mode < 0 (effect 20): colour A alone;
//   0 ≤ mode < 1 (effect 43): A, B and the luminance band lumRange.x..y;
//   1 ≤ mode < 2 (effect 42): A and B;
//   mode ≥ 2 (effect 44): A, B and the band, its edge widened by lumRange.z.
// k is the largest of the keys that apply; a band with y ≤ x keys nothing.
struct KeyerParams {
    float a[3], b[3];
    float low, high, bandEdge;
    float halfTolerance, inverseWidth;
    bool useB, useBand;
};

void keyer_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<KeyerParams>(state);
    const EffectValue* v = call.values;  // A, B, lumRange, tolerance, contrast, mode
    for (int c = 0; c < 3; ++c) {
        p->a[c] = finite_or(v[0].component(c), 0.0f);
        p->b[c] = finite_or(v[1].component(c), 0.0f);
    }
    const float tolerance = std::max(0.0f, finite_or(v[3].component(0), 0.0f));
    const float contrast = std::max(0.0f, finite_or(v[4].component(0), 0.0f));
    const float mode = v[5].component(0);
    const float width = 0.25f / (1.0f + 4.0f * std::min(contrast, 1e6f));
    p->halfTolerance = std::min(tolerance, 1e6f) * 0.5f;
    p->inverseWidth = 1.0f / width;
    p->useB = mode >= 0.0f;
    p->useBand = (mode >= 0.0f && mode < 1.0f) || mode >= 2.0f;
    p->low = finite_or(v[2].component(0), 0.0f);
    p->high = finite_or(v[2].component(1), 0.0f);
    const float edge = mode >= 2.0f ? std::clamp(finite_or(v[2].component(2), 0.0f), 0.0f, 1.0f) : 0.0f;
    p->bandEdge = 1.0f / (width + edge);
    if (!(p->high > p->low)) p->useBand = false;
}

inline float key_of(const KeyerParams& p, float d) {
    return unit(1.0f - (d - p.halfTolerance) * p.inverseWidth);
}

void keyer_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<KeyerParams>(state);
    constexpr float kInverseRoot3 = 0.57735026919f;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const float4 px = s[0]->pixel(x + i, y);
        const float4 u = straight(px);
        auto dist = [&u](const float* k) {
            const float dr = u.r - k[0], dg = u.g - k[1], db = u.b - k[2];
            return std::sqrt(dr * dr + dg * dg + db * db) * kInverseRoot3;
        };
        float k = key_of(p, dist(p.a));
        if (p.useB) k = std::max(k, key_of(p, dist(p.b)));
        if (p.useBand) {
            const float lum = 0.299f * u.r + 0.587f * u.g + 0.114f * u.b;
            const float outside = std::max({p.low - lum, lum - p.high, 0.0f});
            k = std::max(k, unit(1.0f - outside * p.bandEdge));
        }
        const float keep = 1.0f - k;
        store4(out, {px.r * keep, px.g * keep, px.b * keep, px.a * keep});
    }
}

// ---------------------------------------------------------------- gamma
// Each straight channel c becomes intensity · c^gamma, clamped to 0..1; a
// gamma of exactly 1 scales the premultiplied channel itself, so intensity
// 1 with gamma 1 leaves the picture as it was, bit for bit.
struct Gamma3Params {
    float gamma[3];
    float intensity;
};

void gamma3_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<Gamma3Params>(state);
    for (int c = 0; c < 3; ++c) p->gamma[c] = finite_or(call.values[0].component(c), 1.0f);
    p->intensity = finite_or(call.values[1].component(0), 0.0f);
}

void gamma3_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<Gamma3Params>(state);
    float in[4 * kChunk];
    for (int64_t i0 = 0; i0 < n; i0 += kChunk) {
        const int64_t m = std::min(kChunk, n - i0);
        s[0]->read_row(x + i0, y, m, in);
        for (int64_t i = 0; i < m; ++i, out += 4) {
            const float* px = in + 4 * i;
            const float a = px[3];
            const float inverseAlpha = a > 0.0f ? 1.0f / a : 0.0f;
            for (int c = 0; c < 3; ++c) {
                if (p.gamma[c] == 1.0f) {
                    const float v = p.intensity * px[c];
                    out[c] = v >= 0.0f ? (v < a ? v : a) : 0.0f;
                } else {
                    out[c] = unit(p.intensity * std::pow(px[c] * inverseAlpha, p.gamma[c])) * a;
                }
            }
            out[3] = a;
        }
    }
}

// ---------------------------------------------------------------- remap
// t = the straight colour's luminance (mode < 0.5) or its largest channel
// (mode ≥ 0.5), plus offset, clamped to 0..1, picks a colour G of the ramp
// A (t = 0), B (0.5), C (1). The colour moves towards G by intensity
// (0..2, overshooting past 1) and the alpha towards G's by min(intensity, 1);
// channels are clamped to 0..1. Intensity 0 leaves the picture as it was.
struct Remap3Params {
    float colours[3][4];
    float intensity, offset;
    bool byLargest;
};

void remap3_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<Remap3Params>(state);
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 4; ++c) p->colours[k][c] = finite_or(call.values[k].component(c), 0.0f);
    p->intensity = std::clamp(finite_or(call.values[3].component(0), 0.0f), 0.0f, 2.0f);
    p->offset = finite_or(call.values[4].component(0), 0.0f);
    p->byLargest = call.values[5].component(0) >= 0.5f;
}

void remap3_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<Remap3Params>(state);
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const float4 px = s[0]->pixel(x + i, y);
        if (p.intensity == 0.0f) {
            store4(out, px);
            continue;
        }
        const float4 u = straight(px);
        const float index = p.byLargest ? std::max({u.r, u.g, u.b}) : 0.299f * u.r + 0.587f * u.g + 0.114f * u.b;
        const float t = unit(index + p.offset);
        const float* lo = t < 0.5f ? p.colours[0] : p.colours[1];
        const float* hi = t < 0.5f ? p.colours[1] : p.colours[2];
        const float f = t < 0.5f ? 2.0f * t : 2.0f * t - 1.0f;
        float G[4];
        for (int c = 0; c < 4; ++c) G[c] = lo[c] + (hi[c] - lo[c]) * f;
        const float a = unit(px.a * (1.0f + std::min(p.intensity, 1.0f) * (G[3] - 1.0f)));
        const float uc[3] = {u.r, u.g, u.b};
        for (int c = 0; c < 3; ++c) out[c] = unit(uc[c] + p.intensity * (G[c] - uc[c])) * a;
        out[3] = a;
    }
}

// ---------------------------------------------------------------- lights
// Heights are the mean of the grey input's colour channels. The surface
// normal is (−∂h/∂x, −∂h/∂y, zlevel) normalised (central differences, the
// edge pixels repeated beyond the supplied ones; zlevel's magnitude floored
// at 1e−5, NaN taking its default 0.125). A light (x, y, z, w) shines from
// the direction (−x, y, z): the interface decoration passes its pointer's
// vector with y negated, so its sphere is bright on the pointer's side. A
// light's share is w · max(0, n · direction) times its colour's red, green
// and blue; the output keeps the input's coverage, its colour the light's,
// clamped to it. The colour's fourth component weights nothing: the light's
// own w is its weight, and the lit sphere's default colour, whose fourth
// component is 0, must still light the sphere. A zero or non-finite
// direction lights from (0, 0, 1), which lights a flat picture evenly.
struct Light {
    float dx, dy, dz, w;
    float colour[3];
};

Light light_of(const EffectValue& light, const EffectValue& colour) {
    Light L;
    double x = -double(light.component(0)), y = light.component(1), z = light.component(2);
    const double n = std::sqrt(x * x + y * y + z * z);
    if (!(n > 0.0) || !std::isfinite(n)) {
        x = 0.0;
        y = 0.0;
        z = 1.0;
    } else {
        x /= n;
        y /= n;
        z /= n;
    }
    L.dx = float(x);
    L.dy = float(y);
    L.dz = float(z);
    L.w = finite_or(light.component(3), 0.0f);
    for (int c = 0; c < 3; ++c) L.colour[c] = finite_or(colour.component(c), 0.0f);
    return L;
}

struct IllumParams {
    Light lights[2];
    int count;
    float zlevel;
};

float zlevel_of(const EffectValue& v) {
    const float z = v.component(0);
    if (std::isnan(z)) return 0.125f;
    return std::max(std::fabs(z), 1e-5f);
}

void illum_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<IllumParams>(state);
    p->lights[0] = light_of(call.values[0], call.values[1]);
    p->count = 1;
    p->zlevel = zlevel_of(call.values[2]);
}

void illumB_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<IllumParams>(state);
    p->lights[0] = light_of(call.values[0], call.values[1]);
    p->lights[1] = light_of(call.values[2], call.values[3]);
    p->count = 2;
    p->zlevel = zlevel_of(call.values[4]);
}

void illum_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<IllumParams>(state);
    const Sampler& S = *s[0];
    if (S.pixels.empty()) {
        for (int64_t i = 0; i < 4 * n; ++i) out[i] = 0.0f;
        return;
    }
    const int64_t x0 = S.pixels.x, x1 = S.pixels.x + S.pixels.w - 1, y0 = S.pixels.y, y1 = S.pixels.y + S.pixels.h - 1;
    auto height = [&](int64_t i, int64_t j) {
        const float4 q = S.pixel(std::clamp(i, x0, x1), std::clamp(j, y0, y1));
        return (q.r + q.g + q.b) * (1.0f / 3.0f);
    };
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const int64_t ix = x + i;
        const float a = S.has(ix, y) ? S.pixel(ix, y).a : 0.0f;
        const float gx = 0.5f * (height(ix + 1, y) - height(ix - 1, y));
        const float gy = 0.5f * (height(ix, y + 1) - height(ix, y - 1));
        const float len = std::sqrt(gx * gx + gy * gy + p.zlevel * p.zlevel);
        const float nx = -gx / len, ny = -gy / len, nz = p.zlevel / len;
        float rgb[3] = {0, 0, 0};
        for (int k = 0; k < p.count; ++k) {
            const Light& L = p.lights[k];
            const float share = L.w * std::max(0.0f, nx * L.dx + ny * L.dy + nz * L.dz);
            for (int c = 0; c < 3; ++c) rgb[c] += L.colour[c] * share;
        }
        for (int c = 0; c < 3; ++c) out[c] = unit(rgb[c]) * a;
        out[3] = a;
    }
}

}  // namespace

const FilterKernel kComposerKernel{"ZRCI_Composer", composer_prepare, composer_row};
const FilterKernel kPremulKernel{"ZRCI_premul", premul_prepare, premul_row};
const FilterKernel kMaskGradKernel{"ZRCI_alphagrad", maskgrad_prepare, maskgrad_row};
const FilterKernel kAlphaKeyerKernel{"ZRCI_AlphaKeyer", keyer_prepare, keyer_row};
const FilterKernel kGamma3Kernel{"ZRCI_Gamma3", gamma3_prepare, gamma3_row};
const FilterKernel kRemap3Kernel{"ZRCI_Remap3", remap3_prepare, remap3_row};
const FilterKernel kIllumKernel{"ZRCI_Illum1", illum_prepare, illum_row};
const FilterKernel kIllumBKernel{"ZRCI_Illum2", illumB_prepare, illum_row};
