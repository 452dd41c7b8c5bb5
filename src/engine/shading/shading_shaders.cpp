// The shading shaders: the palette colour of the master's value (log
// mapping), shaded or tinted by values from the master's input and fathers.
#include "colour/colour_blend.h"
#include "engine/shading/colour_functions.h"
#include "engine/shading/shader_support.h"

using namespace shader;

namespace {

// 0 at s = 0, 1 at |s| = 1, a quadratic bulge to 2 at |s| = 2, back to 0 at
// |s| = 4; period 4.
inline double triangle_factor(double s) {
    // Folds s into one period, mirrors its upper half and bends the part above 1. For s = 2.5 the
    // fold gives 2.5, the mirror 1.5 and the bend 1.25; for s = 5 the result is 1.
    const double a = std::fabs(s);
    double m = a - 4.0 * std::trunc(a / 4.0);
    if (m > 2.0) m = 4.0 - m;
    if (m > 1.0) m = (m - 1.0) * (m - 1.0) + 1.0;
    return m;
}

// The log colour of out[0], averaged with that of out[1] for a two-output master.
inline normalcolor log_colour(const Palette& pal, const double* v0, const double* v1, int k) {
    const normalcolor c = pal.at(log_position(v0[k]));
    return v1 ? average(c, pal.at(log_position(v1[k]))) : c;
}

}  // namespace

// Scales the averaged palette colour by a repeating factor of s, which is 0 at s = 0, peaks at 2
// near |s| = 3.33 and is back at 0 near 6.67.
void cfunc_Color_proclog(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const double* v0 = out(master, lane, 0);
    const double* b = two_output(master) ? out(master, lane, 1) : in(master, lane, 0);
    const gfunc* f0 = master->fathers[0];
    // A one-output master takes s from its grandfather when there is one; in other cases its own
    // first input serves.
    const double* s = (in_group(kOneOutputGroup, master->type) && f0 && f0->fathers[0])
                          ? out(f0->fathers[0], lane, 0)
                          : in(master, lane, 0);
    for (int k = 0; k < kBlock; ++k) {
        normalcolor c = average(pal.at(log_position(v0[k])), pal.at(log_position(b[k])));
        CScale(&c, triangle_factor(0.6 * s[k]));
        pixels[k] = colour_word(c);
    }
}

// The first father sets the brightness; the second father, or else the grandfather, sets how much
// of shading colour 2 is mixed in. If neither source for the tint exists, the block becomes plain
// background.
void cfunc_Color_proclogB(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const gfunc* f0 = master->fathers[0];
    if (!f0) return fill_background(world, pixels);
    const double* a = out(f0, lane, 0);
    const double* a2 = two_output(f0) ? out(f0, lane, 1) : nullptr;
    const double* b;
    const double* b2 = nullptr;
    // Only the first output of a second father is read, so b2 stays null and the tint follows |b|
    // instead of a wave.
    if (const gfunc* f1 = master->fathers[1]) {
        b = out(f1, lane, 0);
    } else {
        const gfunc* g = f0->fathers[0];
        if (!g) return fill_background(world, pixels);
        b = out(g, lane, 0);
        if (two_output(g)) b2 = out(g, lane, 1);
    }
    const Palette pal = palette_of(world);
    const KVtables* tables = &world->tables;
    const double* v0 = out(master, lane, 0);
    const double* v1 = two_output(master) ? out(master, lane, 1) : nullptr;
    const Channels tint = channels_of(world->shadingColours[1]);
    for (int k = 0; k < kBlock; ++k) {
        const Channels c = channels_of(log_colour(pal, v0, v1, k));
        // A pair gives a wave of its length, from 0 to 1; a single value gives |b| / 2, capped on
        // the next line. As t is halved again, at most half the tint is added.
        const double amount = b2 ? wave(tables, std::sqrt(b[k] * b[k] + b2[k] * b2[k])) * 0.5 : std::fabs(b[k] * 0.5);
        const double t = std::min(amount, 1.0) * 0.5;
        // The gain runs from 0 to 2 for a pair but has no upper limit for a single value, so the
        // final clamp is needed.
        const double g = a2 ? wave(tables, std::sqrt(a[k] * a[k] + a2[k] * a2[k])) : std::fabs(a[k] * 0.5);
        Channels x;
        // The tint is truncated before the gain applies: base 100, tint 128, t = 0.5 and g = 1.5
        // give (100 + 64) × 1.5 = 246.
        for (int i = 0; i < 3; ++i)
            x.c[i] = sat_trunc_i32((double(c.c[i]) + double(sat_trunc_i32(t * tint.c[i]))) * g);
        pixels[k] = opaque_pixel_of(x);
    }
}

// Blends a ramp colour q with the palette colour c, weighted by the first father. The ramp is
// driven by the second father or, without one, by the grandfather; with neither, the block is
// background.
void cfunc_Color_proclogC(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const gfunc* f0 = master->fathers[0];
    if (!f0) return fill_background(world, pixels);
    const bool f0Two = two_output(f0);
    const double* c2 = two_output(master) ? out(master, lane, 1) : out(f0, lane, f0Two ? 1 : 0);
    const double* x0 = out(f0, lane, 0);
    const double* x1 = f0Two ? out(f0, lane, 1) : nullptr;
    const double* y0;
    const double* y1 = nullptr;
    if (const gfunc* f1 = master->fathers[1]) {
        y0 = out(f1, lane, 0);
    } else {
        const gfunc* g = f0->fathers[0];
        if (!g) return fill_background(world, pixels);  // no ramp source
        y0 = out(g, lane, 0);
        if (two_output(g)) y1 = out(g, lane, 1);
    }
    const Palette pal = palette_of(world);
    const KVtables* tables = &world->tables;
    // An empty palette has no last colour: its slot 0 stands in.
    const normalcolor last = pal.colours[pal.count > 0 ? pal.count - 1 : 0];
    const double* v0 = out(master, lane, 0);
    for (int k = 0; k < kBlock; ++k) {
        // The wave runs from 0 to 2, so the factor 0.49 keeps the palette position at or below
        // about 0.98.
        const normalcolor c = average(pal.at(log_position(v0[k])), pal.at(wave(tables, c2[k]) * 0.49));
        const double x = x1 ? std::sqrt(x0[k] * x0[k] + x1[k] * x1[k]) : x0[k];
        // The weight is 1 at |x| = 2 and is passed on without a cap: x = 3 gives 1.5.
        const double w = std::fabs(x * 0.5);
        // Unlike x, a pair here is averaged with its signs, so opposite values cancel to 0.
        const double y = y1 ? (y0[k] + y1[k]) * 0.5 : y0[k];
        normalcolor q = gBlack;
        // Halving the factor brings it to 0..1 for the ramp of black, last palette colour and
        // white: y = 2 gives 0.5, y = 4 gives 1, and y = 8 is back at 0.
        ColorInterpol(gBlack, last, gWhite, &q, triangle_factor(y * 0.5) * 0.5);
        normalcolor p;
        ColorLERP(&p, &q, &c, w);
        pixels[k] = colour_word(p);
    }
}
