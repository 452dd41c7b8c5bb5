// The f34 bubble and multifractal textures: lava bubbles, multi bubbles in
// the colours of a colour cycle, a planar multifractal grown in by a level,
// a 3D multifractal and a ridged fractal.
#include <algorithm>
#include <cmath>

#include "colour/colour_tables.h"
#include "components/shared/frequency_option.h"
#include "components/shared/lane_settings_guard.h"
#include "components/spatial_colour/f34_texture_frame.h"
#include "components/spatial_colour/f34_textures.h"
#include "engine/core/handler_messages.h"
#include "noise/bubble_textures.h"
#include "noise/gradient_noise.h"
#include "noise/texture_shapes.h"

namespace {

// Colour scale given to texture_rgb: a channel of 0.5 comes out as 4, as in the empty level of the
// z multifractal.
constexpr double kUnit = 8.0;

}  // namespace

// " 3D Lava Bubbles": unturned octaves at lacunarity 1.857 for the block.
void f34_fractalbubbles(gfunc* node, short lane) {
    const TextureWork& w = texture_work(node);
    // p2 = 0 leaves the limit at F itself and p2 = 1 raises it to 8.5·F, unless a quarter of the
    // pixel scale is lower.
    const double limit = std::min((7.5 * node->params[1] + 1.0) * w.F, spatial_pixel_scale(node, lane) / 4.0);
    fractalsinfos* fi = spatial_fractal(node, lane);
    // Taken before the first write to fi, because the settings below are meant for this block
    // alone.
    LaneSettingsGuard guard(*fi);
    fi->lacunarity = 1.857;
    // Equal to 1 − 1/1.857, so it has to follow a change of the lacunarity.
    fi->bandlimit = 0.46149703823371024;
    fi->rotsin = 0.0;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp3dFBubbles, x, y, z, 0.0, 0.75, w.F, limit, 0.75, &a);
        texture_rgb(o, w.A, a.x, a.y, a.z);
        // The height is zero at a.w = −0.25. With p1 = 0, K is 0 and the height is flat, while the
        // colour scale A is still 9.
        o[3] = w.K * (a.w + 0.25);
    });
}

void f34_fractalbubbles_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    // The option step is given every message, so it stays ahead of the early return.
    frequency_option_messages(node, message, 0.25, &w.F);
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    w.K = 3.0 * p1;
    w.A = 9.0 * (p1 / 2.0 + 1.0);
}

// " 3D Multi Bubbles": bubbles coloured from c0 .. c4, drawn towards c3
// where they are high.
void f34_multibubbles(gfunc* node, short lane) {
    TextureWork& w = texture_work(node);
    const double limit = std::min(w.C, spatial_pixel_scale(node, lane) / 4.0);
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->colors = w.colours;
    fi->param1() = w.K;
    const double* c3 = w.colours + 9;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp4fractBubbles, x, y, z, 0.0, 0.95, w.F, limit, 0.65, &a);
        // k is the share of c3 in the colour: a.w = 0.1 gives h = 0.435 and k of about 0.19, and
        // from a.w of about 0.405 the cap makes it c3 alone. Because h is squared, k also rises
        // again below a.w of about −0.135.
        const double h = 1.85 * a.w + 0.25, k = std::min(h * h, 1.0);
        texture_rgb(o, 1.0, a.x + k * (c3[0] - a.x), a.y + k * (c3[1] - a.y), a.z + k * (c3[2] - a.z));
        // A negative A turns the bubbles into hollows, with the zero moved to a.w = 0.33: for A =
        // −4, a.w = 0 gives 1.32 and a.w = 0.33 gives 0.
        o[3] = w.A >= 0.0 ? w.A * a.w : w.A * (a.w - 0.33);
    });
}

