/*
 * Looks up image filters by name in a constant table, holds their input values, and builds the
 * effect image that describes the result. A filter's table row lists its inputs with defaults and
 * ranges and names a builder; the builder reads those inputs and joins source images, values, a
 * kernel, an extent and often a rule for the source area needed. For a kernel, a prepare function
 * first turns the values into parameters in KernelState, then a row function reads them and writes
 * a span of premultiplied RGBA floats. The Gaussian blur instead fills a whole region at once.
 * Values reach the kernels by position, so the order in the table, the builder and the prepare
 * function must agree.
 */
#include "effects/platform_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "effects/filter_kernels.h"
#include "effects/gaussian_blur.h"
#include "effects/platform_rules.h"

namespace {

using namespace platform_rules;

// Used for the default angles in the table, which are in radians.
constexpr float kPi = 3.14159265358979f;
// Just under the largest finite float, about 3.4e38. It bounds inputs that have no range of their
// own, so an infinite setting becomes a finite number.
constexpr float kHuge = 3.0e38f;
// Marks a table input that takes an image. Such an input has no default, so setDefaults and value
// leave it as it was stored.
constexpr AttrValue kImage{EffectValue::Kind::Image, 0, {0, 0, 0, 0}};


// Colour kernels: a straight-colour map per pixel, on the first sampler.
template <class P, float4 (*Map)(const P&, const float4&)>
void map_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const P& p = kernel_params<P>(s);
    // The row is read into the output buffer and then mapped in place, so no scratch row is
    // needed.
    in[0]->read_row(x, y, n, out);
    for (int64_t i = 0; i < n; ++i) {
        float* q = out + 4 * i;
        // The premultiplying uses the alpha that Map returns, not the one read, so a map that
        // changes alpha still gives matching colour.
        store4(q, premultiplied(Map(p, straight({q[0], q[1], q[2], q[3]}))));
    }
}

// CIColorMatrix: on straight colour, output red is the dot product of the
// pixel (r, g, b, a) with inputRVector plus the bias's first entry, and so
// on for green, blue and alpha; the result is premultiplied by its own
// alpha, which is clamped to 0..1.
struct MatrixP {
    // Rows 0 to 3 are the weights for output red, green, blue and alpha; row 4 is the bias,
    // indexed by output channel.
    float m[5][4];
};
void matrix_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<MatrixP>(s);
    // Value r must be the r-th input of the table row: the R, G, B and A vectors, then the bias.
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 4; ++k) p->m[r][k] = val(c, r, k);
}
// With an R vector of (0, 1, 0, 0) and a red bias of 0.1, the pixel (0.2, 0.5, 0.3, 1) gets red
// 0.5 + 0.1 = 0.6.
float4 matrix_rows_map(const MatrixP& p, const float4& c) {
    float o[4];
    for (int k = 0; k < 4; ++k)
        o[k] = p.m[k][0] * c.r + p.m[k][1] * c.g + p.m[k][2] * c.b + p.m[k][3] * c.a + p.m[4][k];
    // Alpha alone is clamped, because it is about to multiply the colour; red, green and blue may
    // leave 0..1.
    return {o[0], o[1], o[2], unit(o[3])};
}
const FilterKernel kColorMatrix{"CIColorMatrix", matrix_prepare, map_row<MatrixP, matrix_rows_map>};

// CIHueAdjust: the straight colour turns about the grey axis by the angle
// (radians), a rotation that keeps greys and the sum r + g + b.
struct HueP {
    float m[3][3];
};
void hue_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<HueP>(s);
    const double a = double(val(c, 0));
    // These are the terms of a rotation about the axis (1, 1, 1)/√3. Each matrix row sums to cs +
    // 3k = 1, which is what holds greys still. At 2π/3, cs is -0.5 and k and q are both 0.5, so
    // the rows become (0, 0, 1), (1, 0, 0), (0, 1, 0) and pure red turns into pure green.
    const double cs = std::cos(a), sn = std::sin(a), k = (1.0 - cs) / 3.0, q = std::sqrt(1.0 / 3.0) * sn;
    const double m[3][3] = {{cs + k, k - q, k + q}, {k + q, cs + k, k - q}, {k - q, k + q, cs + k}};
    // The terms are worked out in double and rounded to float once, at the end.
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j) p->m[r][j] = float(m[r][j]);
}
float4 hue_map(const HueP& p, const float4& c) {
    const float v[3] = {c.r, c.g, c.b};
    float o[3];
    for (int r = 0; r < 3; ++r) o[r] = p.m[r][0] * v[0] + p.m[r][1] * v[1] + p.m[r][2] * v[2];
    return {o[0], o[1], o[2], c.a};
}
const FilterKernel kHueAdjust{"CIHueAdjust", hue_prepare, map_row<HueP, hue_map>};

// CIExposureAdjust: colour × 2^EV, alpha kept.
void exposure_prepare(const KernelCall& c, KernelState* s) {
    // An EV of 1 gives a factor of 2 and an EV of -1 gives 0.5. The bounds keep the factor well
    // inside the range of float, since 2^64 is about 1.8e19.
    kernel_params<NumberP>(s)->k = float(std::exp2(std::clamp(double(val(c, 0)), -64.0, 64.0)));
}
float4 exposure_map(const NumberP& p, const float4& c) { return {c.r * p.k, c.g * p.k, c.b * p.k, c.a}; }
const FilterKernel kExposure{"CIExposureAdjust", exposure_prepare, map_row<NumberP, exposure_map>};

// CIGammaAdjust: each straight channel c becomes sign(c)·|c|^power.
float4 gamma_map(const NumberP& p, const float4& c) {
    // The power is taken of the magnitude because pow of a negative number with a fractional
    // exponent is NaN. With power 0.5, -0.25 becomes -0.5. With power 0 each finite channel
    // becomes 1 in size, black included, as pow(0, 0) is 1.
    auto g = [&](float v) { return std::copysign(std::pow(std::fabs(v), p.k), v); };
    return {g(c.r), g(c.g), g(c.b), c.a};
}
const FilterKernel kGamma{"CIGammaAdjust", number_prepare, map_row<NumberP, gamma_map>};

