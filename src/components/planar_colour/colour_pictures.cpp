// Colour picture and movie inputs: " RGB Pict/Movie", " RGB Pict/Movie
// mirror", " Pict/Movie Overlay " (f23) and " RGBa Pict/Movie", " RGBa
// Blurred Pict/Movie " (f24). They share the mapping, tiling and fetch of
// the grey inputs. A grey picture reads its byte as red, green and blue with
// no alpha. An empty x or y empties every output (y would otherwise become a
// pixel index far outside any picture).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "components/planar/planar_block.h"
#include "components/planar_colour/f23_components.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "components/shared/picture_input.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255: a byte in colour units
constexpr double kAlphaUnit = 0.01568627450980392;   // 4/255: a byte as coverage

struct ColourPictWork {
    pictinfos info;
    double K;    // p2 · 8/255
    bool tiled;  // p3 > 0
};

struct OverlayWork {
    pictinfos info;
    bool tiledX, tiledY;  // p2 > 0, p3 > 0
};

struct BlurredColourWork {
    BlurredPictureWork blur;
    double K;
};

// Black (no picture, outside it, in a gap) on the three outputs of every present sample.
void black_rgb(gfunc* node, short lane) {
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [](double, double, double* o) { o[0] = o[1] = o[2] = 0.0; });
}

// The block of a bilinear colour input: loop(f) runs the family's block loop
// over the per-sample f(x, y, o), which locates the sample and calls
// set(o, c) with its bilinear channels c (alpha, red, green, blue), or
// set(o, nullptr) outside an untiled picture and in the gaps. Depth and
// tiling are chosen here, once a block.
template <typename Loop, typename Set>
void bilinear_block(const pictinfos& info, bool tiled, Loop&& loop, Set&& set) {
    const PictureView v(info);
    const double cx = double(v.width) / 2, cy = double(v.height) / 2;
    with_picture_depth(info, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        auto run = [&](auto tiling) {
            loop([&](double x, double y, double* o) {
                Spot s;
                if (!locate<decltype(tiling)::value>(v, v.px(x, cx), v.py(y, cy), &s)) return set(o, nullptr);
                double c[4];
                picture_bilinear<G>(v, s.ii, s.jj, s.fx, s.fy, c);
                set(o, c);
            });
        };
        if (tiled) {
            run(std::true_type{});
        } else {
            run(std::false_type{});
        }
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// " RGB Pict/Movie"

namespace {

// " RGB Pict/Movie" keeps p3 at most 1; " RGBa Pict/Movie" does not, so that
// above 1 each tile shows a part of the picture. A grey picture has no alpha.
void prepare_colour_pict(gfunc* node, short message, bool clampTiling) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<ColourPictWork>(node);
    w->tiled = prepare_tiled_picture(node, &w->info, clampTiling);
    w->K = node->params[1] * kColourUnit;
    if (w->info.base && w->info.grey8) w->info.alpha = 0;
}

}  // namespace

void f23_colorpict_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_colour_pict(node, message, true);
}

void f23_colorpict(gfunc* node, short lane) {
    const ColourPictWork w = *work_as<ColourPictWork>(node);
    if (!w.info.base) return black_rgb(node, lane);
    bilinear_block(
        w.info, w.tiled, [&](auto f) { planar_loop_n<3>(node, lane, PlanarTest::kBoth, f); },
        [&](double* o, const double* c) {
            for (int k = 0; k < 3; ++k) o[k] = c ? c[k + 1] * w.K : 0.0;
        });
}

// ---------------------------------------------------------------------------
// " RGB Pict/Movie mirror": the mirrored tiling in whole numbers, each stage
// truncated toward zero, so every channel is a whole multiple of K.

void f23_colorpictsym_hook(gfunc* node, short message, double*, double*, double*) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<ColourPictWork>(node);
    w->tiled = false;
    w->K = node->params[1] * kColourUnit;
    prepare_mirrored_picture(node, &w->info);
}

namespace {

template <bool Grey>
inline void mirrored_colour_row(const PictureView& v, const MirrorCell& cx, int64_t row, double out[3]) {
    const uint32_t a = picture_word<Grey>(v, cx.index, row);
    const int a3[3] = {int(red_of(a)), int(green_of(a)), int(blue_of(a))};
    if (!mirror_has_neighbour(cx, v.width)) {
        for (int c = 0; c < 3; ++c) out[c] = a3[c];
        return;
    }
    const uint32_t n = picture_word<Grey>(v, mirror_neighbour(cx), row);
    const int n3[3] = {int(red_of(n)), int(green_of(n)), int(blue_of(n))};
    for (int c = 0; c < 3; ++c) out[c] = std::trunc(a3[c] + (n3[c] - a3[c]) * cx.f);
}

}  // namespace

