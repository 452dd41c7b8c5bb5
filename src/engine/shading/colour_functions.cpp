/*
 * Binds a colour function to a world from a numeric index, and reworks already coloured blocks in
 * two passes. Choosing an index may also raise globalShading or depthCueMode on the world. The
 * shade pass takes its values from the world's shade node and the depth pass from its depth node;
 * each returns at once when its node is null. Both passes read and change the pixels in place, so
 * a colour function must have filled the block first.
 */
#include "engine/shading/colour_functions.h"

#include <cmath>

#include "colour/colour_blend.h"
#include "colour/palette_operations.h"
#include "engine/shading/shader_support.h"

using namespace shader;

// The cases only raise the two settings and never lower them. Without clear, going from index 10
// to index 0 therefore leaves globalShading at 1.
void arb_setColorfunc(sfuncSystem* world, short index, bool clear) {
    if (clear) {
        world->globalShading = 0;
        world->depthCueMode = 0;
    }
    // The unsigned cast sends negative indexes here too: −1 reads as 65535 and becomes 12.
    if (uint16_t(index) > 16) index = 12;
    world->colorFuncIndex = index;
    switch (index) {
        case 0: world->colorFunc = cfunc_Color_Clut1; break;
        case 1: world->colorFunc = cfunc_Color_Clut2; break;
        case 2: world->colorFunc = cfunc_Color_ClutlogA; break;
        case 3: world->colorFunc = cfunc_Color_proclog; break;
        case 4: world->colorFunc = cfunc_Color_proclogB; break;
        case 5: world->colorFunc = cfunc_Color_proclogC; break;
        case 6:
            world->colorFunc = cfunc_Color_proclogD;
            world->depthCueMode = 1;
            break;
        case 7:
            world->colorFunc = cfunc_Color_proclogE;
            world->depthCueMode = 2;
            break;
        case 8: world->colorFunc = cfunc_Color_proclogF; break;
        case 9: world->colorFunc = cfunc_Color_multiproG; break;
        case 10:
            world->colorFunc = cfunc_Color_multiprocH;
            world->globalShading = 1;
            break;
        case 11:
            world->colorFunc = cfunc_Color_multiprocHDF;
            world->globalShading = 1;
            world->depthCueMode = 2;
            break;
        case 13: world->colorFunc = cfunc_Color_ClutlogB; break;
        case 15:
        case 16:
            // These keep the function bound before; a world that never had
            // one must not call a null pointer for a palette master.
            if (!world->colorFunc) world->colorFunc = cfunc_Color_linz;
            break;
        default: world->colorFunc = cfunc_Color_linz; break;  // 12 and 14
    }
}

// The factor is (v + 1) / 4, capped at 2: v = 3 leaves a pixel unchanged, v = 7 or more doubles
// it, and v = −1 or less makes it opaque black.
void cfunc_ColorGlobalShade(sfuncSystem* world, short lane, uint32_t* pixels) {
    const gfunc* node = world->shadeNode;
    if (!node) return;
    const double* v = out(node, lane, in_group(kFourOutputGroup, node->type) ? 3 : 0);
    for (int k = 0; k < kBlock; ++k) {
        if (!(v[k] < gINFINITY)) continue;  // empty (or not a number): the pixel stays
        double f = (v[k] + 1.0) * 0.25;
        if (f <= 0.0) {
            pixels[k] = 0xFF000000u;
            continue;
        }
        f = std::min(f, 2.0);
        const uint32_t px = pixels[k];
        // Takes one byte out, scales it, caps it and puts it back at the same place. With f = 1.5
        // a byte of 200 gives 300, stored as 255; without the cap it would spill into the next
        // channel.
        auto scale = [f, px](int shift) {
            return uint32_t(std::min<int32_t>(255, sat_trunc_i32(f * double((px >> shift) & 0xFFu)))) << shift;
        };
        pixels[k] = (px & 0xFF000000u) | scale(16) | scale(8) | scale(0);
    }
}

// The amount sets both the depth d0 where fading starts and its rate r. An amount of 0.5 starts at
// π/2 with rate 0.0625, so 16 units further on the pixel's weight is exp(−1), about 0.37.
void cfunc_ColordepthCue(sfuncSystem* world, short lane, uint32_t* pixels, double amount) {
    const gfunc* node = world->depthNode;
    if (!node) return;
    double d0, r;
    if (amount < 1.0) {
        d0 = 1.5707963267948966;
        r = amount * 0.125;
    } else if (amount == 1.0) {
        d0 = 3.141592653589793;
        r = 0.125;
    } else {
        d0 = 0.0;
        r = 0.25;
    }
    const bool xyFirst = in_group(kXYFirstGroup, node->type);
    const double* p = out(node, lane, xyFirst ? 2 : 0);
    // With a second output the depth is the length of the pair, never negative; a one-output node
    // gives its signed value.
    const double* q = in_group(kOneOutputGroup, node->type) ? nullptr : out(node, lane, 1);
    const normalcolor bg = world->shadingColours[0];
    for (int k = 0; k < kBlock; ++k) {
        const double d = q ? std::sqrt(p[k] * p[k] + q[k] * q[k]) : p[k];
        const double e = d - d0;
        // Pixels nearer than d0 keep their colour, and so do those whose depth is not a number.
        if (!(e > 0.0)) continue;
        const normalcolor px = colour_of_word(pixels[k]);
        normalcolor c;
        ColorLERP(&c, &bg, &px, std::exp(-r * e));
        pixels[k] = colour_word(c);
    }
}

void clut_mutate(cpalette* palette, double amount) {
    if (amount > 0.0) rndmize_cpalette(palette, amount);
}