// CIColorControls: straight colour mixed with its luma (0.2125, 0.7154,
// 0.0721) by the saturation, the brightness added, then spread about 0.5 by
// the contrast.
struct ControlsP {
    float sat, bright, contrast;
};
void controls_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<ControlsP>(s);
    // The indices follow the table row: saturation, brightness, contrast.
    p->sat = val(c, 0);
    p->bright = val(c, 1);
    p->contrast = val(c, 2);
}
float4 controls_map(const ControlsP& p, const float4& c) {
    const float l = 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b;
    // Saturation 0 leaves the luma alone, 1 keeps the colour, and more pushes it away from grey.
    // With saturation 0, brightness 0.1 and contrast 2, a luma of 0.6 becomes (0.7 - 0.5)·2 + 0.5
    // = 0.9. Nothing is clamped here, so results can leave 0..1.
    auto f = [&](float v) { return ((l + (v - l) * p.sat + p.bright) - 0.5f) * p.contrast + 0.5f; };
    return {f(c.r), f(c.g), f(c.b), c.a};
}
const FilterKernel kControls{"CIColorControls", controls_prepare, map_row<ControlsP, controls_map>};

// CICrop: the input where a pixel's centre lies inside the rectangle,
// transparent elsewhere; the extent is the two rectangles' intersection.
struct RectP {
    double x0, y0, x1, y1;
};
void crop_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<RectP>(s);
    const double x = c.values[0].component(0), y = c.values[0].component(1);
    p->x0 = x;
    p->y0 = y;
    // The far edges are summed in double, which keeps fractional edges exact for ordinary sizes
    // and cannot overflow on the default rectangle of about 3e38.
    p->x1 = x + double(c.values[0].component(2));
    p->y1 = y + double(c.values[0].component(3));
}
void crop_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const RectP& p = kernel_params<RectP>(s);
    in[0]->read_row(x, y, n, out);
    const double cy = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i) {
        const double cx = double(x + i) + 0.5;
        // The near edges are inside and the far edges outside, so two crops that share an edge
        // never both keep a pixel. A rectangle from 0.5 to 2.5 keeps centres 0.5 and 1.5 but not
        // 2.5. The test is negated so that a NaN edge clears the pixel.
        if (!(cx >= p.x0 && cx < p.x1 && cy >= p.y0 && cy < p.y1)) std::fill(out + 4 * i, out + 4 * i + 4, 0.0f);
    }
}
const FilterKernel kCrop{"CICrop", crop_prepare, crop_row};

// CIMedianFilter: each channel the median of the 3 × 3 pixels around
// (transparent outside the input).
void no_prepare(const KernelCall&, KernelState*) {}
void median_row(const KernelState&, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        // One list of nine per channel, since each channel is ranked by itself and the four
        // results may come from different neighbours. If colour is at most alpha in all nine
        // pixels, that also holds for the medians.
        float v[4][9];
        int k = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx, ++k) {
                const float4 p = in[0]->pixel(x + i + dx, y + dy);
                v[0][k] = p.r;
                v[1][k] = p.g;
                v[2][k] = p.b;
                v[3][k] = p.a;
            }
        for (int c = 0; c < 4; ++c) {
            // Puts the fifth smallest of the nine at index 4 without sorting the rest. At a corner
            // of an opaque input five neighbours are transparent, so the median is 0 and the
            // corner pixel vanishes.
            std::nth_element(v[c], v[c] + 4, v[c] + 9);
            out[4 * i + c] = v[c][4];
        }
    }
}
const FilterKernel kMedian{"CIMedianFilter", no_prepare, median_row};

// CIAffineTransform: the input moved by the transform, read bilinearly at
// the inverse image of each pixel centre; the extent is the transformed
// input extent's bounding box.
struct AffineP {
    // A point maps as x' = a·x + c·y + tx and y' = b·x + d·y + ty. The same layout also holds a
    // forward transform in build_affine.
    double a, b, c, d, tx, ty;  // the inverse
};
// Writes the inverse of t to p, or returns false and leaves p untouched, so a caller must not read
// p after a failure. For x' = 2x + 10 with y unchanged, det is 2, a is 0.5 and tx is -5, so 30
// maps back to 10.
bool invert(const EffectValue& t, AffineP* p) {
    const double m11 = t.component(0), m12 = t.component(1), m21 = t.component(2), m22 = t.component(3);
    const double tx = t.component(4), ty = t.component(5);
    const double det = m11 * m22 - m12 * m21;
    // The comparison is negated so that a NaN determinant is refused together with one too close
    // to zero to divide by.
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det) || !std::isfinite(tx) || !std::isfinite(ty)) return false;
    p->a = m22 / det;
    p->b = -m12 / det;
    p->c = -m21 / det;
    p->d = m11 / det;
    // The inverse shift is the original one carried through the inverse matrix, so a to d must be
    // set first.
    p->tx = -(p->a * tx + p->c * ty);
    p->ty = -(p->b * tx + p->d * ty);
    return true;
}
void affine_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<AffineP>(s);
    // Zero factors with an infinite shift send each read to infinity. build_affine already returns
    // no image for a transform that has no inverse.
    if (!invert(c.values[0], p)) *p = AffineP{0, 0, 0, 0, HUGE_VAL, HUGE_VAL};
}
void affine_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const AffineP& p = kernel_params<AffineP>(s);
    const double cy = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i) {
        const double cx = double(x + i) + 0.5;
        store4(out + 4 * i, in[0]->bilinear(p.a * cx + p.c * cy + p.tx, p.b * cx + p.d * cy + p.ty));
    }
}
const FilterKernel kAffine{"CIAffineTransform", affine_prepare, affine_row};
// The image of a rectangle under such a map is a parallelogram, whose extremes lie at its corners,
// so four points are enough. Bit 0 of k picks the right side and bit 1 the top. A quarter turn (0,
// 1, -1, 0) takes a 10 × 4 rectangle at the origin to x -4..0 and y 0..10.
EffectRect bounds_of(const AffineP& p, const EffectRect& r) {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int k = 0; k < 4; ++k) {
        const double px = r.x + (k & 1 ? r.w : 0.0), py = r.y + (k & 2 ? r.h : 0.0);
        const double qx = p.a * px + p.c * py + p.tx, qy = p.b * px + p.d * py + p.ty;
        x0 = std::min(x0, qx);
        y0 = std::min(y0, qy);
        x1 = std::max(x1, qx);
        y1 = std::max(y1, qy);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
// Gives the input area needed for the destination d by mapping d backwards. The extra pixel on
// each side covers the neighbours that a bilinear read mixes in.
EffectRect affine_roi(int, const EffectRect& d, const EffectValue& t) {
    AffineP p;
    if (!invert(t, &p)) return {0, 0, 0, 0};
    const EffectRect b = bounds_of(p, d);
    return {b.x - 1, b.y - 1, b.w + 2, b.h + 2};
}

// CIAffineTile: the input extent's pixels repeated without end, the
// pattern moved by the transform: a pixel centre's inverse image is wrapped
// into the input extent and the nearest pixel taken, so the tiles repeat
// exactly with their period.
struct TileP {
    AffineP inv;
    double x0, y0, w, h;
};
void tile_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<TileP>(s);
    // tile_row recognises the infinite shift by its finite check and writes transparent pixels.
    if (!invert(c.values[0], &p->inv)) p->inv = AffineP{0, 0, 0, 0, HUGE_VAL, HUGE_VAL};
    // The tile's period is the extent of the input image, so it can be fractional.
    const EffectExtent& e = c.samplers[0]->extent;
    p->x0 = e.rect.x;
    p->y0 = e.rect.y;
    p->w = e.rect.w;
    p->h = e.rect.h;
}
void tile_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const TileP& p = kernel_params<TileP>(s);
    const AffineP& q = p.inv;
    const double cy = double(y) + 0.5;
    for (int64_t i = 0; i < n; ++i) {
        const double cx = double(x + i) + 0.5;
        const double u = q.a * cx + q.c * cy + q.tx, v = q.b * cx + q.d * cy + q.ty;
        // A width or height under 1, or NaN, also ends here, before it is used as a divisor.
        if (!std::isfinite(u) || !std::isfinite(v) || !(p.w >= 1.0) || !(p.h >= 1.0)) {
            store4(out + 4 * i, {0, 0, 0, 0});
            continue;
        }
        // Subtracting whole periods by floor, not by truncation, brings points left of the input
        // into it as well. With x0 = 10, w = 4 and u = 7.5, the offset -2.5 is one period short,
        // becomes 1.5, and pixel 11 is read.
        const double wu = p.x0 + (u - p.x0 - p.w * std::floor((u - p.x0) / p.w));
        const double wv = p.y0 + (v - p.y0 - p.h * std::floor((v - p.y0) / p.h));
        store4(out + 4 * i, in[0]->pixel(int64_t(std::floor(wu)), int64_t(std::floor(wv))));
    }
}
const FilterKernel kTile{"CIAffineTile", tile_prepare, tile_row};
// Wrapping can send one small destination to any part of the input, so the whole of it is asked
// for. The image comes in through info, where build_tile put it.
EffectRect whole_input(int, const EffectRect&, const EffectValue& info) {
    return info.image ? info.image->extent.rect : EffectRect{0, 0, 0, 0};
}

