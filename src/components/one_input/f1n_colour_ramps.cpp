// The colour ramps that f13 and f14 share: random colours, a shaded plain
// colour, hues, gammas and the gradients of the main palette and of the
// palette library. Each is written once for M = 3 or 4 outputs; the f14
// forms add a fourth channel (a random coverage, or the input itself).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/one_input/cell_hash.h"
#include "components/one_input/f1n_colour_ramps.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/f1n_helpers.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/work_values.h"
#include "engine/core/world.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

template <int M>
void random_colour(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double scale = w.k[0], l = w.k[1], saturation = node->params[1];
    const KVtables* tables = node_tables(node);
    uniform_or_block_n<M>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[M]) {
        const double u = scale * x;
        const double r1 = frandom1D(tables, u), r2 = frandom1D(tables, u + 777.3), r3 = frandom1D(tables, u + 333.5);
        const double m = (r1 + r2 + r3) / 3.0;
        y[0] = l * (m + saturation * (r3 - m));
        y[1] = l * (m + saturation * (r2 - m));
        y[2] = l * (m + saturation * (r1 - m));
        if constexpr (M == 4) y[3] = (frandom1D(tables, u + 1333.3) - 512.0) * l;
    });
}

template <int M>
void shaded_colour(gfunc* node, short lane) {
    const double c[3] = {node->params[0], node->params[1], node->params[2]};
    uniform_or_block_n<M>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[M]) {
        for (int o = 0; o < 3; ++o) y[o] = x >= 0.0 ? c[o] * x / 6.0 : (8.0 - c[o]) * (x / -6.0);
        if constexpr (M == 4) y[3] = x;
    });
}

template <int M>
void hue_colour(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double h = w.k[0], s = w.k[1], l = w.k[2];
    uniform_or_block_n<M>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[M]) {
        double rgb[3] = {0.0, 0.0, 0.0};
        doubleHSLtoRGB(hue_in_circle(x * h), s, l, rgb);
        for (int o = 0; o < 3; ++o) y[o] = rgb[o] * kColourUnit;
        if constexpr (M == 4) y[3] = x;
    });
}

template <int M>
void gamma_colour(gfunc* node, short lane, UniformEmptyTest test) {
    const double g[3] = {node->params[0], node->params[1], node->params[2]};
    const auto f = [=](double x, double (&y)[M]) {
        if (x <= 0.0) {
            for (int o = 0; o < 3; ++o) y[o] = 0.0;
        } else {
            const double l = x < 12.0 ? std::log(x / 8.0) : std::log(1.5);
            for (int o = 0; o < 3; ++o) y[o] = g[o] * l < -9.0 ? 0.0 : 8.0 * std::exp(g[o] * l);
        }
        if constexpr (M == 4) y[3] = x;
    };
    if (test == UniformEmptyTest::kTested)
        block_loop_n<M>(node, lane, f);
    else
        uniform_or_block_n<M>(node, lane, test, f);
}

template <int M>
void palette_gradient(gfunc* node, short lane, const cpalette* palette) {
    const double k = work_values(node).k[0], offset = node->params[1];
    uniform_or_block_n<M>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[M]) {
        double rgb[3] = {0.0, 0.0, 0.0};
        if (palette) fbeziercolorgradient(palette, k * x + offset, rgb);
        for (int o = 0; o < 3; ++o) y[o] = rgb[o] * kColourUnit;
        if constexpr (M == 4) y[3] = x;
    });
}

const cpalette* main_palette(const gfunc* node) { return &node_tables(node)->palette; }

// The library's palette of the prepared index (0..63), or none without a library.
const cpalette* library_palette(gfunc* node) {
    const cpalettelib* lib = node->world ? node->world->paletteLib : nullptr;
    return lib ? &lib->palettes[gradient_index(work_values(node).k[1])] : nullptr;
}

}  // namespace

double hue_in_circle(double h) {
    double r = 0.0;
    if (h > 0.0) r = h - 360.0 * std::trunc(h / 360.0);
    else if (h < 0.0) r = 360.0 + h + 360.0 * std::trunc(-h / 360.0);
    // A negative whole multiple of 360 lands on 360, which the conversion
    // leaves unwritten: it is red, 0. Rounding of huge hues and NaN give 0 too.
    if (r >= 360.0) r -= 360.0;
    return r >= 0.0 && r < 360.0 ? r : 0.0;
}

int gradient_index(double p) { return std::clamp<int32_t>(sat_trunc_i32(p), 0, kLibraryPalettes - 1); }

// " Random color"
void f13_randomcolor(gfunc* node, short lane) { random_colour<3>(node, lane); }
void f14_randomcolor(gfunc* node, short lane) { random_colour<4>(node, lane); }
// " Shaded plain color"
void f13_shadecolor(gfunc* node, short lane) { shaded_colour<3>(node, lane); }
void f14_shadecolor(gfunc* node, short lane) { shaded_colour<4>(node, lane); }
// " Hue color"
void f13_huecolor(gfunc* node, short lane) { hue_colour<3>(node, lane); }
void f14_huecolor(gfunc* node, short lane) { hue_colour<4>(node, lane); }
// " RGB gamma": f13 computes a uniform input once, f14 always loops.
void f13_gammacolor(gfunc* node, short lane) { gamma_colour<3>(node, lane, UniformEmptyTest::kUntested); }
void f14_gammacolor(gfunc* node, short lane) { gamma_colour<4>(node, lane, UniformEmptyTest::kTested); }
// " Main gradient"
void f13_KVgrad(gfunc* node, short lane) { palette_gradient<3>(node, lane, main_palette(node)); }
void f14_KVgrad(gfunc* node, short lane) { palette_gradient<4>(node, lane, main_palette(node)); }
// " Indexed gradient"
void f13_indexgrad(gfunc* node, short lane) { palette_gradient<3>(node, lane, library_palette(node)); }
void f14_indexgrad(gfunc* node, short lane) { palette_gradient<4>(node, lane, library_palette(node)); }
