// The platform's stylising filters: edges, luminance sharpening, crystals
// and the two halftone screens.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effects/platform_rules.h"
#include "platform/math_constants.h"

namespace platform_rules {
namespace {


// The luma weights the colour filters use.
float luma(const float4& p) { return 0.2125f * p.r + 0.7154f * p.g + 0.0721f * p.b; }

// CIEdges: for each premultiplied colour channel the length of its Sobel
// gradient over the 3 × 3 pixels around, divided by 8 (a unit step gives
// 0.5), times the intensity and clamped to 0..1, then kept at most the
// pixel's alpha, which the result keeps: edges in colour on black.
void edges_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const float k = kernel_params<NumberP>(s).k;
    for (int64_t i = 0; i < n; ++i) {
        float4 q[3][3];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) q[dy + 1][dx + 1] = in[0]->pixel(x + i + dx, y + dy);
        auto edge = [&](float float4::*c) {
            const float gx = (q[0][2].*c + 2 * (q[1][2].*c) + q[2][2].*c) - (q[0][0].*c + 2 * (q[1][0].*c) + q[2][0].*c);
            const float gy = (q[2][0].*c + 2 * (q[2][1].*c) + q[2][2].*c) - (q[0][0].*c + 2 * (q[0][1].*c) + q[0][2].*c);
            return unit(k * std::sqrt(gx * gx + gy * gy) * 0.125f);
        };
        const float a = q[1][1].a;
        store4(out + 4 * i, {std::min(edge(&float4::r), a), std::min(edge(&float4::g), a), std::min(edge(&float4::b), a), a});
    }
}
const FilterKernel kEdges{"CIEdges", number_prepare, edges_row};

// CISharpenLuminance: the premultiplied luma L of the pixel against the
// mean L of the 3 × 3 pixels around; every colour channel gains
// sharpness·(L − mean), so the differences between channels (the
// chrominance) stay, and is kept within 0..alpha; alpha is kept.
void sharpen_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const float k = kernel_params<NumberP>(s).k;
    for (int64_t i = 0; i < n; ++i) {
        float mean = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) mean += luma(in[0]->pixel(x + i + dx, y + dy));
        mean *= 1.0f / 9.0f;
        const float4 p = in[0]->pixel(x + i, y);
        const float d = k * (luma(p) - mean);
        auto f = [&](float c) { return std::clamp(c + d, 0.0f, unit(p.a)); };
        store4(out + 4 * i, {f(p.r), f(p.g), f(p.b), p.a});
    }
}
const FilterKernel kSharpen{"CISharpenLuminance", number_prepare, sharpen_row};

// CICrystallize: the plane is cut into square cells of the radius whose
// corner grid passes through the centre; each cell holds one seed at a
// place drawn from its indices (a fixed hash). A pixel takes the colour of
// the input's pixel under the nearest seed among the 3 × 3 cells around its
// own. The extent grows by twice the radius.
struct CrystalP {
    double r, cx, cy;
};
constexpr double kCellLimit = 1.0e15;
uint32_t cell_hash(int64_t i, int64_t j) {
    uint64_t h = uint64_t(i) * 0x9E3779B97F4A7C15ull ^ (uint64_t(j) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return uint32_t(h);
}
void crystal_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<CrystalP>(s);
    p->r = std::clamp(double(val(c, 0)), 1.0, 4096.0);
    p->cx = val(c, 1, 0);
    p->cy = val(c, 1, 1);
}
void crystal_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const CrystalP& p = kernel_params<CrystalP>(s);
    const double py = double(y) + 0.5;
    const double v = std::clamp(std::floor((py - p.cy) / p.r), -kCellLimit, kCellLimit);
    for (int64_t i = 0; i < n; ++i) {
        const double px = double(x + i) + 0.5;
        const double u = std::clamp(std::floor((px - p.cx) / p.r), -kCellLimit, kCellLimit);
        double best = HUGE_VAL, sx = px, sy = py;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int64_t ci = int64_t(u) + di, cj = int64_t(v) + dj;
                const uint32_t h = cell_hash(ci, cj);
                const double qx = p.cx + p.r * (double(ci) + double(h & 0xFFFFu) / 65536.0);
                const double qy = p.cy + p.r * (double(cj) + double(h >> 16) / 65536.0);
                const double d = (qx - px) * (qx - px) + (qy - py) * (qy - py);
                if (d < best) {
                    best = d;
                    sx = qx;
                    sy = qy;
                }
            }
        store4(out + 4 * i, in[0]->pixel(int64_t(std::floor(sx)), int64_t(std::floor(sy))));
    }
}
const FilterKernel kCrystal{"CICrystallize", crystal_prepare, crystal_row};
// Seeds lie at most two radii beyond the destination.
EffectRect crystal_roi(int, const EffectRect& d, const EffectValue& info) {
    const double m = double(info.component(0)) + 1.0;
    return {d.x - m, d.y - m, d.w + 2 * m, d.h + 2 * m};
}