// CISourceAtopCompositing: source·αb + background·(1 − αs).
void atop_row(const KernelState&, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        const float4 s = in[0]->pixel(x + i, y), b = in[1]->pixel(x + i, y);
        // Alpha would be αs·αb + αb·(1 − αs), which is just αb. Half-transparent red (0.5, 0, 0,
        // 0.5) on opaque blue gives (0.5, 0, 0.5, 1).
        store4(out + 4 * i, {s.r * b.a + b.r * (1 - s.a), s.g * b.a + b.g * (1 - s.a), s.b * b.a + b.b * (1 - s.a),
                             b.a});
    }
}
const FilterKernel kAtop{"CISourceAtopCompositing", no_prepare, atop_row};

// CIBloom: the input plus intensity × its Gaussian blur of deviation radius
// (premultiplied channels alike), each channel at most 1 and colour at most
// alpha.
void bloom_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const float k = kernel_params<NumberP>(s).k;
    for (int64_t i = 0; i < n; ++i) {
        // The second sampler is the blurred copy that build_bloom places after the input.
        const float4 p = in[0]->pixel(x + i, y), b = in[1]->pixel(x + i, y);
        // Alpha comes first because it is the ceiling for the three colours. Where the input is
        // empty but the blur is 0.4, an intensity of 0.5 leaves a glow of 0.2.
        const float a = unit(p.a + k * b.a);
        store4(out + 4 * i, {std::min(unit(p.r + k * b.r), a), std::min(unit(p.g + k * b.g), a),
                             std::min(unit(p.b + k * b.b), a), a});
    }
}
const FilterKernel kBloom{"CIBloom", number_prepare, bloom_row};

// CIMotionBlur: 2m + 1 bilinear samples spaced evenly across ±radius along
// the angle (radians from the x axis), centred on the pixel, weighted by a
// Gaussian of deviation radius / 3 and normalised; m = ⌈radius⌉, at most 32,
// so the cost is bounded whatever the radius. A radius below 0.5 leaves the
// pixel as it is.
struct MotionP {
    int m;
    double stepX, stepY;
    // Entry k serves both the sample at +k and the one at -k, so a largest m of 32 needs 33
    // entries.
    float weights[33];
};
void motion_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<MotionP>(s);
    const double r = std::clamp(double(val(c, 0)), 0.0, 4096.0), angle = val(c, 1);
    // A radius of 0.5 gives m = 1 and steps of half a pixel; a radius of 100 gives m = 32 and
    // steps of 3.125 pixels.
    p->m = r < 0.5 ? 0 : int(std::min(32.0, std::ceil(r)));
    const double step = p->m ? r / p->m : 0.0;
    p->stepX = std::cos(angle) * step;
    p->stepY = std::sin(angle) * step;
    double total = 0;
    for (int k = 0; k <= p->m; ++k) {
        const double d = k * step;
        // The factor 4.5 is 1 / (2·(1/3)²), from the deviation of a third of the radius, so the
        // end sample weighs about 0.011 of the middle one. A zero radius is handled apart because
        // it would divide 0 by 0.
        const double w = r > 0 ? std::exp(-4.5 * d * d / (r * r)) : 1.0;
        p->weights[k] = float(w);
        // Weights other than the middle one count twice, as each is used on both sides.
        total += k ? 2 * w : w;
    }
    // With a total of 1, an evenly coloured area keeps its colour. For radius 1 the weights become
    // about 0.978 in the middle and 0.011 on each side.
    for (int k = 0; k <= p->m; ++k) p->weights[k] = float(p->weights[k] / total);
}
void motion_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const MotionP& p = kernel_params<MotionP>(s);
    const Sampler& S = *in[0];
    const double cy = double(y) + 0.5;
    const bool plain = S.plain_rows();
    for (int64_t i = 0; i < n; ++i) {
        const double cx = double(x + i) + 0.5;
        float4 acc{0, 0, 0, 0};
        // A line wholly on the supplied pixels reads them without checks:
        // the same bits.
        if (plain && S.bilinear_within(cx - p.m * p.stepX, cy - p.m * p.stepY) &&
            S.bilinear_within(cx + p.m * p.stepX, cy + p.m * p.stepY)) {
            // Checking the two end points is enough: the supplied pixels form a rectangle and the
            // samples between lie on a straight line. Both loops must add in the same order with
            // the same weights, or neighbouring pixels could differ by the path taken.
            for (int k = -p.m; k <= p.m; ++k) {
                const float4 q = S.bilinear_plain(cx + k * p.stepX, cy + k * p.stepY);
                const float w = p.weights[k < 0 ? -k : k];
                acc = {acc.r + w * q.r, acc.g + w * q.g, acc.b + w * q.b, acc.a + w * q.a};
            }
        } else {
            for (int k = -p.m; k <= p.m; ++k) {
                const float4 q = S.bilinear(cx + k * p.stepX, cy + k * p.stepY);
                const float w = p.weights[k < 0 ? -k : k];
                acc = {acc.r + w * q.r, acc.g + w * q.g, acc.b + w * q.b, acc.a + w * q.a};
            }
        }
        store4(out + 4 * i, acc);
    }
}
const FilterKernel kMotion{"CIMotionBlur", motion_prepare, motion_row};

