// What the picture and movie inputs of every family share: preparing the
// node's picture descriptor, tiling periods, the plane-to-picture cell of a
// coordinate, the reduction by a period, the fetch of a pixel by depth and
// the node's blurred copy. Depth and tiling are template choices made once
// per block, so the per-sample code has no branch on them.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "colour/access_pix.h"
#include "engine/core/node.h"
#include "engine/evaluation/node_services.h"

// prepare_pictmovie_input, then refuses what cannot be read safely: a side
// below 1, a depth other than 8 or 32, rows shorter than a row of pixels.
// Returns true when info then describes a picture (base not null).
bool prepare_picture_input(gfunc* node, pictinfos* info);

// Whether a handler message is one the picture inputs prepare on (7 and 8).
bool picture_prepares(short message);

// The preparation of the periodically tiled inputs: the picture, then p3
// (made at most 1 and stored back when clampTiling), then, when p3 > 0,
// both periods trunc(side / p3). Returns whether the input tiles.
bool prepare_tiled_picture(gfunc* node, pictinfos* info, bool clampTiling);

// The preparation of the mirrored inputs: the picture and the periods
// width − 1, height − 1 (at least 1).
void prepare_mirrored_picture(gfunc* node, pictinfos* info);

// A tiling period in pixels, trunc(side / p), kept in 1..kPictGuard; a
// quotient that is not a number means no tiling (kPictGuard).
uint32_t picture_period(double side, double p);

// A blur amount as the blurred inputs use it: 0..1, NaN as 0.
inline double blur_amount(double p) { return p > 0.0 ? (p < 1.0 ? p : 1.0) : 0.0; }

// The node's blurred copy, kept for the picture of info: an existing copy of
// another width or height is released first; a missing one is allocated
// (32-bit, zero-filled). Null when no copy can be had. *fresh tells whether
// the copy was just allocated.
AccessPix* blurred_copy_for(gfunc* node, const pictinfos& info, bool* fresh);

// The lattice cell of t and the fraction within it: trunc(t) for t ≥ 0,
// trunc(t) − 1 below (a negative whole number falls one cell lower, fraction
// 1). The cell is kept within ±2^52, so index arithmetic on it in 64 bits
// never overflows; t must be finite.
struct PictureCell {
    int64_t i;
    double f;
};
inline PictureCell picture_cell(double t) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52: beyond it doubles have no fraction
    t = t < -kLimit ? -kLimit : (t > kLimit ? kLimit : t);
    double c = std::trunc(t);
    if (t < 0.0) c -= 1.0;
    return {static_cast<int64_t>(c), t - c};
}

// The index i reduced by the period P (≥ 1): i mod P for i ≥ 0, and
// P − 1 − ((−i) mod P) below.
inline int64_t reduce_by_period(int64_t i, int64_t P) { return i >= 0 ? i % P : P - 1 - (-i % P); }

// The mirrored tiling of a side of `side` pixels (every other tile mirrored
// about its edge): the column or row read, whether its tile is mirrored (the
// neighbour then lies before it) and the fraction toward the neighbour.
struct MirrorCell {
    int64_t index;
    bool odd;
    double f;
};
inline MirrorCell mirror_cell(double t, int64_t side) {
    PictureCell c = picture_cell(t);
    if (c.i < 0) {
        c.f = 1.0 - c.f;
        c.i = 2 * (side - 1) - c.i;
    }
    const int64_t q = c.i / side;
    int64_t index = c.i % side;
    const bool odd = q & 1;
    if (odd) index = side - 1 - index;
    return {index, odd, c.f};
}
// Whether the mirrored cell has a neighbour along its side.
inline bool mirror_has_neighbour(const MirrorCell& c, int64_t side) { return c.odd ? c.index > 0 : c.index < side - 1; }
inline int64_t mirror_neighbour(const MirrorCell& c) { return c.odd ? c.index - 1 : c.index + 1; }

// A picture as one block reads it, taken from the node's descriptor.
struct PictureView {
    const uint8_t* base;
    int64_t rowBytes;
    int64_t width, height;
    int64_t periodX, periodY;
    double sx, sy;

