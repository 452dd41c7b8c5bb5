// What the platform filters' pixel rules share (kernel nodes, straight and
// premultiplied colour, grown extents, region renders over a plane), and the
// builders of the rules kept in files of their own: blurs, stylising, and
// distortions with tiles. Only the platform filters include it.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include "effects/filter_kernels.h"
#include "effects/platform_filters.h"

namespace platform_rules {

// A kernel node over the given images and values; null when an image is.
inline EffectImageRef node(const FilterKernel* kernel, std::initializer_list<EffectImageRef> inputs,
                           std::initializer_list<EffectValue> values, EffectExtent extent, RoiRule roi = nullptr,
                           EffectValue userInfo = {}) {
    auto img = std::make_shared<EffectImage>();
    img->kind = EffectImage::Kind::Kernel;
    img->kernel = kernel;
    for (const EffectImageRef& i : inputs) {
        if (!i) return nullptr;
        img->inputs[img->samplerCount++] = i;
    }
    for (const EffectValue& v : values) img->values[img->valueCount++] = v;
    img->extent = extent;
    img->roi = roi;
    img->userInfo = std::move(userInfo);
    return img;
}

// A kernel node on the filter's input with its inputs as values, in the
// row's order: numbers ranged, vectors as two finite components. Null
// without an input.
inline EffectImageRef node_with_inputs(const PlatformFilter& f, const FilterKernel* k, EffectExtent extent,
                                       RoiRule roi = nullptr, EffectValue info = {}) {
    const EffectImageRef in = f.image("inputImage");
    if (!in) return nullptr;
    auto img = node(k, {in}, {}, extent, roi, std::move(info));
    auto* m = const_cast<EffectImage*>(img.get());
    for (int i = 0; i < f.row().inputCount; ++i) {
        const PlatformInputRow& r = f.row().inputs[i];
        m->values[m->valueCount++] = r.defaultValue.kind == EffectValue::Kind::Number
                                         ? EffectValue::number(f.number(r.key))
                                         : EffectValue::vector({f.component(r.key, 0), f.component(r.key, 1)});
    }
    return img;
}

// Component k of value i, finite or 0.
inline float val(const KernelCall& c, int i, int k = 0) { return finite_or(c.values[i].component(k), 0.0f); }

// A kernel whose one parameter is its first value.
struct NumberP {
    float k;
};
inline void number_prepare(const KernelCall& c, KernelState* s) { kernel_params<NumberP>(s)->k = val(c, 0); }

// The straight colour of a premultiplied pixel (transparent: colour 0).
inline float4 straight(const float4& p) {
    const float k = p.a > 0.0f ? 1.0f / p.a : 0.0f;
    return {p.r * k, p.g * k, p.b * k, p.a};
}
inline float4 premultiplied(const float4& s) { return {s.r * s.a, s.g * s.a, s.b * s.a, s.a}; }

// An extent grown by m on every side (the whole plane stays so).
inline EffectExtent grown(const EffectExtent& e, double m) {
    if (e.wholePlane) return e;
    return {{e.rect.x - m, e.rect.y - m, e.rect.w + 2 * m, e.rect.h + 2 * m}, false};
}

// The destination grown by one pixel: 3 × 3 neighbourhoods.
inline EffectRect roi_grown_by_one(int, const EffectRect& d, const EffectValue&) {
    return {d.x - 1, d.y - 1, d.w + 2, d.h + 2};
}

// The destination grown by the user value's first component (at most 4096).
inline EffectRect roi_grown_by_value(int, const EffectRect& d, const EffectValue& info) {
    const double m = std::clamp(double(info.component(0)), 0.0, 4096.0) + 2.0;
    return {d.x - m, d.y - m, d.w + 2 * m, d.h + 2 * m};
}

// A fixed rectangle, the user value (x, y, w, h), whatever the destination.
inline EffectRect roi_fixed(int, const EffectRect&, const EffectValue& info) {
    return {info.component(0), info.component(1), info.component(2), info.component(3)};
}

// A filter over the plane that spans the supplied pixels and the
// destination (everything outside the supplied pixels is transparent, so
// the plane need reach no further), in place: width × height premultiplied
// RGBA floats, with the node's first value. False leaves the destination
// transparent.
using PlaneFilter = bool (*)(float* plane, int64_t width, int64_t height, double value);
void plane_region(const EffectImage& img, const Sampler& in, const PixelRect& r, float* rows, int64_t rowFloats,
                  PlaneFilter filter);

// Blurs, stylising, distortions and tiles, each pinned at its kernel.
EffectImageRef build_zoom_blur(const PlatformFilter& f);
EffectImageRef build_box_blur(const PlatformFilter& f);
EffectImageRef build_disc_blur(const PlatformFilter& f);
EffectImageRef build_edges(const PlatformFilter& f);
EffectImageRef build_sharpen_luminance(const PlatformFilter& f);
EffectImageRef build_crystallize(const PlatformFilter& f);
EffectImageRef build_line_screen(const PlatformFilter& f);
EffectImageRef build_circular_screen(const PlatformFilter& f);
EffectImageRef build_circular_wrap(const PlatformFilter& f);
EffectImageRef build_twirl(const PlatformFilter& f);
EffectImageRef build_hole(const PlatformFilter& f);
EffectImageRef build_kaleidoscope(const PlatformFilter& f);
EffectImageRef build_parallelogram_tile(const PlatformFilter& f);
EffectImageRef build_triangle_tile(const PlatformFilter& f);
EffectImageRef build_sixfold_tile(const PlatformFilter& f);

}  // namespace platform_rules