void f23_colorpictsym(gfunc* node, short lane) {
    const ColourPictWork w = *work_as<ColourPictWork>(node);
    if (!w.info.base) return black_rgb(node, lane);
    const PictureView v(w.info);
    const double cx = double(v.width) / 2, cy = double(v.height) / 2;
    with_picture_depth(w.info, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
            const double px = v.px(x, cx), py = v.py(y, cy);
            if (!(std::isfinite(px) && std::isfinite(py))) {
                o[0] = o[1] = o[2] = 0.0;
                return;
            }
            const MirrorCell mx = mirror_cell(px, v.width), my = mirror_cell(py, v.height);
            double top[3];
            mirrored_colour_row<G>(v, mx, my.index, top);
            if (my.index >= 1 && my.index < v.height - 1) {
                double bottom[3];
                mirrored_colour_row<G>(v, mx, mirror_neighbour(my), bottom);
                for (int c = 0; c < 3; ++c) top[c] = std::trunc(top[c] + (bottom[c] - top[c]) * my.f);
            }
            for (int c = 0; c < 3; ++c) o[c] = top[c] * w.K;
        });
    });
}

// ---------------------------------------------------------------------------
// " Pict/Movie Overlay ": where it shows no picture its outputs are empty,
// so what lies behind it shows through.

void f23_colorpicttile_hook(gfunc* node, short message, double*, double*, double*) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<OverlayWork>(node);
    w->tiledX = node->params[1] > 0.0;
    w->tiledY = node->params[2] > 0.0;
    if (!prepare_picture_input(node, &w->info)) return;
    if (w->tiledX) w->info.guardA = picture_period(w->info.width, node->params[1]);
    if (w->tiledY) w->info.guardB = picture_period(w->info.height, node->params[2]);
}

void f23_colorpicttile(gfunc* node, short lane) {
    const OverlayWork w = *work_as<OverlayWork>(node);
    auto empty = [](double* o) { o[0] = o[1] = o[2] = gINFINITY; };
    if (!w.info.base) return planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double, double, double* o) { empty(o); });
    const PictureView v(w.info);
    const double cx = double(v.width) / 2, cy = double(v.height) / 2;
    with_picture_depth(w.info, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
            const double px = v.px(x, cx), py = v.py(y, cy);
            const bool outsideY = !(py >= 0.0 && py <= double(v.height));
            if ((!w.tiledX && v.outside(px, py)) || (!w.tiledY && outsideY)) return empty(o);
            Spot s;
            if (!locate<true>(v, px, py, &s)) return empty(o);
            double c[4];
            picture_bilinear<G>(v, s.ii, s.jj, s.fx, s.fy, c);
            o[0] = c[1] * kColourUnit;
            o[1] = c[2] * kColourUnit;
            o[2] = c[3] * kColourUnit;
        });
    });
}

// ---------------------------------------------------------------------------
// " RGBa Pict/Movie"

namespace {

// The colour and coverage of interpolated bytes c (alpha, red, green, blue)
// under the picture's alpha code: none gives coverage 8; premultiplied
// colours are divided by their coverage; any other code is straight.
inline void rgba_from_bytes(const double c[4], uint8_t alphaMode, double K, double* o) {
    double k = K;
    if (alphaMode == 2 && c[0] > 0.0) k = K * 255.0 / c[0];
    o[0] = c[1] * k;
    o[1] = c[2] * k;
    o[2] = c[3] * k;
    o[3] = alphaMode == 0 ? 8.0 : c[0] * kAlphaUnit;
}

}  // namespace

void f24_colorpict_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_colour_pict(node, message, false);
}

void f24_colorpict(gfunc* node, short lane) {
    const ColourPictWork w = *work_as<ColourPictWork>(node);
    auto clear = [](double* o) { o[0] = o[1] = o[2] = o[3] = 0.0; };
    if (!w.info.base) return rgba_loop(node, lane, [&](double, double, double* o) { clear(o); });
    bilinear_block(
        w.info, w.tiled, [&](auto f) { rgba_loop(node, lane, f); },
        [&](double* o, const double* c) { c ? rgba_from_bytes(c, w.info.alpha, w.K, o) : clear(o); });
}