// CIShadedMaterial: the input is a height field (its mean premultiplied
// channel); the normal from its central differences, scaled by the scale,
// picks the shading picture's point at (0.5 + 0.5·nx, 0.5 + 0.5·ny) of its
// extent (bilinear, kept inside it); the result keeps the input's alpha.
struct ShadeP {
    float scale;
    double x, y, w, h;
};
void shade_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<ShadeP>(s);
    p->scale = val(c, 0);
    // Sampler 1 is the shading picture; its extent turns the 0..1 position into coordinates.
    const EffectExtent& e = c.samplers[1]->extent;
    p->x = e.rect.x;
    p->y = e.rect.y;
    p->w = e.rect.w;
    p->h = e.rect.h;
}
void shade_row(const KernelState& s, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    const ShadeP& p = kernel_params<ShadeP>(s);
    // Alpha is not divided out, so a half-transparent white pixel stands half as high as an opaque
    // one.
    auto height = [&](int64_t i, int64_t j) {
        const float4 q = in[0]->pixel(i, j);
        return (q.r + q.g + q.b) * (1.0f / 3.0f);
    };
    for (int64_t i = 0; i < n; ++i) {
        const int64_t ix = x + i;
        // Half the difference of the two neighbours is the slope per pixel. With scale 10 and
        // heights 0.4 and 0.6 to the left and right, gx is 1, the normal's x is about -0.707, and
        // the picture is read at about 0.146 of its width. Flat ground reads its centre.
        const float gx = 0.5f * p.scale * (height(ix + 1, y) - height(ix - 1, y));
        const float gy = 0.5f * p.scale * (height(ix, y + 1) - height(ix, y - 1));
        const float len = std::sqrt(gx * gx + gy * gy + 1.0f);
        // An overflowing slope would make this inf / inf; falling back to 0 treats it as flat, so
        // no NaN reaches the sampling position.
        const float nx = finite_or(-gx / len, 0.0f), ny = finite_or(-gy / len, 0.0f);
        const float4 c = in[1]->bilinear_clamped(p.x + (0.5 + 0.5 * nx) * p.w, p.y + (0.5 + 0.5 * ny) * p.h);
        const float a = unit(in[0]->pixel(ix, y).a);
        // The picture's own alpha is divided out and then dropped, since the result takes its
        // alpha from the height input.
        const float4 st = straight(c);
        store4(out + 4 * i, {unit(st.r) * a, unit(st.g) * a, unit(st.b) * a, a});
    }
}
const FilterKernel kShade{"CIShadedMaterial", shade_prepare, shade_row};
// Index 1 is the shading picture, needed whole because a normal can point anywhere in it. The
// height input needs one more pixel on each side for the slopes.
EffectRect shade_roi(int index, const EffectRect& d, const EffectValue& info) {
    if (index == 1) return info.image ? info.image->extent.rect : EffectRect{0, 0, 0, 0};
    return {d.x - 1, d.y - 1, d.w + 2, d.h + 2};
}

// Generators: a colour per pixel centre, colours premultiplied after being
// clamped to 0..1.
float4 colour_of(const KernelCall& c, int i) {
    // Value i is read as red, green, blue, alpha; (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
    return premultiplied({unit(val(c, i, 0)), unit(val(c, i, 1)), unit(val(c, i, 2)), unit(val(c, i, 3))});
}
float4 mix(const float4& p, const float4& q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// CIConstantColorGenerator: the colour everywhere.
struct ColoursP {
    // Shared by the generators below. Each prepare function sets just the fields its own row
    // function reads, so a row function that starts to use another field needs its prepare
    // function extended too.
    float4 c0, c1;
    double cx, cy, width, r0, r1, dx, dy, inv;
};
void constant_prepare(const KernelCall& c, KernelState* s) { kernel_params<ColoursP>(s)->c0 = colour_of(c, 0); }
void constant_row(const KernelState& s, const Sampler* const*, float* out, int64_t, int64_t, int64_t n) {
    const float4 c = kernel_params<ColoursP>(s).c0;
    for (int64_t i = 0; i < n; ++i) store4(out + 4 * i, c);
}
const FilterKernel kConstant{"CIConstantColorGenerator", constant_prepare, constant_row};

// CICheckerboardGenerator: squares of the width, hard-edged, the square
// whose lower-left corner is the centre in colour 0. CIStripesGenerator:
// vertical stripes of the width, the one starting at the centre in colour 0.
// Values: centre, colour 0, colour 1, width. A width that is not above 0
// gives colour 0 everywhere.
void squares_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<ColoursP>(s);
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    p->c0 = colour_of(c, 1);
    p->c1 = colour_of(c, 2);
    p->width = val(c, 3);
}
template <bool Stripes>
void squares_row(const KernelState& s, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const ColoursP& p = kernel_params<ColoursP>(s);
    // The vertical square number is the same along a row, so it is worked out once. For a width of
    // 0 the division yields no useful number, but the check in the loop keeps it from being used.
    const double gy = Stripes ? 0.0 : std::floor((double(y) + 0.5 - p.cy) / p.width);
    for (int64_t i = 0; i < n; ++i) {
        bool odd = false;
        if (p.width > 0.0) {
            const double gx = std::floor((double(x + i) + 0.5 - p.cx) / p.width);
            // The absolute value matters because fmod keeps the sign and would give -1 for odd
            // squares before the centre. For stripes 80 wide centred on 150, pixel 150 is in
            // stripe 0 and colour 0, while pixel 149 is in stripe -1 and colour 1.
            odd = std::fmod(std::fabs(gx + gy), 2.0) == 1.0;
        }
        store4(out + 4 * i, odd ? p.c1 : p.c0);
    }
}
const FilterKernel kChecker{"CICheckerboardGenerator", squares_prepare, squares_row<false>};
const FilterKernel kStripes{"CIStripesGenerator", squares_prepare, squares_row<true>};