// Message 8 builds c0 .. c4 from the colour cycle of p2 and the document's
// second colour; message 10 changes nothing.
void f34_multibubbles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TextureWork& w = texture_work(node);
    const double p1 = node->params[0], p3 = node->params[2];
    vec3 cycle[3];
    GetTripleColorCycle(cycle, node->params[1], 1);
    for (int k = 0; k < 3; ++k)
        set_texture_colour(w, k, cycle[k].x * kF34ByteToColour, cycle[k].y * kF34ByteToColour,
                           cycle[k].z * kF34ByteToColour);
    const normalcolor& d = component_world(node)->shadingColours[1];
    set_texture_colour(w, 3, d.red * kF34ByteToColour, d.green * kF34ByteToColour, d.blue * kF34ByteToColour);
    double* c = w.colours;
    // Three doubles per colour, so c[3 + i] is c1. c0 must be blended first, as c4 starts from the
    // new c0: channels c0 = 0, c1 = 1 and c3 = 1 give c0 = 0.25, then c4 = 0.25 + 0.35·0.75 =
    // 0.5125.
    for (int i = 0; i < 3; ++i) c[i] = c[i] + 0.25 * (c[3 + i] - c[i]);
    for (int i = 0; i < 3; ++i) c[12 + i] = c[i] + 0.35 * (c[9 + i] - c[i]);
    // C, the frequency limit, stays 64 times F: p3 = 1 gives 16 and 0.25.
    w.C = 16.0 * p3;
    w.A = 4.0 * p1;
    w.F = p3 / 4.0;
    w.K = std::fabs(p1);
}

// " z Multifractal": slot 1 = s, slot 2 = s·K; (4, 4, 4, 0) for an empty level.
void f34_zmultifractal(gfunc* node, short lane) {
    const TextureWork& w = texture_work(node);
    const double p2 = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    texture_level_loop(node, lane, [&](double x, double y, double z, bool levelEmpty, double* o) {
        vec4 a{0.5, 0.5, 0.5, 0.0};
        if (!levelEmpty) {
            // The level z differs from sample to sample, so both slots are written anew before
            // each noise call.
            const double s = texture_smooth(z / 4.0);
            fi->param1() = s;
            fi->param2() = s * w.K;
            a = vec4{0.0, 0.0, 0.0, 0.0};
            // The noise is planar: its third coordinate is 0, and z acts only through the two
            // slots.
            MFPV4d_procptr(fi, fp4zMFnoise, x, y, 0.0, 0.0, p2, w.F, limit, 0.6, &a);
        }
        texture_rgb(o, kUnit, a.x, a.y, a.z);
        o[3] = w.A * a.w;
    });
}

void f34_zmultifractal_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    w.A = p1;
    // The last factor is 1/512. K keeps 0.08/512 at p1 = 0, so the second slot does not vanish
    // with the height.
    w.K = (0.08 * p1 + 0.08) * 0.001953125;
}

// " 3D MultiFractal noise ".
void f34_multifractal(gfunc* node, short lane) {
    texture_slot1_loop(node, lane, fp4MF3dnoise, 2.5 * node->params[1] + 0.5, 0.5,
                       [](const TextureWork& w, const vec4& a, double* o) {
                           // Here the height comes back in x and the colour in y, z and w, unlike
                           // the bubble textures, which keep the height in w.
                           texture_rgb(o, kUnit, a.y, a.z, a.w);
                           o[3] = w.A * a.x;
                       });
}

void f34_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    w.K = 0.01 * p1 + 0.05;
    w.A = 2.0 * p1;
    // Comes after the option step, which fills F; in the other order that step could overwrite the
    // result.
    w.F = least_frequency(w.F);
}

// " 3D Ridged Fractal": a slow unit noise of the point tints each sample.
void f34_ridgedfractal(gfunc* node, short lane) {
    const TextureWork& w = texture_work(node);
    const double p2 = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    const KVtables* t = spatial_tables(node);
    // Slot 1 holds for the whole block and is set once; slot 2 depends on the point and is set
    // inside the loop.
    fi->param1() = w.K;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        // Takes the raw coordinates, not scaled by F, so the tint keeps its size when the
        // frequency changes.
        fi->param2() = fUnitPerlinNoise3D(t, 0.023 * x, 0.023 * y, 0.023 * z);
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp4ridged, x, y, z, 0.0, p2, w.F, limit, 0.5, &a);
        texture_rgb(o, kUnit, a.y, a.z, a.w);
        // For a negative A the zero moves to a.x = 1: with A = −3, a.x = 0 gives 3 and a.x = 1
        // gives 0.
        o[3] = w.A >= 0.0 ? w.A * a.x : w.A * (a.x - 1.0);
    });
}

void f34_ridgedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    w.K = 0.02 * p1 + 0.1;
    w.A = 3.0 * p1;
}