// ---------------------------------------------------------------------------
// " RGBa Blurred Pict/Movie ": the picture drawn premultiplied into a copy
// of its own size and blurred there through image effect 1, at every
// preparation; outside the picture everything is transparent.

namespace {

PictureBlurFilter gBlurFilter = CIEffect_FilterBuffer;

// The picture's pixel as a premultiplied word, by its alpha code.
template <bool Grey>
inline uint32_t premultiplied_word(const PictureView& v, int64_t col, int64_t row, uint8_t alphaMode) {
    const uint32_t w = picture_word<Grey>(v, col, row);
    if (Grey || alphaMode == 0) return w | 0xFF000000u;
    if (alphaMode == 2) return w;
    const uint32_t a = alpha_of(w);
    auto mul = [a](uint32_t c) { return (c * a + 127u) / 255u; };
    return a << 24 | mul(red_of(w)) << 16 | mul(green_of(w)) << 8 | mul(blue_of(w));
}

// Draws the picture into the copy (same size), every word written.
void draw_premultiplied(const pictinfos& info, AccessPix* copy) {
    const PictureView v(info);
    auto* words = static_cast<uint8_t*>(copy->base);
    std::memset(words, 0, size_t(copy->rowBytes) * copy->height);
    with_picture_depth(info, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        for (int64_t row = 0; row < v.height; ++row) {
            auto* out = reinterpret_cast<uint32_t*>(words + row * copy->rowBytes);
            for (int64_t col = 0; col < v.width; ++col) out[col] = premultiplied_word<G>(v, col, row, info.alpha);
        }
    });
}

}  // namespace

PictureBlurFilter set_picture_blur_filter(PictureBlurFilter filter) {
    const PictureBlurFilter previous = gBlurFilter;
    gBlurFilter = filter ? filter : CIEffect_FilterBuffer;
    return previous;
}

void f24_blurredmovie_hook(gfunc* node, short message, double*, double*, double*) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<BlurredColourWork>(node);
    w->K = node->params[1] * kColourUnit;
    const bool present = prepare_picture_input(node, &w->blur.info);
    const uint8_t pictureAlpha = w->blur.info.alpha;
    w->blur.info.alpha = 2;  // the copy is premultiplied
    if (!present) {
        // An emptied slot must not keep showing the picture it held.
        free_component_memory(node);
        return;
    }
    bool fresh = false;
    AccessPix* copy = blurred_copy_for(node, w->blur.info, &fresh);
    if (!copy) return;
    pictinfos source = w->blur.info;
    source.alpha = source.grey8 ? 0 : pictureAlpha;
    draw_premultiplied(source, copy);
    // The blur amount is clamped where it is used: the filter's loops are
    // bounded by the slider's range whatever a file holds.
    const double amount = blur_amount(node->params[2]);
    const float P[1] = {static_cast<float>(amount)};
    if (!gBlurFilter(copy->base, copy->rowBytes, copy->base, copy->rowBytes, copy->width, copy->height,
                     kEffectGaussianBlur, P)) {
        free_component_memory(node);
        return;
    }
    w->blur.cachedBlur = amount;
}

void f24_blurredmovie(gfunc* node, short lane) {
    const auto* copy = static_cast<const AccessPix*>(node->auxMemory);
    auto clear = [](double* o) { o[0] = o[1] = o[2] = o[3] = 0.0; };
    if (!copy || !copy->base) return rgba_loop(node, lane, [&](double, double, double* o) { clear(o); });
    const BlurredColourWork& w = *work_as<BlurredColourWork>(node);
    const PictureView v(*copy, w.blur.info.scaleA, w.blur.info.scaleB);
    const double cx = double(v.width) / 2, cy = double(v.height) / 2, K = w.K;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double px = v.px(x, cx), py = v.py(y, cy);
        if (v.outside(px, py)) return clear(o);
        const int64_t i = static_cast<int64_t>(px), j = static_cast<int64_t>(py);
        if (i >= v.width || j >= v.height) return clear(o);
        double c[4];
        picture_bilinear<false>(v, i, j, px - double(i), py - double(j), c);
        rgba_from_bytes(c, 2, K, o);
    });
}