// CILinearGradient: colour 0 at point 0 to colour 1 at point 1, constant
// beyond them, by the projection on the line between (premultiplied mix).
void linear_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<ColoursP>(s);
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    p->dx = double(val(c, 1, 0)) - p->cx;
    p->dy = double(val(c, 1, 1)) - p->cy;
    const double l2 = p->dx * p->dx + p->dy * p->dy;
    // When the two points coincide the factor is 0, so t is 0 and the whole plane takes colour 0.
    p->inv = l2 > 0.0 ? 1.0 / l2 : 0.0;
    p->c0 = colour_of(c, 2);
    p->c1 = colour_of(c, 3);
}
void linear_row(const KernelState& s, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const ColoursP& p = kernel_params<ColoursP>(s);
    for (int64_t i = 0; i < n; ++i) {
        // The dot product over the squared length gives 0 at point 0 and 1 at point 1. From (0, 0)
        // to (200, 200), pixel (99, 99) has its centre at 99.5 and gets 39800 / 80000 = 0.4975.
        const double t = ((double(x + i) + 0.5 - p.cx) * p.dx + (double(y) + 0.5 - p.cy) * p.dy) * p.inv;
        store4(out + 4 * i, mix(p.c0, p.c1, float(std::clamp(t, 0.0, 1.0))));
    }
}
const FilterKernel kLinear{"CILinearGradient", linear_prepare, linear_row};

// CIRadialGradient: colour 0 up to radius 0 from the centre, colour 1 from
// radius 1 on, mixed between by the distance.
void radial_prepare(const KernelCall& c, KernelState* s) {
    auto* p = kernel_params<ColoursP>(s);
    p->cx = val(c, 0, 0);
    p->cy = val(c, 0, 1);
    p->r0 = val(c, 1);
    p->r1 = val(c, 2);
    p->c0 = colour_of(c, 3);
    p->c1 = colour_of(c, 4);
}
void radial_row(const KernelState& s, const Sampler* const*, float* out, int64_t x, int64_t y, int64_t n) {
    const ColoursP& p = kernel_params<ColoursP>(s);
    const double span = p.r1 - p.r0;
    for (int64_t i = 0; i < n; ++i) {
        const double d = std::hypot(double(x + i) + 0.5 - p.cx, double(y) + 0.5 - p.cy);
        // With radii 5 and 100, a distance of 52.5 gives 47.5 / 95 = 0.5. Equal radii make a hard
        // edge instead of a division by zero, and a second radius smaller than the first runs the
        // gradient inwards.
        const double t = span != 0.0 ? (d - p.r0) / span : (d < p.r0 ? 0.0 : 1.0);
        store4(out + 4 * i, mix(p.c0, p.c1, float(std::clamp(t, 0.0, 1.0))));
    }
}
const FilterKernel kRadial{"CIRadialGradient", radial_prepare, radial_row};

// CIGaussianBlur: a Gaussian whose standard deviation is the radius (in
// pixels), all four premultiplied channels alike, transparent outside the
// input; separable, its cost independent of the radius. The extent grows by
// the blur's reach.
void gauss_region(const EffectImage& img, const Sampler& in, const PixelRect& r, float* rows, int64_t rowFloats) {
    // plane_region takes the deviation from the image's first value, where gauss_node stores it.
    plane_region(img, in, r, rows, rowFloats, gaussian_blur_rgba);
}
// Uses the same reach as the extent in gauss_node, so each input pixel that can affect the
// destination is asked for.
EffectRect gauss_roi(int, const EffectRect& d, const EffectValue& info) {
    const double m = double(gaussian_blur_reach(info.component(0)));
    return {d.x - m, d.y - m, d.w + 2 * m, d.h + 2 * m};
}

// Builds the blur for the plain Gaussian, the height field and the bloom; a missing input gives no
// image. The deviation is passed twice, as a value for the region function and as the information
// for gauss_roi.
EffectImageRef gauss_node(const EffectImageRef& in, float sigma) {
    if (!in) return nullptr;
    const EffectValue s = EffectValue::number(sigma);
    auto img = node(nullptr, {in}, {s}, grown(in->extent, double(gaussian_blur_reach(sigma))), gauss_roi, s);
    // There is no row kernel on this image; the region function does the work. It is set here,
    // before the image is handed to a caller.
    if (img) std::const_pointer_cast<EffectImage>(img)->region = gauss_region;
    return img;
}

EffectImageRef build_gauss(const PlatformFilter& f) { return gauss_node(f.image("inputImage"), f.number("inputRadius")); }

// CIHeightFieldFromMask: the mask m is the input's premultiplied red,
// clamped to 0..1; it is blurred by a Gaussian of deviation radius / 3, and
// the height h = 2·blur − 1, clamped to 0..1, rises smoothly from 0 at the
// mask's edge to 1 well inside it. The result is opaque grey (h, h, h, 1)
// over the input's extent.
void mask_row(const KernelState&, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    in[0]->read_row(x, y, n, out);
    for (int64_t i = 0; i < n; ++i) {
        const float m = unit(out[4 * i]);
        // The mask goes into all four channels, so after the blur height_row can take it from red.
        store4(out + 4 * i, {m, m, m, m});
    }
}
const FilterKernel kMask{"CIHeightFieldFromMask mask", no_prepare, mask_row};
void height_row(const KernelState&, const Sampler* const* in, float* out, int64_t x, int64_t y, int64_t n) {
    in[0]->read_row(x, y, n, out);
    for (int64_t i = 0; i < n; ++i) {
        // At a long straight edge the blur is one half, so the height there is 0; a blur of 0.75
        // gives 0.5 and a blur of 1 gives 1.
        const float h = unit(2.0f * out[4 * i] - 1.0f);
        store4(out + 4 * i, {h, h, h, 1});
    }
}
const FilterKernel kHeight{"CIHeightFieldFromMask", no_prepare, height_row};

EffectImageRef build_height(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    // A third of the radius puts the full radius at three deviations: that far inside a straight
    // edge the blur is about 0.9987 and the height about 0.997.
    const EffectImageRef blurred = gauss_node(node(&kMask, {in}, {}, in->extent), f.number("inputRadius") / 3.0f);
    return blurred ? node(&kHeight, {blurred}, {}, in->extent) : nullptr;
}

