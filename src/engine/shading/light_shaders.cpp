// The light shaders: a palette colour of the master lit by the world's three
// shading colours, the lights driven by the master's inputs (usually the
// pixel coordinates), or, for proclogF, a relief lit from the depth node.
#include "engine/shading/colour_functions.h"
#include "engine/shading/shader_support.h"

using namespace shader;

namespace {

// The light sources P, Q and R, each null when the master has none.
struct Sources {
    // p comes from in(), which replaces an unwired input by zeros, so only q and r can really be
    // null.
    const double* p;
    const double* q;
    const double* r;
};
// P is the master's first input. Q is its second input or, for a master outside kTwoInputGroup, an
// input of its first father; without that father Q stays null. Callers must test q and r before
// reading them.
Sources sources_of(const gfunc* master, short lane) {
    Sources s{in(master, lane, 0), nullptr, nullptr};
    if (in_group(kTwoInputGroup, master->type)) s.q = in(master, lane, 1);
    else if (const gfunc* f0 = master->fathers[0]) s.q = in(f0, lane, in_group(kOneInputGroup, f0->type) ? 0 : 1);
    if (in_group(kThreeInputGroup, master->type)) s.r = in(master, lane, 2);
    return s;
}

// The offset-linear colour of out[0], averaged with that of out[1] for a
// two-output master.
inline normalcolor offset_colour(const Palette& pal, const double* v0, const double* v1, int k) {
    // The colours are averaged, not the values: 0 and 4 mix the colours at positions 0.124 and
    // 0.624, which need not be the colour halfway between those positions.
    const normalcolor c = pal.at(offset_linear_position(v0[k]));
    return v1 ? average(c, pal.at(offset_linear_position(v1[k]))) : c;
}

// Limits only the top; a negative channel is raised to 0 later, in opaque_pixel_of.
inline Channels min255(Channels x) {
    for (int32_t& v : x.c) v = std::min(v, 255);
    return x;
}

// Adds K × w to each channel when w > 0.
inline void add_light(Channels& x, const Channels& K, double w) {
    // A weight of 0 or less, or one that is not a number, leaves the channels alone, so a light
    // never darkens. The sum is truncated after each light and may exceed 255 until the caller
    // caps it.
    if (w > 0.0)
        for (int i = 0; i < 3; ++i) x.c[i] = sat_trunc_i32(K.c[i] * w + x.c[i]);
}

inline bool is_black(normalcolor c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

}  // namespace

// Here the lights multiply the palette colour instead of adding to it, so a black base stays black
// and a pixel out of reach of both lights turns black.
void cfunc_Color_proclogD(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const Sources src = sources_of(master, lane);
    const double* v0 = out(master, lane, 0);
    // A master without a second output uses its first input for the second colour of the average.
    const double* b = two_output(master) ? out(master, lane, 1) : in(master, lane, 0);
    const Channels K2 = channels_of(world->shadingColours[1]), K3 = channels_of(world->shadingColours[2]);
    // Full at 0, falling evenly to nothing at ±π. The division by 255 brings the product of two
    // bytes back to byte scale: at π/2 a light of 255 on a base of 200 gives 100.
    auto weight = [](double v) {
        const double a = std::fabs(v / 3.141592653589793);
        return a < 1.0 ? (1.0 - a) / 255.0 : 0.0;
    };
    for (int k = 0; k < kBlock; ++k) {
        Channels x = channels_of(average(pal.at(log_position(v0[k])), pal.at(log_position(b[k]))));
        // Without Q neither light is applied, and the averaged palette colour is shown as it is.
        if (src.q) {
            const double wp = weight(src.p[k]), wq = weight(src.q[k]);
            for (int i = 0; i < 3; ++i) x.c[i] = sat_trunc_i32((K2.c[i] * wp + K3.c[i] * wq) * x.c[i]);
        }
        pixels[k] = opaque_pixel_of(min255(x));
    }
}

// Adds shading colour 2 by P and colour 3 by Q. The weight (v + 1) / 8 is nothing at −1 and the
// full colour at 7.
void cfunc_Color_proclogE(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const Sources src = sources_of(master, lane);
    const double* v0 = out(master, lane, 0);
    const double* v1 = two_output(master) ? out(master, lane, 1) : nullptr;
    // P alone does not light the block: Q must exist as well. Two black lights would add nothing,
    // so they are skipped.
    const bool lit = src.q && !(is_black(world->shadingColours[1]) && is_black(world->shadingColours[2]));
    const Channels K2 = channels_of(world->shadingColours[1]), K3 = channels_of(world->shadingColours[2]);
    for (int k = 0; k < kBlock; ++k) {
        Channels x = channels_of(offset_colour(pal, v0, v1, k));
        if (lit) {
            add_light(x, K2, (src.p[k] + 1.0) * 0.125);
            add_light(x, K3, (src.q[k] + 1.0) * 0.125);
        }
        pixels[k] = opaque_pixel_of(min255(x));
    }
}

// Adds all three shading colours, driven by P, Q and R in that order, each by its value over 4π: a
// value of 2π adds half the colour.
void cfunc_Color_multiproG(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const Sources src = sources_of(master, lane);
    const double* v0 = out(master, lane, 0);
    const double* v1 = two_output(master) ? out(master, lane, 1) : nullptr;
    const double* lights[3] = {src.p, src.q, src.r};
    Channels K[3];
    for (int i = 0; i < 3; ++i) K[i] = channels_of(world->shadingColours[i]);
    for (int k = 0; k < kBlock; ++k) {
        Channels x = channels_of(offset_colour(pal, v0, v1, k));
        for (int l = 0; l < 3; ++l) {
            if (!lights[l]) continue;
            const double w = lights[l][k] / 12.566370614359172;
            // The cap of 2 limits each light to 510 per channel, so the sum stays small enough for
            // min255 to settle at the end.
            if (w > 0.0)
                for (int i = 0; i < 3; ++i) x.c[i] = sat_trunc_i32(x.c[i] + std::min(w, 2.0) * K[l].c[i]);
        }
        pixels[k] = opaque_pixel_of(min255(x));
    }
}

namespace {

// multiprocH and multiprocHDF: lights P and R by (v + 1) / 8, Q by v / 8 + 1/8.
void add_coordinate_lights(Channels& x, const Sources& src, const Channels* K, int k) {
    // The two ways of writing the weight agree: 1/8 at a value of 0, and 1 at 7.
    if (src.p) add_light(x, K[0], (src.p[k] + 1.0) * 0.125);
    if (src.q) add_light(x, K[1], src.q[k] * 0.125 + 0.125);
    if (src.r) add_light(x, K[2], (src.r[k] + 1.0) * 0.125);
}

}  // namespace

// The base colour comes from b alone, with no average, and the lights use shading colours 1 to 3
// in order.
void cfunc_Color_multiprocH(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const Sources src = sources_of(master, lane);
    const double* b = two_output(master) ? out(master, lane, 1) : in(master, lane, 0);
    Channels K[3];
    for (int i = 0; i < 3; ++i) K[i] = channels_of(world->shadingColours[i]);
    for (int k = 0; k < kBlock; ++k) {
        Channels x = channels_of(pal.at(offset_linear_position(b[k])));
        add_coordinate_lights(x, src, K, k);
        pixels[k] = opaque_pixel_of(min255(x));
    }
}

void cfunc_Color_multiprocHDF(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    Sources src = sources_of(master, lane);
    src.r = nullptr;  // P with K2 and Q with K3: no third light
    const double* v0 = out(master, lane, 0);
    const double* b = two_output(master) ? out(master, lane, 1) : in(master, lane, 0);
    // The lights are shifted by one against multiprocH: P gets the second shading colour and Q the
    // third. The empty last entry only fills the array, as r is null.
    const Channels K[3] = {channels_of(world->shadingColours[1]), channels_of(world->shadingColours[2]), {}};
    for (int k = 0; k < kBlock; ++k) {
        Channels x = channels_of(average(pal.at(offset_linear_position(v0[k])), pal.at(offset_linear_position(b[k]))));
        add_coordinate_lights(x, src, K, k);
        pixels[k] = opaque_pixel_of(min255(x));
    }
}

// A relief whose height and slope come from the depth node, lit by shading
// colour 3 from above and the left with a specular highlight.
void cfunc_Color_proclogF(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const double* v0 = out(master, lane, 0);
    const double* v1 = two_output(master) ? out(master, lane, 1) : nullptr;
    // Without a depth node the ground is flat.
    const gfunc* d = world->depthNode;
    // A null depth node makes h and b zero everywhere. The normal then points straight up, the
    // diffuse factor is 0.9 and the highlight adds 14, 30 and 87 to red, green and blue.
    const double* h = d ? out(d, lane, in_group(kXYFirstGroup, d->type) ? 2 : 0) : kZeros;
    const double* b = (d && !in_group(kOneOutputGroup, d->type)) ? out(d, lane, 1) : kZeros;
    const Channels K3 = channels_of(world->shadingColours[2]);
    for (int k = 0; k < kBlock; ++k) {
        const double r2 = h[k] * h[k] + b[k] * b[k];
        // The vertical part of the normal shrinks with the squared distance from zero and turns
        // negative beyond about 15.75, where the surface faces away.
        const double z = 6.283185307179586 - 0.02533029591 * r2;
        const double len = std::sqrt(z * z + r2);
        const double u = len >= 0.000001 ? 1.0 / len : 1000000.0;
        const double nx = h[k] * u, ny = b[k] * u, nz = z * u;
        // Two diffuse lights with opposite signs on nx, so a slope that darkens one brightens the
        // other. The 255 undoes the product of two bytes in px.
        const double k1 = (0.3 * nz + 0.2 * ny - nx) / 255.0;
        const double k2 = (0.6 * nz + 0.3 * ny + nx) / 255.0;
        const double sp = 0.70128 * nz + 0.4368 * nx + 0.1312 * ny;
        Channels x = channels_of(offset_colour(pal, v0, v1, k));
        for (int i = 0; i < 3; ++i) {
            const double px = double(x.c[i] * K3.c[i]);
            // The first light is truncated before the second is added; merging the terms could
            // change a channel by one. Negative results are possible and end as 0 in
            // opaque_pixel_of.
            x.c[i] = sat_trunc_i32(px * k2 + double(sat_trunc_i32(px * k1)));
        }
        if (sp > 0.0) {
            const double s2 = sp * sp, s3 = s2 * sp, s6 = s3 * s3, s8 = s6 * s2;
            // A higher power gives a narrower highlight, so red is the tightest and blue spreads
            // widest. The base is capped first, so that an overbright channel does not hide how
            // the sum is built; opaque_pixel_of limits the total.
            x.c[0] = std::min(x.c[0], 255) + std::min(255, sat_trunc_i32(s8 * 255.0));
            x.c[1] = std::min(x.c[1], 255) + std::min(255, sat_trunc_i32(s6 * 255.0));
            x.c[2] = std::min(x.c[2], 255) + std::min(255, sat_trunc_i32(s3 * 255.0));
        }
        pixels[k] = opaque_pixel_of(x);
    }
}
