// Kernels of the geometry filters: each output pixel reads its input
// bilinearly at another point, and only where its samplers supply pixels.
//
// Split halves: an input wider than 1280 comes as two samplers, the left
// half through S0 and the right through S1, meeting at E.x + W/2; a point
// left of the seam reads S0, any other S1, each keeping its bilinear
// neighbours inside its own half. Narrower inputs read S0 alone. A point off
// the pixels supplied reads transparent.
#include <cmath>

#include "effects/filter_classes.h"
#include "effects/filter_kernels.h"
#include "noise/gradient_noise.h"
#include "platform/numeric.h"

namespace {

float4 read_supplied(const Sampler& s, double x, double y) {
    if (!s.covers(x, y)) return {0, 0, 0, 0};
    return s.bilinear_clamped(x, y);
}

struct Halves {
    bool split;
    double seam;
};

Halves halves_of(const Sampler& s0, float W) {
    // NaN is "not 1280 or less", as the region rule reads it.
    if (W <= 1280.0f) return {false, 0.0};
    const double left = s0.extent.wholePlane ? 0.0 : s0.extent.rect.x;
    return {true, s0.extent.wholePlane ? 0.0 : left + double(W) * 0.5};
}

float4 read_split(const Sampler* const* s, const Halves& h, double x, double y) {
    if (!h.split || x < h.seam) return read_supplied(*s[0], x, y);
    return read_supplied(*s[1], x, y);
}

// ---------------------------------------------------------------- turbulence
// The displacement at a point is amount × (u, v), u and v two turbulences of
// the point scaled by the cell size (16 × inputCSize pixels, at least 1e−3;
// 0, below 0 or NaN take the default 1) at depth time, each within −1..1: four octaves of
// gradient noise, as absolute values (mode below 0.5: the effects' −0.5) or
// signed (mode 0.5 and above: the effects' 1.5). The amount is clamped to
// ±4,096 as the region is; negative amounts do not displace. The colour read
// there, straight, becomes c^gamma + bias·u, clamped to 0..1. Every read lies
// within amount + 1 of the output point, inside the grown region.
struct TurbulenceParams {
    double inverseSize, time, reach;
    float gamma[3];
    float bias;
    bool absolute;
};

void turbulences_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<TurbulenceParams>(state);
    const EffectValue* v = call.values;  // csize, gamma, bias, amount, time, mode
    const double size = 16.0 * std::max(1e-3, cell_size_or_default(v[0].component(0)));
    p->inverseSize = 1.0 / size;
    for (int c = 0; c < 3; ++c) p->gamma[c] = finite_or(v[1].component(c), 1.0f);
    p->bias = finite_or(v[2].component(0), 0.0f);
    p->reach = std::max(0.0f, clamped_displacement(v[3].component(0)));
    p->time = finite_or(v[4].component(0), 0.0f);
    p->absolute = !(v[5].component(0) >= 0.5f);
}

}  // namespace

double effect_turbulence(const KVtables* t, double x, double y, double z, bool absolute) {
    double sum = 0.0, amp = 1.0, total = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double n = fUnitPerlinNoise3D(t, x, y, z);
        sum += amp * (absolute ? std::fabs(n) : n);
        total += amp;
        amp *= 0.5;
        x *= 2.0;
        y *= 2.0;
        z *= 2.0;
    }
    const double r = absolute ? 2.0 * sum / total - 1.0 : sum / total;
    return std::clamp(r, -1.0, 1.0);
}

