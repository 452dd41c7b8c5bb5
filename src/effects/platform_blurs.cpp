// The platform's zoom, box and disc blurs. Premultiplied channels are
// blurred alike and everything outside the input is transparent.
#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "effects/platform_rules.h"

namespace platform_rules {
namespace {

// CIZoomBlur: each pixel is the mean of n + 1 bilinear samples spaced
// evenly from its centre p to p + f·(c − p), with c the centre and
// f = amount / 100 kept within −1..1 (1 reaches the centre; below 0 the
// samples run away from it); n = ⌈f·|c − p|⌉, at most 32, so the cost is
// bounded whatever the amount. n = 0 leaves the pixel as it is.
constexpr int kZoomSamples = 32;
struct ZoomP {
    double cx, cy, f;
};
double zoom_fraction(float amount) { return std::clamp(double(amount) / 100.0, -1.0, 1.0); }
void zoom_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<ZoomP>(s);
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    p->f = zoom_fraction(val(c, 1));
}
void zoom_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const ZoomP& p = kernel_params<ZoomP>(s);
    const double py = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i) {
        const double px = double(x + i) + 0.5;
        const double dx = p.f * (p.cx - px), dy = p.f * (p.cy - py);
        const double len = std::sqrt(dx * dx + dy * dy);
        const int m = std::isfinite(len) ? int(std::min(double(kZoomSamples), std::ceil(len))) : 0;
        float4 acc{0, 0, 0, 0};
        // A segment wholly on the supplied pixels is read without checks.
        const Sampler& S = *in[0];
        const bool plain = S.plain_rows() && S.bilinear_within(px, py) && S.bilinear_within(px + dx, py + dy);
        for (int k = 0; k <= m; ++k) {
            const double t = m ? double(k) / m : 0.0;
            const float4 q = plain ? S.bilinear_plain(px + t * dx, py + t * dy) : S.bilinear(px + t * dx, py + t * dy);
            acc = {acc.r + q.r, acc.g + q.g, acc.b + q.b, acc.a + q.a};
        }
        const float k = 1.0f / float(m + 1);
        store4(out + 4 * i, {acc.r * k, acc.g * k, acc.b * k, acc.a * k});
    }
}
const FilterKernel kZoom{"CIZoomBlur", zoom_prepare, zoom_row};

// The points p + s·(c − p), 0 ≤ s ≤ f, for p in rect: within the bounding
// box of rect and its image at s = f.
EffectRect towards(const EffectRect& r, double cx, double cy, double f) {
    const double x0 = r.x + f * (cx - r.x), x1 = r.x + r.w + f * (cx - r.x - r.w);
    const double y0 = r.y + f * (cy - r.y), y1 = r.y + r.h + f * (cy - r.y - r.h);
    const double lx = std::min({r.x, x0, x1}), hx = std::max({r.x + r.w, x0, x1});
    const double ly = std::min({r.y, y0, y1}), hy = std::max({r.y + r.h, y0, y1});
    return {lx, ly, hx - lx, hy - ly};
}
EffectRect zoom_roi(int, const EffectRect& d, const EffectValue& info) {
    const EffectRect b = towards(d, info.component(0), info.component(1), info.component(2));
    return {b.x - 1, b.y - 1, b.w + 2, b.h + 2};
}

// Box: prefix sums along each row, then a sliding sum down the columns:
// the cost does not depend on the radius.
bool box_blur_rgba(float* plane, int64_t w, int64_t h, double radius) {
    const int64_t m = int64_t(std::clamp(std::floor(radius + 0.5), 0.0, 4096.0));
    if (m == 0) return true;
    const double k = 1.0 / double(2 * m + 1);
    std::vector<double> prefix(size_t(4 * (w + 1)));
    for (int64_t j = 0; j < h; ++j) {
        float* row = plane + 4 * j * w;
        for (int c = 0; c < 4; ++c) prefix[size_t(c)] = 0.0;
        for (int64_t i = 0; i < w; ++i)
            for (int c = 0; c < 4; ++c) prefix[size_t(4 * (i + 1) + c)] = prefix[size_t(4 * i + c)] + row[4 * i + c];
        for (int64_t i = 0; i < w; ++i) {
            const int64_t lo = std::max<int64_t>(0, i - m), hi = std::min(w, i + m + 1);
            for (int c = 0; c < 4; ++c)
                row[4 * i + c] = float((prefix[size_t(4 * hi + c)] - prefix[size_t(4 * lo + c)]) * k);
        }
    }
    // Columns: the sum of rows j − m .. j + m, slid one row at a time.
    std::vector<double> sum(size_t(4 * w), 0.0);
    std::vector<float> column(size_t(4 * w * h));
    for (int64_t j = 0; j < std::min(h, m); ++j)
        for (int64_t q = 0; q < 4 * w; ++q) sum[size_t(q)] += plane[4 * j * w + q];
    for (int64_t j = 0; j < h; ++j) {
        if (j + m < h)
            for (int64_t q = 0; q < 4 * w; ++q) sum[size_t(q)] += plane[4 * (j + m) * w + q];
        for (int64_t q = 0; q < 4 * w; ++q) column[size_t(4 * j * w + q)] = float(sum[size_t(q)] * k);
        if (j - m >= 0)
            for (int64_t q = 0; q < 4 * w; ++q) sum[size_t(q)] -= plane[4 * (j - m) * w + q];
    }
    std::copy(column.begin(), column.end(), plane);
    return true;
}