// Builds the colour filters that take one image and change each pixel by itself, so the extent
// stays the input's. Values must not exceed the inputs listed in the table row, and their order
// there is the index by which the prepare function reads them.
template <const FilterKernel* K, int Values>
EffectImageRef build_colour(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    auto img = node(K, {in}, {}, in->extent);
    auto* m = const_cast<EffectImage*>(img.get());
    for (int i = 0; i < Values; ++i) {
        const PlatformInputRow& r = f.row().inputs[i];
        // Numbers go through number(), which applies the range and replaces NaN by the default;
        // vectors are copied as they were set.
        m->values[m->valueCount++] =
            r.defaultValue.kind == EffectValue::Kind::Number ? EffectValue::number(f.number(r.key)) : f.value(r.key);
    }
    return img;
}

EffectImageRef build_crop(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    const EffectValue r = f.value("inputRectangle");
    const EffectRect cr{r.component(0), r.component(1), r.component(2), r.component(3)};
    EffectExtent e{cr, false};
    // An input that covers the whole plane has no rectangle to intersect with, so the crop
    // rectangle alone becomes the extent.
    if (!in->extent.wholePlane) {
        const double x0 = std::max(cr.x, in->extent.rect.x), y0 = std::max(cr.y, in->extent.rect.y);
        const double x1 = std::min(cr.x + cr.w, in->extent.rect.x + in->extent.rect.w);
        const double y1 = std::min(cr.y + cr.h, in->extent.rect.y + in->extent.rect.h);
        // Rectangles that do not meet give an empty extent, not a negative size: cropping x 0..10
        // from an input at 20..30 has x0 = 20 and x1 = 10, so the width is 0.
        e.rect = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    }
    return node(&kCrop, {in}, {r}, e);
}

EffectImageRef build_median(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    // The 3 × 3 window reads one pixel beyond the destination on each side, though the extent
    // itself does not grow.
    return in ? node(&kMedian, {in}, {}, in->extent, roi_grown_by_one) : nullptr;
}

EffectImageRef build_affine(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    const EffectValue t = f.value("inputTransform");
    AffineP inv;
    // The inverse is made here just to refuse a transform that has none; affine_prepare and
    // affine_roi work it out again from t.
    if (!invert(t, &inv)) return nullptr;
    const AffineP forward{t.component(0), t.component(1), t.component(2), t.component(3), t.component(4), t.component(5)};
    // The extent comes from the forward transform, whereas the pixels and the input area use the
    // inverse.
    const EffectExtent e = in->extent.wholePlane ? kWholePlane : EffectExtent{bounds_of(forward, in->extent.rect), false};
    return node(&kAffine, {in}, {t}, e, affine_roi, t);
}

EffectImageRef build_tile(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    // Tiling needs a bounded tile with at least one pixel in it; otherwise there is no period to
    // repeat.
    if (!in || in->extent.wholePlane || pixels_within(in->extent.rect, in->extent).empty()) return nullptr;
    return node(&kTile, {in}, {f.value("inputTransform")}, kWholePlane, whole_input, EffectValue::of(in));
}

EffectImageRef build_bloom(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    const float radius = f.number("inputRadius");
    const EffectImageRef blurred = gauss_node(in, radius);
    if (!blurred) return nullptr;
    // The blurred extent is the larger one, so the glow outside the input is kept. The order of
    // the two images is the sampler order in bloom_row.
    return node(&kBloom, {in, blurred}, {EffectValue::number(f.number("inputIntensity"))}, blurred->extent);
}

EffectImageRef build_motion(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    const float r = f.number("inputRadius");
    const EffectValue rv = EffectValue::number(r);
    // The samples reach the radius in the direction of the angle, and the extra pixel allows for
    // the bilinear mix at the ends.
    return node(&kMotion, {in}, {rv, EffectValue::number(f.number("inputAngle"))}, grown(in->extent, double(r) + 1),
                roi_grown_by_value, rv);
}

EffectImageRef build_shade(const PlatformFilter& f) {
    const EffectImageRef in = f.image("inputImage"), map = f.image("inputShadingImage");
    // The shading picture must be bounded because positions in it are fractions of its width and
    // height.
    if (!in || !map || map->extent.wholePlane) return nullptr;
    return node(&kShade, {in, map}, {EffectValue::number(f.number("inputScale"))}, in->extent, shade_roi,
                EffectValue::of(map));
}

EffectImageRef build_atop(const PlatformFilter& f) {
    const EffectImageRef s = f.image("inputImage"), b = f.image("inputBackgroundImage");
    if (!s || !b) return nullptr;
    // The result's alpha is the background's, so there is nothing to draw outside the background's
    // extent.
    return node(&kAtop, {s, b}, {}, b->extent);
}

// Builds an image with no source that covers the whole plane. All the inputs of the table row
// become values in table order, so the prepare functions above index them by their place in the
// row.
template <const FilterKernel* K>
EffectImageRef build_generator(const PlatformFilter& f) {
    auto img = node(K, {}, {}, kWholePlane);
    auto* m = const_cast<EffectImage*>(img.get());
    for (int i = 0; i < f.row().inputCount; ++i) {
        const PlatformInputRow& r = f.row().inputs[i];
        m->values[m->valueCount++] =
            r.defaultValue.kind == EffectValue::Kind::Number ? EffectValue::number(f.number(r.key)) : f.value(r.key);
    }
    return img;
}

constexpr AttrValue kCentre = vec(150, 150);
constexpr FloatRange kRadius = range(0, 4096);
constexpr FloatRange kAny = kNoRange;