    explicit PictureView(const pictinfos& info)
        : base(static_cast<const uint8_t*>(info.base)),
          rowBytes(info.rowBytes),
          width(info.width),
          height(info.height),
          periodX(info.guardA ? info.guardA : 1),
          periodY(info.guardB ? info.guardB : 1),
          sx(info.scaleA),
          sy(info.scaleB) {}
    // A 32-bit buffer (a blurred copy) read with the scales of its picture.
    PictureView(const AccessPix& p, double scaleX, double scaleY)
        : base(static_cast<const uint8_t*>(p.base)),
          rowBytes(p.rowBytes),
          width(p.width),
          height(p.height),
          periodX(kPictGuard),
          periodY(kPictGuard),
          sx(scaleX),
          sy(scaleY) {}

    // Picture coordinates of the plane point: centred on (cx, cy), rows
    // running downward as y grows.
    double px(double x, double cx) const { return sx * x + cx; }
    double py(double y, double cy) const { return cy - sy * y; }
    // Whether (px, py) lies outside the picture (a coordinate that is not a
    // number lies outside).
    bool outside(double px, double py) const {
        return !(px >= 0.0 && py >= 0.0 && px <= double(width) && py <= double(height));
    }
};

// The cell of picture point (px, py) and the fractions within it, reduced
// by the periods when Tiled; false for a point outside an untiled picture,
// in the gap between tiles, or not a number.
struct Spot {
    int64_t ii, jj;
    double fx, fy;
};
template <bool Tiled>
inline bool locate(const PictureView& v, double px, double py, Spot* s) {
    if (Tiled ? !(std::isfinite(px) && std::isfinite(py)) : v.outside(px, py)) return false;
    const PictureCell ci = picture_cell(px), cj = picture_cell(py);
    s->ii = Tiled ? reduce_by_period(ci.i, v.periodX) : ci.i;
    s->jj = Tiled ? reduce_by_period(cj.i, v.periodY) : cj.i;
    s->fx = ci.f;
    s->fy = cj.f;
    return s->ii < v.width && s->jj < v.height;
}

// Pixel (col, row), which must lie inside the picture, as a 0xAARRGGBB word;
// an 8-bit grey byte g reads as the opaque grey 0xFFgggggg.
template <bool Grey>
inline uint32_t picture_word(const PictureView& v, int64_t col, int64_t row) {
    const uint8_t* at = v.base + row * v.rowBytes;
    if constexpr (Grey) {
        return 0xFF000000u | uint32_t(at[col]) * 0x010101u;
    } else {
        uint32_t w;
        std::memcpy(&w, at + 4 * col, sizeof w);
        return w;
    }
}

inline unsigned alpha_of(uint32_t w) { return w >> 24; }
inline unsigned red_of(uint32_t w) { return w >> 16 & 0xFF; }
inline unsigned green_of(uint32_t w) { return w >> 8 & 0xFF; }
inline unsigned blue_of(uint32_t w) { return w & 0xFF; }

// Calls f with std::true_type for a grey picture, std::false_type for a
// 32-bit one: the block's one choice of depth.
template <typename F>
inline void with_picture_depth(const pictinfos& info, F&& f) {
    if (info.grey8) {
        f(std::true_type{});
    } else {
        f(std::false_type{});
    }
}

// The bilinear colour of the colour inputs at cell (ii, jj), which must lie
// inside the picture: each channel moves toward the next column by fx when
// there is one, the same on the next row when there is one, and the two
// rows blend by fy. Channels 0..3 are alpha, red, green, blue (0..255).
template <bool Grey>
inline void picture_bilinear(const PictureView& v, int64_t ii, int64_t jj, double fx, double fy, double out[4]) {
    auto row_at = [&](int64_t j, double c[4]) {
        const uint32_t a = picture_word<Grey>(v, ii, j);
        const double a4[4] = {double(alpha_of(a)), double(red_of(a)), double(green_of(a)), double(blue_of(a))};
        if (ii < v.width - 1) {
            const uint32_t b = picture_word<Grey>(v, ii + 1, j);
            const double b4[4] = {double(alpha_of(b)), double(red_of(b)), double(green_of(b)), double(blue_of(b))};
            for (int k = 0; k < 4; ++k) c[k] = a4[k] + (b4[k] - a4[k]) * fx;
        } else {
            for (int k = 0; k < 4; ++k) c[k] = a4[k];
        }
    };
    row_at(jj, out);
    if (jj < v.height - 1) {
        double bottom[4];
        row_at(jj + 1, bottom);
        for (int k = 0; k < 4; ++k) out[k] = out[k] + (bottom[k] - out[k]) * fy;
    }
}
