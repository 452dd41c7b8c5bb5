// Picture and movie inputs of family f21: " Pict/Movie" (bilinear, optional
// periodic tiling), " Pict/Movie SymTiled " (mirrored tiling) and " Blurred
// Pict/Movie " (a box-blurred copy read with cubic interpolation). The grey
// value of a 32-bit pixel is (red + green + blue) div 3; these components
// never read alpha.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "components/shared/picture_input.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"

namespace {

// " Pict/Movie" and " Pict/Movie SymTiled ".
struct MovieWork {
    pictinfos info;
    double K;     // contrast: 4·p2/255
    bool tiled;   // " Pict/Movie" with p3 > 0
};

// " Blurred Pict/Movie ": the descriptor and blur kept by the engine's
// record, then the contrast factor.
struct BlurredMovieWork {
    BlurredPictureWork blur;
    double K;  // p2 / (96·(r + 1)⁴)
};

// Every sample of the block, present or not, gets the value: what a
// component shows when it has no picture, the same in every band.
void fill_block(gfunc* node, short lane, double value) {
    std::fill(node->lanes[lane].outputs[0], node->lanes[lane].outputs[0] + kBlock, value);
}

inline double grey_of(uint32_t w) { return double((red_of(w) + green_of(w) + blue_of(w)) / 3u); }

template <bool Grey, bool Tiled>
inline double movie_sample(const PictureView& v, double x, double y, double g0, double K) {
    Spot s;
    if (!locate<Tiled>(v, v.px(x, double(v.width) / 2), v.py(y, double(v.height) / 2), &s)) return g0 * K;
    const int64_t ii = s.ii, jj = s.jj;
    const bool right = ii < v.width - 1;
    const double a = grey_of(picture_word<Grey>(v, ii, jj));
    const double b = right ? grey_of(picture_word<Grey>(v, ii + 1, jj)) : g0;
    const double top = a + (b - a) * s.fx;
    if (jj >= v.height - 1) return top * K;
    const double c = grey_of(picture_word<Grey>(v, ii, jj + 1));
    const double d = right ? grey_of(picture_word<Grey>(v, ii + 1, jj + 1)) : g0;
    const double bottom = c + (d - c) * s.fx;
    return (top + (bottom - top) * s.fy) * K;
}

}  // namespace

// ---------------------------------------------------------------------------
// " Pict/Movie"

void f21_movie_hook(gfunc* node, short message, double*, double*, double*) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<MovieWork>(node);
    w->tiled = prepare_tiled_picture(node, &w->info, true);
    w->K = 4.0 * node->params[1] / 255.0;
}

void f21_movie(gfunc* node, short lane) {
    const MovieWork w = *work_as<MovieWork>(node);
    if (!w.info.base) return fill_block(node, lane, gINFINITY);
    const PictureView v(w.info);
    with_picture_depth(w.info, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        const double g0 = grey_of(picture_word<G>(v, 0, 0)), K = w.K;
        if (w.tiled) {
            planar_loop(node, lane, [&](double x, double y) { return movie_sample<G, true>(v, x, y, g0, K); });
        } else {
            planar_loop(node, lane, [&](double x, double y) { return movie_sample<G, false>(v, x, y, g0, K); });
        }
    });
}

// ---------------------------------------------------------------------------
// " Pict/Movie SymTiled ": every other tile mirrored, so the picture repeats
// without seams; the value of a pixel is its red byte (or its grey byte).

namespace {

template <bool Grey>
inline double mirrored_row(const PictureView& v, const MirrorCell& cx, int64_t row) {
    const double a = red_of(picture_word<Grey>(v, cx.index, row));
    if (mirror_has_neighbour(cx, v.width)) {
        const double n = red_of(picture_word<Grey>(v, mirror_neighbour(cx), row));
        return a + (n - a) * cx.f;
    }
    return a;
}

template <bool Grey>
inline double movie_sym_sample(const PictureView& v, double x, double y, double K) {
    const double px = v.px(x, double(v.width) / 2), py = v.py(y, double(v.height) / 2);
    if (!(std::isfinite(px) && std::isfinite(py))) return gINFINITY;
    const MirrorCell cx = mirror_cell(px, v.width), cy = mirror_cell(py, v.height);
    const double top = mirrored_row<Grey>(v, cx, cy.index);
    if (cy.index < 1 || cy.index >= v.height - 1) return top * K;
    const double bottom = mirrored_row<Grey>(v, cx, mirror_neighbour(cy));
    return (top + (bottom - top) * cy.f) * K;
}

}  // namespace

