// What the f34 octave textures share: the work values their handlers
// prepare on message 8, the lane they drive, and their two sample loops.
//
// A texture hands a basis procedure to an octave driver, which fills a
// four-channel accumulator; the texture scales the accumulator into R, G, B
// and a fourth output. The level textures (" z ...") read input 3 as a level
// that fades the texture in; the spatial ones read a point of space.
#pragma once

#include <cmath>

#include "components/spatial/f31_noise_work.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

struct TextureWork {
    double A;  // gain of the fourth output (or of the colours)
    double K;  // a component constant (a parameter slot's value, a frequency cap)
    double F;  // frequency
    double W, V, G, C;
    double colours[15];  // c0 .. c4, RGB triples: the lane's colour record points here
};

inline TextureWork& texture_work(gfunc* node) { return *work_as<TextureWork>(node); }

// A colour triple into c[k].
inline void set_texture_colour(TextureWork& w, int k, double r, double g, double b) {
    w.colours[3 * k] = r;
    w.colours[3 * k + 1] = g;
    w.colours[3 * k + 2] = b;
}

// A frequency raised to 1e-7 when smaller (NaN too).
inline double least_frequency(double f) { return f >= 1e-7 ? f : 1e-7; }

inline constexpr double kTextureEmpty[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};

// The spatial loop: the block-empty test, then per sample f(x, y, z, o),
// an empty sample giving `gINFINITY` on all four outputs. In a height-only
// pass the colour outputs, whose work was skipped, are written 0. The
// caller sets the lane's settings before (under a LaneSettingsGuard, so
// they come back on every path, the block-empty skip included).
template <typename F>
inline void texture_spatial_loop(gfunc* node, short lane, F&& f) {
    if (f34_skip_empty_block(node, lane)) return;
    const bool heightOnly = f34_height_only(node, lane);
    f34_loop(node, lane, kTextureEmpty, [&](int, double x, double y, double z, double* o) {
        f(x, y, z, o);
        if (heightOnly) o[0] = o[1] = o[2] = 0.0;
    });
}

// The level loop: every sample, whatever the packing flags, no block-empty
// test. f(x, y, z, levelEmpty, o) fills o: levelEmpty when the level z is
// at or below 0 or empty. A NaN or an infinity on any input makes the
// sample empty, whose level then reads 0. A result the outputs cannot hold
// is `gINFINITY` on all four.
template <typename F>
inline void texture_level_loop(gfunc* node, short lane, F&& f) {
    const bool heightOnly = f34_height_only(node, lane);
    spatial_each_sample<4>(node, lane, [&](int, double x, double y, double z, double* o) {
        const bool empty = is_non_finite_sample(x) || is_non_finite_sample(y) || is_empty_sample(z);
        const bool levelEmpty = empty || !(z > 0.0);
        f(x, y, empty ? 0.0 : z, levelEmpty, o);
        if (heightOnly && !levelEmpty) o[0] = o[1] = o[2] = 0.0;
        const double d = (o[0] - o[0]) + (o[1] - o[1]) + (o[2] - o[2]) + (o[3] - o[3]);
        if (!(d == 0.0)) o[0] = o[1] = o[2] = o[3] = gINFINITY;
    });
}

// R, G, B = g·(a, b, c).
inline void texture_rgb(double* o, double g, double a, double b, double c) {
    o[0] = g * a;
    o[1] = g * b;
    o[2] = g * c;
}

// The spatial textures with one driver call, parameter slot 1 = K and the
// pass-through value param: out(w, accumulator, o) fills the outputs.
template <typename Out>
inline void texture_slot1_loop(gfunc* node, short lane, FPProcV4 proc, double param, double gain, Out out) {
    const TextureWork& w = texture_work(node);
    const double limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    fi->param1() = w.K;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, proc, x, y, z, 0.0, param, w.F, limit, gain, &a);
        out(w, a, o);
    });
}