namespace {

void turbulences_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y,
                     int64_t n) {
    const auto& p = kernel_params<TurbulenceParams>(state);
    const KVtables* t = &effect_noise_tables();
    const Sampler& S = *s[0];
    const double py = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const double px = double(x + i) + 0.5;
        float4 c;
        double u = 0.0;
        if (p.reach > 0.0) {
            const double qx = px * p.inverseSize, qy = py * p.inverseSize;
            u = effect_turbulence(t, qx, qy, p.time, p.absolute);
            const double v = effect_turbulence(t, qx + 5.2, qy + 1.3, p.time, p.absolute);
            c = read_supplied(S, px + p.reach * u, py + p.reach * v);
        } else {
            c = S.has(x + i, y) ? S.pixel(x + i, y) : float4{0, 0, 0, 0};
        }
        if (!(c.a > 0.0f)) {
            store4(out, {0, 0, 0, 0});
            continue;
        }
        const float inv = 1.0f / c.a, shift = p.bias * float(u);
        const float in[3] = {c.r * inv, c.g * inv, c.b * inv};
        for (int k = 0; k < 3; ++k) {
            const float shaped = p.gamma[k] == 1.0f ? in[k] : std::pow(in[k], p.gamma[k]);
            out[k] = unit(shaped + shift) * c.a;
        }
        out[3] = c.a;
    }
}

// ---------------------------------------------------------------- mirrors
// A mirror line through the box's centre moved by offset × half the box's
// smaller side along the line's normal (cos, sin of the angle); a point on
// the normal's negative side reads its reflection. A zero normal mirrors
// nothing.
struct MirrorParams {
    double nx, ny, cx, cy;
    bool mirror;
    float W;
};

void mirrors_prepare(const KernelCall& call, KernelState* state) {
    auto* p = kernel_params<MirrorParams>(state);
    const EffectValue* v = call.values;  // cos, sin, offset, box, W
    double nx = v[0].component(0), ny = v[1].component(0);
    const double len = std::sqrt(nx * nx + ny * ny);
    p->mirror = len > 0.0 && std::isfinite(len);
    if (p->mirror) {
        nx /= len;
        ny /= len;
    }
    const double bx = v[3].component(0), by = v[3].component(1), bw = v[3].component(2), bh = v[3].component(3);
    const double shift = double(finite_or(v[2].component(0), 0.0f)) * 0.5 * std::min(bw, bh);
    p->nx = nx;
    p->ny = ny;
    p->cx = bx + 0.5 * bw + shift * nx;
    p->cy = by + 0.5 * bh + shift * ny;
    if (!std::isfinite(p->cx) || !std::isfinite(p->cy)) p->mirror = false;
    p->W = v[4].component(0);
}

void mirrors_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<MirrorParams>(state);
    const Halves h = halves_of(*s[0], p.W);
    const double py = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        double qx = double(x + i) + 0.5, qy = py;
        if (p.mirror) {
            const double d = (qx - p.cx) * p.nx + (qy - p.cy) * p.ny;
            if (d < 0.0) {
                qx -= 2.0 * d * p.nx;
                qy -= 2.0 * d * p.ny;
            }
        }
        store4(out, read_split(s, h, qx, qy));
    }
}

// ---------------------------------------------------------------- feedbacks
// One step of an affine feedback: the point's feedback source is
// centre + R·(p − centre)/scale (R the rotation by cos, sin; scale's
// magnitude floored at 1e−5), plus the offset, folded back into the input
// like a mirror at each edge (the mirrored filter only). The feedback pixel
// is tinted by the colour (red, green, blue times its fourth component; its
// coverage times the fourth) and joins the pixel at the point by
// BlendMode: 1 adds (each channel at most 1), 2 keeps the larger of each
// channel, any other lays one over the other: the pixel over its feedback
// for mode 0 and above (the effects' 0.5), the feedback over the pixel below.
struct FeedbackParams {
    double cs, sn, inverseScale, cx, cy, ox, oy;
    float tint[4];
    int blend;
    bool feedbackBehind, fold;
    float W;
};