// Each row holds a name, the inputs as key, default and range, their count, and the builder. The
// count must equal the inputs listed, because lookups stop there. An input's position is also its
// slot in a filter's stored values, so reordering a row means changing the kernel that reads it.
// The inputImage key is not listed, as index_of handles it for all rows.
const PlatformFilterRow kRows[] = {
    {"CIGaussianBlur", {{"inputRadius", num(10), range(0, 4096)}}, 1, build_gauss},
    {"CIMotionBlur", {{"inputRadius", num(20), kRadius}, {"inputAngle", num(0), range(-4096, 4096)}}, 2, build_motion},
    {"CIZoomBlur", {{"inputCenter", kCentre, kAny}, {"inputAmount", num(20), range(-4096, 4096)}}, 2, build_zoom_blur},
    {"CIBloom", {{"inputRadius", num(10), kRadius}, {"inputIntensity", num(0.5f), range(0, 4096)}}, 2, build_bloom},
    {"CIEdges", {{"inputIntensity", num(1), range(0, 4096)}}, 1, build_edges},
    {"CISharpenLuminance", {{"inputSharpness", num(0.4f), range(0, 4096)}}, 1, build_sharpen_luminance},
    {"CIBoxBlur", {{"inputRadius", num(10), range(1, 4096)}}, 1, build_box_blur},
    {"CIGammaAdjust", {{"inputPower", num(1), range(0, 4096)}}, 1, build_colour<&kGamma, 1>},
    {"CICrystallize", {{"inputRadius", num(20), range(1, 4096)}, {"inputCenter", kCentre, kAny}}, 2, build_crystallize},
    {"CIHeightFieldFromMask", {{"inputRadius", num(10), kRadius}}, 1, build_height},
    {"CILineScreen",
     {{"inputCenter", kCentre, kAny}, {"inputAngle", num(0), kAny}, {"inputWidth", num(6), range(1, 4096)},
      {"inputSharpness", num(0.7f), range(0, 1)}},
     4,
     build_line_screen},
    {"CICircularScreen",
     {{"inputCenter", kCentre, kAny}, {"inputWidth", num(6), range(1, 4096)}, {"inputSharpness", num(0.7f), range(0, 1)}},
     3,
     build_circular_screen},
    {"CIShadedMaterial", {{"inputShadingImage", kImage, kAny}, {"inputScale", num(10), range(-4096, 4096)}}, 2, build_shade},
    {"CIMedianFilter", {}, 0, build_median},
    {"CIDiscBlur", {{"inputRadius", num(8), range(0, 100)}}, 1, build_disc_blur},
    {"CIColorMatrix",
     {{"inputRVector", vec(1, 0, 0, 0), kAny},
      {"inputGVector", vec(0, 1, 0, 0), kAny},
      {"inputBVector", vec(0, 0, 1, 0), kAny},
      {"inputAVector", vec(0, 0, 0, 1), kAny},
      {"inputBiasVector", vec(0, 0, 0, 0), kAny}},
     5,
     build_colour<&kColorMatrix, 5>},
    {"CIColorControls",
     {{"inputSaturation", num(1), range(-4096, 4096)},
      {"inputBrightness", num(0), range(-4096, 4096)},
      {"inputContrast", num(1), range(-4096, 4096)}},
     3,
     build_colour<&kControls, 3>},
    {"CIHueAdjust", {{"inputAngle", num(0), range(-4096, 4096)}}, 1, build_colour<&kHueAdjust, 1>},
    {"CIExposureAdjust", {{"inputEV", num(0), range(-64, 64)}}, 1, build_colour<&kExposure, 1>},
    {"CICircularWrap",
     {{"inputCenter", kCentre, kAny}, {"inputRadius", num(150), kRadius}, {"inputAngle", num(0), kAny}},
     3,
     build_circular_wrap},
    {"CITwirlDistortion",
     {{"inputCenter", kCentre, kAny}, {"inputRadius", num(300), kRadius}, {"inputAngle", num(kPi), kAny}},
     3,
     build_twirl},
    {"CIHoleDistortion", {{"inputCenter", kCentre, kAny}, {"inputRadius", num(150), kRadius}}, 2, build_hole},
    {"CIAffineTransform", {{"inputTransform", {EffectValue::Kind::Transform, 6, {1, 0, 0, 1}}, kAny}}, 1, build_affine},
    {"CIKaleidoscope",
     {{"inputCount", num(6), range(1, 64)}, {"inputCenter", kCentre, kAny}, {"inputAngle", num(0), kAny}},
     3,
     build_kaleidoscope},
    {"CICrop", {{"inputRectangle", vec(-kHuge / 2, -kHuge / 2, kHuge, kHuge), kAny}}, 1, build_crop},
    {"CIAffineTile", {{"inputTransform", {EffectValue::Kind::Transform, 6, {1, 0, 0, 1}}, kAny}}, 1, build_tile},
    {"CIParallelogramTile",
     {{"inputCenter", kCentre, kAny}, {"inputAngle", num(0), kAny}, {"inputAcuteAngle", num(kPi / 2), kAny},
      {"inputWidth", num(100), range(1, 4096)}},
     4,
     build_parallelogram_tile},
    {"CITriangleTile",
     {{"inputCenter", kCentre, kAny}, {"inputAngle", num(0), kAny}, {"inputWidth", num(100), range(1, 4096)}},
     3,
     build_triangle_tile},
    {"CISixfoldReflectedTile",
     {{"inputCenter", kCentre, kAny}, {"inputAngle", num(0), kAny}, {"inputWidth", num(100), range(1, 4096)}},
     3,
     build_sixfold_tile},
    {"CISourceAtopCompositing", {{"inputBackgroundImage", kImage, kAny}}, 1, build_atop},
    {"CIConstantColorGenerator", {{"inputColor", rgba(1, 0, 0, 1), kAny}}, 1, build_generator<&kConstant>},
    {"CICheckerboardGenerator",
     {{"inputCenter", kCentre, kAny},
      {"inputColor0", rgba(1, 1, 1, 1), kAny},
      {"inputColor1", rgba(0, 0, 0, 1), kAny},
      {"inputWidth", num(80), range(0, 65535)},
      {"inputSharpness", num(1), range(0, 1)}},
     5,
     build_generator<&kChecker>},
    {"CIStripesGenerator",
     {{"inputCenter", kCentre, kAny},
      {"inputColor0", rgba(1, 1, 1, 1), kAny},
      {"inputColor1", rgba(0, 0, 0, 1), kAny},
      {"inputWidth", num(80), range(0, 65535)},
      {"inputSharpness", num(1), range(0, 1)}},
     5,
     build_generator<&kStripes>},
    {"CILinearGradient",
     {{"inputPoint0", vec(0, 0), kAny},
      {"inputPoint1", vec(200, 200), kAny},
      {"inputColor0", rgba(1, 1, 1, 1), kAny},
      {"inputColor1", rgba(0, 0, 0, 1), kAny}},
     4,
     build_generator<&kLinear>},
    {"CIRadialGradient",
     {{"inputCenter", kCentre, kAny},
      {"inputRadius0", num(5), range(0, 1e9f)},
      {"inputRadius1", num(100), range(0, 1e9f)},
      {"inputColor0", rgba(1, 1, 1, 1), kAny},
      {"inputColor1", rgba(0, 0, 0, 1), kAny}},
     5,
     build_generator<&kRadial>},
};