// CILineScreen and CICircularScreen: a halftone of the straight luma l.
// The screen s = 0.5 + 0.5·cos(2π·u / width), where u is the distance
// across the lines (measured along the angle turned by a right angle,
// from the centre) or the distance from the centre; the pixel is grey
// t = clamp(0.5 + (l − s) / (2·max(1 − sharpness, 0.001)), 0, 1): white
// where l is above the screen, black below, the ramp narrowing as the
// sharpness nears 1. The result keeps the input's alpha (grey
// premultiplied by it).
struct ScreenP {
    double cx, cy, nx, ny, width;
    float ramp;
    bool circular;
};
void screen_fill(ScreenP* p, const KernelCall& c, int centre, double angle, int width, int sharpness, bool circular) {
    p->cx = val(c, centre, 0);
    p->cy = val(c, centre, 1);
    p->nx = -std::sin(angle);
    p->ny = std::cos(angle);
    p->width = std::clamp(double(val(c, width)), 1.0, 4096.0);
    p->ramp = 1.0f / (2.0f * std::max(1.0f - std::clamp(val(c, sharpness), 0.0f, 1.0f), 0.001f));
    p->circular = circular;
}
void line_screen_prepare(const KernelCall& c, KernelState* s) {
    screen_fill(kernel_params<ScreenP>(s), c, 0, double(val(c, 1)), 2, 3, false);
}
void circular_screen_prepare(const KernelCall& c, KernelState* s) {
    screen_fill(kernel_params<ScreenP>(s), c, 0, 0.0, 1, 2, true);
}
void screen_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const ScreenP& p = kernel_params<ScreenP>(s);
    in[0]->read_row(x, y, n, out);
    const double dy = double(y) + 0.5 - p.cy;
    for (int64_t i = 0; i < n; ++i) {
        float* q = out + 4 * i;
        const double dx = double(x + i) + 0.5 - p.cx;
        const double u = p.circular ? std::sqrt(dx * dx + dy * dy) : dx * p.nx + dy * p.ny;
        const double phase = u / p.width - std::floor(u / p.width);  // keeps cos exact far from the centre
        const float screen = float(0.5 + 0.5 * std::cos(kTwoPi * phase));
        const float4 st = straight({q[0], q[1], q[2], q[3]});
        const float a = unit(q[3]);
        const float t = unit(0.5f + (luma(st) - screen) * p.ramp);
        store4(q, {t * a, t * a, t * a, a});
    }
}
const FilterKernel kLineScreen{"CILineScreen", line_screen_prepare, screen_row};
const FilterKernel kCircularScreen{"CICircularScreen", circular_screen_prepare, screen_row};

}  // namespace

EffectImageRef build_edges(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    return in ? node_with_inputs(f, &kEdges, in->extent, roi_grown_by_one) : nullptr;
}

EffectImageRef build_sharpen_luminance(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    return in ? node_with_inputs(f, &kSharpen, in->extent, roi_grown_by_one) : nullptr;
}

EffectImageRef build_crystallize(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    const float reach = 2.0f * f.number("inputRadius");
    return node_with_inputs(f, &kCrystal, grown(in->extent, double(reach)), crystal_roi, EffectValue::number(reach));
}

EffectImageRef build_line_screen(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    return in ? node_with_inputs(f, &kLineScreen, in->extent) : nullptr;
}

EffectImageRef build_circular_screen(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    return in ? node_with_inputs(f, &kCircularScreen, in->extent) : nullptr;
}

}  // namespace platform_rules