void feedback_common(const EffectValue* v, bool mirrored, FeedbackParams* p) {
    // colour, blend, cos, sin, scale, [offset], centre, mode, W
    const float k = finite_or(v[0].component(3), 0.0f);
    for (int c = 0; c < 3; ++c) p->tint[c] = finite_or(v[0].component(c), 0.0f) * k;
    p->tint[3] = k;
    const float blend = v[1].component(0);
    p->blend = std::isfinite(blend) ? int(std::lround(std::clamp(blend, -8.0f, 8.0f))) : 0;
    p->cs = finite_or(v[2].component(0), 0.0f);
    p->sn = finite_or(v[3].component(0), 0.0f);
    p->inverseScale = 1.0 / floored_divisor(finite_or(v[4].component(0), 1.0f));
    const EffectValue& centre = v[mirrored ? 6 : 5];
    p->cx = finite_or(centre.component(0), 0.0f);
    p->cy = finite_or(centre.component(1), 0.0f);
    p->ox = mirrored ? finite_or(v[5].component(0), 0.0f) : 0.0;
    p->oy = mirrored ? finite_or(v[5].component(1), 0.0f) : 0.0;
    p->feedbackBehind = v[mirrored ? 7 : 6].component(0) >= 0.0f;
    p->W = v[mirrored ? 8 : 7].component(0);
    p->fold = mirrored;
}

void feedback_prepare(const KernelCall& call, KernelState* state) {
    feedback_common(call.values, false, kernel_params<FeedbackParams>(state));
}
void mir_feedback_prepare(const KernelCall& call, KernelState* state) {
    feedback_common(call.values, true, kernel_params<FeedbackParams>(state));
}

double fold_into(double v, double origin, double size) {
    if (!(size > 0.0) || !std::isfinite(size) || !std::isfinite(v)) return v;
    const double t = (v - origin) / size;
    const double m = t - 2.0 * std::floor(t * 0.5);
    return origin + (m <= 1.0 ? m : 2.0 - m) * size;
}

void feedback_row(const KernelState& state, const Sampler* const* s, float* out, int64_t x, int64_t y, int64_t n) {
    const auto& p = kernel_params<FeedbackParams>(state);
    const Halves h = halves_of(*s[0], p.W);
    const EffectExtent& e = s[0]->extent;
    const double py = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i, out += 4) {
        const double px = double(x + i) + 0.5;
        const double dx = (px - p.cx) * p.inverseScale, dy = (py - p.cy) * p.inverseScale;
        double qx = p.cx + p.cs * dx - p.sn * dy + p.ox, qy = p.cy + p.sn * dx + p.cs * dy + p.oy;
        if (p.fold && !e.wholePlane) {
            qx = fold_into(qx, e.rect.x, e.rect.w);
            qy = fold_into(qy, e.rect.y, e.rect.h);
        }
        const float4 src = read_split(s, h, px, py);
        const float4 f = read_split(s, h, qx, qy);
        const float fb[4] = {f.r * p.tint[0], f.g * p.tint[1], f.b * p.tint[2], f.a * p.tint[3]};
        const float sp[4] = {src.r, src.g, src.b, src.a};
        for (int c = 0; c < 4; ++c) {
            float v;
            if (p.blend == 1)
                v = std::min(sp[c] + fb[c], 1.0f);
            else if (p.blend == 2)
                v = std::max(sp[c], fb[c]);
            else if (p.feedbackBehind)
                v = sp[c] + fb[c] * (1.0f - src.a);
            else
                v = fb[c] + sp[c] * (1.0f - fb[3]);
            out[c] = unit(v);
        }
    }
}

}  // namespace

const FilterKernel kTurbulencesKernel{"ZRCI_Turbulences", turbulences_prepare, turbulences_row};
const FilterKernel kMirrorsKernel{"ZRCI_Mirrors", mirrors_prepare, mirrors_row};
const FilterKernel kAffineFeedBackKernel{"ZRCI_AffineFeedBack", feedback_prepare, feedback_row};
const FilterKernel kAffineMirFeedBackKernel{"ZRCI_AffineMirFeedBack", mir_feedback_prepare, feedback_row};