// Returns the slot of a key, or -1 if the row does not have it. The inputImage key gets a slot
// after the listed ones, so callers must compare the result with inputCount before they use it on
// row.inputs.
int index_of(const PlatformFilterRow& row, std::string_view key) {
    if (key == "inputImage") return kMaxPlatformInputs;
    for (int i = 0; i < row.inputCount; ++i)
        if (key == row.inputs[i].key) return i;
    return -1;
}

}  // namespace

void platform_rules::plane_region(const EffectImage& img, const Sampler& in, const PixelRect& r, float* rows,
                                  int64_t rowFloats, PlaneFilter filter) {
    // The filter's one parameter is the image's first value, so images that use this function must
    // store it there.
    const double value = img.values[0].component(0);
    // The destination is cleared first, so each early return below leaves it transparent.
    for (int64_t j = 0; j < r.h; ++j) std::fill(rows + j * rowFloats, rows + j * rowFloats + 4 * r.w, 0.0f);
    if (in.pixels.empty()) return;
    // Everything outside the supplied pixels is transparent, so the plane
    // need only span them and the destination: the filter's own zero
    // margins stand for the rest, whatever its reach.
    const PixelRect& s = in.pixels;
    // The plane is the union of both rectangles. For a destination at x 0..10 and pixels at
    // -30..50, it spans 80 pixels, and the filter sees the colour on both sides that spreads into
    // the destination.
    const int64_t x0 = std::min(r.x, s.x), y0 = std::min(r.y, s.y);
    const int64_t x1 = std::max(r.x + r.w, s.x + s.w), y1 = std::max(r.y + r.h, s.y + s.h);
    const PixelRect g{x0, y0, x1 - x0, y1 - y0};
    // The size is checked before the plane is allocated; one that is not allowed leaves the output
    // transparent.
    if (!render_size_allowed(g)) return;
    // When the plane is the destination and its rows lie end to end, the
    // filter works in the destination itself: no plane, no copy.
    if (g.x == r.x && g.y == r.y && g.w == r.w && g.h == r.h && rowFloats == 4 * r.w) {
        for (int64_t j = 0; j < g.h; ++j) in.read_row(g.x, g.y + j, g.w, rows + 4 * j * g.w);
        // The rows already hold the unfiltered input by now, so a failed filter must have them
        // cleared again.
        if (!filter(rows, g.w, g.h, value)) std::fill(rows, rows + 4 * g.w * g.h, 0.0f);
        return;
    }
    std::vector<float> plane(size_t(4 * g.w * g.h));
    for (int64_t j = 0; j < g.h; ++j) in.read_row(g.x, g.y + j, g.w, plane.data() + 4 * j * g.w);
    if (!filter(plane.data(), g.w, g.h, value)) return;
    // Copies the destination's window out of the plane. If the plane starts 30 pixels to the left,
    // each row is taken from 120 floats in.
    for (int64_t j = 0; j < r.h; ++j)
        std::memcpy(rows + j * rowFloats, plane.data() + 4 * ((r.y - g.y + j) * g.w + (r.x - g.x)),
                    size_t(4 * r.w) * sizeof(float));
}

const PlatformFilterRow* platform_filter_rows() { return kRows; }
int platform_filter_count() { return int(std::size(kRows)); }

// Keeps the pointer, not a copy, so the row must outlive the filter; the rows of kRows last for
// the whole program.
PlatformFilter::PlatformFilter(const PlatformFilterRow* row) : row_(row) {}

// Overwrites earlier settings with the table's defaults but keeps any images already set,
// inputImage among them. Unset inputs read as their defaults even without this call.
void PlatformFilter::setDefaults() {
    for (int i = 0; i < row_->inputCount; ++i)
        if (row_->inputs[i].defaultValue.kind != EffectValue::Kind::Image) values_[i] = row_->inputs[i].defaultValue.value();
}

// Returns 1 if the row has the key and 0 if not, in which case nothing changes. Kind and range are
// not checked here; number() and image() deal with them when the value is read.
int PlatformFilter::set(std::string_view key, EffectValue v) {
    const int i = index_of(*row_, key);
    if (i < 0) return 0;
    values_[i] = std::move(v);
    return 1;
}

EffectValue PlatformFilter::value(std::string_view key) const {
    // Asking for outputImage builds the result on the spot from the current inputs.
    if (key == "outputImage") return EffectValue::of(outputImage());
    const int i = index_of(*row_, key);
    if (i < 0) return EffectValue::number(0);
    // The bound on i keeps the slot of inputImage from being used to look up a default in the row.
    if (values_[i].is_null() && i < row_->inputCount && row_->inputs[i].defaultValue.kind != EffectValue::Kind::Image)
        return row_->inputs[i].defaultValue.value();
    return values_[i];
}

// Reads a listed input as a number that is within its range. A radius of 500 for CIDiscBlur reads
// as 100, and one of 0 for CIBoxBlur reads as 1. Unknown keys and inputImage give 0.
float PlatformFilter::number(std::string_view key) const {
    const int i = index_of(*row_, key);
    if (i < 0 || i >= row_->inputCount) return 0.0f;
    const PlatformInputRow& r = row_->inputs[i];
    const float d = r.defaultValue.v[0];
    const float v = values_[i].is_null() ? d : values_[i].component(0);
    // NaN is tested before the clamp because it compares false with both bounds and would pass
    // through.
    if (std::isnan(v)) return d;
    return r.range.present ? std::clamp(v, r.range.low, r.range.high) : std::clamp(v, -kHuge, kHuge);
}

float PlatformFilter::component(std::string_view key, int k) const { return finite_or(value(key).component(k), 0.0f); }

// A value of another kind stored under the key counts as no image, which makes the builders that
// need it return null.
EffectImageRef PlatformFilter::image(std::string_view key) const {
    const int i = index_of(*row_, key);
    return i >= 0 && values_[i].kind == EffectValue::Kind::Image ? values_[i].image : nullptr;
}

// Builds anew on each call, so it reflects whatever has been set since the last one. The result is
// null when the builder lacks an input it needs.
EffectImageRef PlatformFilter::outputImage() const { return row_->build ? row_->build(*this) : nullptr; }

// The name must match exactly, letter case included; an unknown name gives null. The new filter
// can be used without setDefaults, as unset inputs fall back to the table.
std::shared_ptr<PlatformFilter> platform_filter_named(std::string_view name) {
    for (const PlatformFilterRow& r : kRows)
        if (name == r.name) return std::make_shared<PlatformFilter>(&r);
    return nullptr;
}