void f21_movieSym_hook(gfunc* node, short message, double*, double*, double*) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<MovieWork>(node);
    w->tiled = false;
    w->K = 4.0 * node->params[1] / 255.0;
    prepare_mirrored_picture(node, &w->info);
}

void f21_movieSym(gfunc* node, short lane) {
    const MovieWork w = *work_as<MovieWork>(node);
    if (!w.info.base) return fill_block(node, lane, gINFINITY);
    const PictureView v(w.info);
    with_picture_depth(w.info, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        planar_loop(node, lane, [&](double x, double y) { return movie_sym_sample<G>(v, x, y, w.K); });
    });
}

// ---------------------------------------------------------------------------
// " Blurred Pict/Movie "

namespace {

// Four box passes leave a tent-like weighting; each box of n words sums the
// window centred on each word, reading before the line as its first word
// and after it as its last. Sums stay exact in 32 bits: at most 765·19⁴.
void box_pass(uint32_t* line, int64_t stride, int64_t length, int n, uint32_t* scratch) {
    const int64_t h = (n - 1) / 2, last = length - 1;
    auto at = [&](int64_t k) { return line[std::clamp<int64_t>(k, 0, last) * stride]; };
    uint32_t sum = 0;
    for (int64_t k = -h; k <= h; ++k) sum += at(k);
    scratch[0] = sum;
    for (int64_t i = 1; i < length; ++i) {
        sum += at(i + h) - at(i - 1 - h);
        scratch[i] = sum;
    }
    for (int64_t i = 0; i < length; ++i) line[i * stride] = scratch[i];
}

// Cubic Bézier from P1 to P2 with inner control points set by the outer
// neighbours, in power form.
inline double bezier4(double P0, double P1, double P2, double P3, double t) {
    const double C1 = P1 + (P2 - P0) * 0.16666666667;
    const double C2 = P2 - (P3 - P1) * 0.16666666667;
    const double a1 = 3.0 * (C1 - P1);
    const double a2 = 3.0 * (C2 - C1) - a1;
    const double a3 = (P2 - P1) - a1 - a2;
    return P1 + t * (a1 + t * (a2 + t * a3));
}

template <typename Word>
inline double cubic_at(double x, double y, Word&& word) {
    const PictureCell ci = picture_cell(x), cj = picture_cell(y);
    double R[4];
    for (int r = 0; r < 4; ++r) {
        const int64_t j = cj.i - 1 + r;
        R[r] = bezier4(word(ci.i - 1, j), word(ci.i, j), word(ci.i + 1, j), word(ci.i + 2, j), ci.f);
    }
    return bezier4(R[0], R[1], R[2], R[3], cj.f);
}

inline const uint32_t* word_row(const uint8_t* base, long rowBytes, int64_t j) {
    return reinterpret_cast<const uint32_t*>(base + j * rowBytes);
}

}  // namespace