// Disc: prefix sums along each row; each pixel adds, for every row of the
// disc, the span of half-width ⌊√(r² − dy²)⌋ around it.
bool disc_blur_rgba(float* plane, int64_t w, int64_t h, double radius) {
    const double r = std::clamp(radius, 0.0, 100.0);
    const int64_t R = int64_t(std::floor(r));
    if (R == 0) return true;
    std::vector<int64_t> half(size_t(2 * R + 1));
    double count = 0;
    for (int64_t dy = -R; dy <= R; ++dy) {
        half[size_t(dy + R)] = int64_t(std::floor(std::sqrt(r * r - double(dy * dy))));
        count += double(2 * half[size_t(dy + R)] + 1);
    }
    const double k = 1.0 / count;
    std::vector<double> prefix(size_t(4 * (w + 1) * h));
    for (int64_t j = 0; j < h; ++j) {
        double* p = prefix.data() + 4 * (w + 1) * j;
        const float* row = plane + 4 * j * w;
        for (int c = 0; c < 4; ++c) p[c] = 0.0;
        for (int64_t i = 0; i < w; ++i)
            for (int c = 0; c < 4; ++c) p[4 * (i + 1) + c] = p[4 * i + c] + row[4 * i + c];
    }
    auto band = [&](int64_t j0, int64_t j1) {
        for (int64_t j = j0; j < j1; ++j) {
            const int64_t dy0 = std::max(-R, -j), dy1 = std::min(R, h - 1 - j);
            for (int64_t i = 0; i < w; ++i) {
                double acc[4] = {0, 0, 0, 0};
                for (int64_t dy = dy0; dy <= dy1; ++dy) {
                    const double* p = prefix.data() + 4 * (w + 1) * (j + dy);
                    const int64_t hw = half[size_t(dy + R)];
                    const int64_t lo = std::max<int64_t>(0, i - hw), hi = std::min(w, i + hw + 1);
                    for (int c = 0; c < 4; ++c) acc[c] += p[4 * hi + c] - p[4 * lo + c];
                }
                for (int c = 0; c < 4; ++c) plane[4 * (j * w + i) + c] = float(acc[c] * k);
            }
        }
    };
    // Rows only read the prefix sums, so bands may run at once.
    const int threads = w * h >= 32768 ? int(std::min<int64_t>(effect_render_threads(), h)) : 1;
    std::vector<std::thread> workers;
    for (int b = 1; b < threads; ++b) workers.emplace_back(band, h * b / threads, h * (b + 1) / threads);
    band(0, h / threads);
    for (std::thread& t : workers) t.join();
    return true;
}

// CIBoxBlur: the mean of the (2m + 1) × (2m + 1) pixels around, with
// m = the radius rounded; the extent grows by m.
void box_region(const EffectImage& img, const Sampler& in, const PixelRect& r, float* rows, int64_t rowFloats) {
    plane_region(img, in, r, rows, rowFloats, box_blur_rgba);
}
// CIDiscBlur: the mean of the pixels whose centres lie within the radius
// (at most 100) of the pixel's centre, dx² + dy² ≤ r²; the extent grows by
// ⌊r⌋. The cost grows with the radius, hence its bound.
void disc_region(const EffectImage& img, const Sampler& in, const PixelRect& r, float* rows, int64_t rowFloats) {
    plane_region(img, in, r, rows, rowFloats, disc_blur_rgba);
}

EffectImageRef region_node(const EffectImageRef& in, double reach, float value,
                           void (*region)(const EffectImage&, const Sampler&, const PixelRect&, float*, int64_t)) {
    if (!in) return nullptr;
    const EffectValue v = EffectValue::number(value);
    auto img = node(nullptr, {in}, {v}, grown(in->extent, reach), roi_grown_by_value, EffectValue::number(float(reach)));
    if (img) std::const_pointer_cast<EffectImage>(img)->region = region;
    return img;
}

}  // namespace

EffectImageRef build_zoom_blur(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    const float cx = f.component("inputCenter", 0), cy = f.component("inputCenter", 1);
    const float amount = f.number("inputAmount");
    const double fr = zoom_fraction(amount);
    EffectExtent e = kWholePlane;
    if (!in->extent.wholePlane && fr < 1.0) {
        // p reads p + s·(c − p) for 0 ≤ s ≤ f: the pixels that reach the
        // input lie within it scaled about c by 1 / (1 − f).
        const EffectRect& x = in->extent.rect;
        const double k = 1.0 / (1.0 - fr);
        const EffectRect far{cx + (x.x - cx) * k, cy + (x.y - cy) * k, x.w * k, x.h * k};
        const double lx = std::min(x.x, far.x), ly = std::min(x.y, far.y);
        const double hx = std::max(x.x + x.w, far.x + far.w), hy = std::max(x.y + x.h, far.y + far.h);
        e = {{lx - 1, ly - 1, hx - lx + 2, hy - ly + 2}, false};
    }
    return node(&kZoom, {in}, {EffectValue::vector({cx, cy}), EffectValue::number(amount)}, e, zoom_roi,
                EffectValue::vector({cx, cy, float(fr)}));
}

EffectImageRef build_box_blur(const PlatformFilter& f) {
    const float radius = f.number("inputRadius");
    return region_node(f.image("inputImage"), std::floor(double(radius) + 0.5), radius, box_region);
}

EffectImageRef build_disc_blur(const PlatformFilter& f) {
    const float radius = f.number("inputRadius");
    return region_node(f.image("inputImage"), std::floor(double(radius)), radius, disc_region);
}

}  // namespace platform_rules
