// The palette shaders: the master's value mapped to a palette position, and
// the geographic colours of relief heights.
#include "colour/colour_models.h"
#include "engine/shading/colour_functions.h"
#include "engine/shading/geographic_colours.h"
#include "engine/shading/shader_support.h"

using namespace shader;

namespace {

// Colours each sample by `colour(v)`; two-output masters average the colours
// of their two outputs.
template <typename Colour>
inline void palette_block(const gfunc* master, short lane, uint32_t* pixels, Colour colour) {
    const double* v0 = out(master, lane, 0);
    if (two_output(master)) {
        const double* v1 = out(master, lane, 1);
        for (int k = 0; k < kBlock; ++k) pixels[k] = colour_word(average(colour(v0[k]), colour(v1[k])));
    } else {
        for (int k = 0; k < kBlock; ++k) pixels[k] = colour_word(colour(v0[k]));
    }
}

}  // namespace

void cfunc_Color_linz(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    palette_block(master, lane, pixels, [pal](double v) { return pal.at(linear_position(v)); });
}

void cfunc_Color_Clut2(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    palette_block(master, lane, pixels, [pal](double v) { return pal.at(offset_linear_position(v)); });
}

void cfunc_Color_ClutlogA(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    palette_block(master, lane, pixels, [pal](double v) { return pal.at(log_position(v)); });
}

void cfunc_Color_ClutlogB(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    palette_block(master, lane, pixels, [pal](double v) {
        normalcolor c = pal.at(log_position(v));
        if (v < 0.0) HueRotate180(&c, c.red, c.green, c.blue);
        return c;
    });
}

// The sine cycles through the palette; a two-output master shows its second output alone.
void cfunc_Color_Clut1(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels) {
    const Palette pal = palette_of(world);
    const KVtables* tables = &world->tables;
    const double* v = out(master, lane, two_output(master) ? 1 : 0);
    for (int k = 0; k < kBlock; ++k) pixels[k] = colour_word(pal.at(sine_position(tables, v[k])));
}

// Value 0 lies at elevation 400 of 4600; below it red is removed (water).
void cfunc_Color_Geographic(const double* values, uint32_t* pixels) {
    for (int k = 0; k < kBlock; ++k) {
        const double e = values[k] * 28.75 + 400.0;
        normalcolor c;
        if (e > 4600.0) {
            c = kGeographicColours[kGeoColours - 1];
        } else if (e < 0.0) {
            c = kGeographicColours[0];
            c.red = 0;
        } else {
            c = colorgradient(kGeographicColours, kGeoColours, e * 0.0002173913043478261);
            if (e < 400.0) c.red = 0;
        }
        pixels[k] = colour_word(c);
    }
}