bool ConvertToscalar16(const pictinfos* picture, AccessPix* blurred, short radius, long width, long height) {
    if (!picture || !picture->base || !blurred || !blurred->base || radius < 0 || width < 1 || height < 1 ||
        width > blurred->width || height > blurred->height || width > picture->width || height > picture->height ||
        blurred->rowBytes < 4 * width)
        return false;
    const int n = radius + 1;
    const int64_t longest = std::max<int64_t>(width, height);
    std::unique_ptr<uint32_t[]> scratch(new (std::nothrow) uint32_t[static_cast<size_t>(longest + n)]);
    if (!scratch) return false;
    auto* words = static_cast<uint8_t*>(blurred->base);
    const int64_t rb = blurred->rowBytes;
    if (rb % 4 != 0) return false;
    const PictureView v(*picture);
    with_picture_depth(*picture, [&](auto grey) {
        constexpr bool G = decltype(grey)::value;
        for (int64_t row = 0; row < height; ++row) {
            auto* out = reinterpret_cast<uint32_t*>(words + row * rb);
            for (int64_t col = 0; col < width; ++col) {
                const bool border = row == 0 || col == 0 || row == height - 1 || col == width - 1;
                const uint32_t w = border ? 0u : picture_word<G>(v, col, row);
                out[col] = border ? 0u : red_of(w) + green_of(w) + blue_of(w);
            }
        }
    });
    const int64_t columnStride = rb / 4;
    for (int pass = 0; pass < 2; ++pass) {
        for (int64_t row = 0; row < height; ++row)
            box_pass(reinterpret_cast<uint32_t*>(words + row * rb), 1, width, n, scratch.get());
        for (int64_t col = 0; col < width; ++col)
            box_pass(reinterpret_cast<uint32_t*>(words) + col, columnStride, height, n, scratch.get());
    }
    return true;
}

double newPLerp(const uint8_t* base, long rowBytes, double x, double y) {
    const PictureCell ci = picture_cell(x), cj = picture_cell(y);
    double R[4];
    for (int r = 0; r < 4; ++r) {
        const uint32_t* P = word_row(base, rowBytes, cj.i - 1 + r) + (ci.i - 1);
        R[r] = bezier4(P[0], P[1], P[2], P[3], ci.f);
    }
    return bezier4(R[0], R[1], R[2], R[3], cj.f);
}

double newPLerpBounds(const uint8_t* base, long rowBytes, long width, long height, double x, double y) {
    return cubic_at(x, y, [&](int64_t i, int64_t j) {
        if (i < 0 || j < 0 || i >= width || j >= height) return 0.0;
        return double(word_row(base, rowBytes, j)[i]);
    });
}

void f21_blurredmovie_hook(gfunc* node, short message, double*, double*, double*) {
    if (!picture_prepares(message)) return;
    auto* w = work_as<BlurredMovieWork>(node);
    // p3 is clamped where it is used: beyond 0..1 the sums would overflow or
    // the window turn negative.
    const int r = static_cast<int>(16.0 * blur_amount(node->params[2]) + 2.0) & ~1;
    const double n = r + 1;
    w->K = node->params[1] / (96.0 * n * n * n * n);
    if (!prepare_picture_input(node, &w->blur.info)) {
        // An emptied slot must not keep showing the picture it held.
        free_component_memory(node);
        return;
    }
    bool fresh = false;
    AccessPix* copy = blurred_copy_for(node, w->blur.info, &fresh);
    if (!copy) return;
    if (fresh || w->blur.info.movie || w->blur.cachedBlur != r) {
        if (!ConvertToscalar16(&w->blur.info, copy, static_cast<short>(r), w->blur.info.width, w->blur.info.height)) {
            free_component_memory(node);
            return;
        }
        w->blur.cachedBlur = r;
    }
}

void f21_blurredmovie(gfunc* node, short lane) {
    const auto* copy = static_cast<const AccessPix*>(node->auxMemory);
    if (!copy || !copy->base) return fill_block(node, lane, gINFINITY);
    const BlurredMovieWork& w = *work_as<BlurredMovieWork>(node);
    const auto* base = static_cast<const uint8_t*>(copy->base);
    const long rb = copy->rowBytes, W = copy->width, H = copy->height;
    const double sx = w.blur.info.scaleA, sy = w.blur.info.scaleB, K = w.K;
    const double cx = double(W / 2), cy = double(H / 2);
    planar_loop(node, lane, [&](double x, double y) {
        const double px = sx * x + cx, py = cy - sy * y;
        double v = 0.0;
        if (px >= 1.0 && px < double(W - 2) && py >= 1.0 && py < double(H - 2)) {
            v = newPLerp(base, rb, px, py);
        } else if (px >= -2.0 && px < double(W + 1) && py >= -2.0 && py < double(H + 1)) {
            v = newPLerpBounds(base, rb, W, H, px, py);
        }
        return K * v;
    });
}
