// The f34 rock and marble textures: granular and fibre rock grown in by a
// level, faceted rock, random rectangles, green marble, lunar rock, flint,
// granite, ice cracks and fractured rock. Each drives an octave driver with
// its basis procedure and scales the accumulator into R, G, B and a height.
#include <algorithm>
#include <cmath>

#include "colour/colour_gradient.h"
#include "components/shared/frequency_option.h"
#include "components/shared/lane_settings_guard.h"
#include "components/spatial_colour/f34_texture_frame.h"
#include "components/spatial_colour/f34_textures.h"
#include "engine/core/handler_messages.h"
#include "noise/accumulating_drivers.h"
#include "noise/fp_bases.h"
#include "noise/rock_textures.h"
#include "noise/texture_shapes.h"

namespace {

// The colour unit 0..8 from the scale 0..1 and from bytes.
constexpr double kUnit = 8.0;

// The level fade of a level texture: s = S(z/4), in parameter slot 1.
inline double level_fade(fractalsinfos* fi, double z) {
    const double s = texture_smooth(z / 4.0);
    fi->param1() = s;
    return s;
}

// The mean colour of the document's palette into c0 (bytes).
void palette_mean_into_c0(gfunc* node, TextureWork& w) {
    double rgb[3] = {0.0, 0.0, 0.0};
    fcoloraverage(&component_world(node)->tables.palette, rgb);
    set_texture_colour(w, 0, rgb[0], rgb[1], rgb[2]);
}

// The two planar rocks: level-empty accumulator (0, 0.25, 0.25, 0.25).
template <typename Fourth>
void level_rock(gfunc* node, short lane, FPProcV4 proc, Fourth fourth) {
    const TextureWork& w = texture_work(node);
    const double p2 = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    texture_level_loop(node, lane, [&](double x, double y, double z, bool levelEmpty, double* o) {
        vec4 a{0.0, 0.25, 0.25, 0.25};
        double s = 0.0;
        if (!levelEmpty) {
            s = level_fade(fi, z);
            a = vec4{0.0, 0.0, 0.0, 0.0};
            MFPV4d_procptr(fi, proc, x, y, 0.0, 0.0, p2, w.F, limit, 0.5, &a);
        }
        texture_rgb(o, kUnit, a.y, a.z, a.w);
        o[3] = fourth(w.A, s, a.x);
    });
}

// The two palette textures (colours on the byte scale from c0, c1 of the
// colour record, octaves capped at K): `turns` keeps the lane's rotation.
void palette_texture(gfunc* node, short lane, FPProcV4 proc, double param, bool turns) {
    TextureWork& w = texture_work(node);
    const double limit = std::min(w.K, spatial_pixel_scale(node, lane) / 2.0);
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->colors = w.colours;
    if (!turns) fi->rotsin = 0.0;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, proc, x, y, z, 0.0, param, w.F, limit, 0.5, &a);
        texture_rgb(o, kF34ByteToColour, a.x, a.y, a.z);
        o[3] = w.A * a.w;
    });
}

}  // namespace

void f34_zgrainrock(gfunc* node, short lane) {
    level_rock(node, lane, fpZgrainrock, [](double A, double, double a0) { return A * a0; });
}

void f34_zgrainrock_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TextureWork& w = texture_work(node);
    w.A = node->params[0] / 2.0;
    w.F = node->params[2];
}

void f34_zfiberrock(gfunc* node, short lane) {
    level_rock(node, lane, fpfibrousrock, [](double A, double s, double a0) { return A * s * a0; });
}

void f34_zfiberrock_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TextureWork& w = texture_work(node);
    w.A = node->params[0];
    w.F = node->params[2];
}

// " 3D Facet Rocks": octaves capped at K = 4F.
void f34_facetrocks(gfunc* node, short lane) { palette_texture(node, lane, fp4futur, node->params[1] / 2.0, true); }

void f34_facetrocks_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.25, &w.F);
    if (message != kMsgPrepare) return;
    w.A = 4.0 * node->params[0];
    w.K = 4.0 * w.F;
    palette_mean_into_c0(node, w);
    set_texture_colour(w, 1, 170.0, 160.0, 145.0);
}

// " 3D Random Rects": octaves unturned, capped at K = 8F.
void f34_noiseG(gfunc* node, short lane) { palette_texture(node, lane, fpssharpminnoise, node->params[1], false); }

void f34_noiseG_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.25, &w.F);
    if (message != kMsgPrepare) return;
    w.A = 4.0 * node->params[0];
    w.K = 8.0 * w.F;
    palette_mean_into_c0(node, w);
}

// " 3D Green Marble": the point displaced by one octave sum, then marbled.
void f34_greenmarble(gfunc* node, short lane) {
    const TextureWork& w = texture_work(node);
    const double p2 = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0, k = 0.75 * p2 + 0.5;
    fractalsinfos* fi = spatial_fractal(node, lane);
    fi->param1() = w.K;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 d{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fpMFdisplace3D, x, y, z, 0.0, p2, w.F, limit, 0.5, &d);
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp4greenmarble, x + k * d.x, y + k * d.y, z + k * d.z, 0.0, p2, w.F / 4.0, limit, 0.5, &a);
        texture_rgb(o, kUnit, a.y, a.z, a.w);
        o[3] = w.A >= 0.0 ? w.A * a.x : w.A * (a.x - 1.0);
    });
}

void f34_greenmarble_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    w.K = 0.02 * node->params[0] + 0.1;
    w.A = 1.5 * node->params[0];
}


// " 3D Lunar rocks".
void f34_lunarrock(gfunc* node, short lane) {
    texture_slot1_loop(node, lane, fp4lunarrock, node->params[1], 0.5, [](const TextureWork& w, const vec4& a, double* o) {
        texture_rgb(o, kUnit, a.y, a.z, a.w);
        o[3] = w.A * a.x;
    });
}

void f34_lunarrock_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    w.A = 2.0 * node->params[0];
    w.K = texture_saturate(node->params[0] * 0.07142857142857142);
}

// " 3D Fractal Silex noise": the height pushed up where it is above −V.
void f34_Silexnoise(gfunc* node, short lane) {
    texture_slot1_loop(node, lane, fp4silexrocks, node->params[1], 0.45, [](const TextureWork& w, const vec4& a, double* o) {
        texture_rgb(o, kUnit, a.x, a.y, a.z);
        const double h = a.w, hv = h + w.V, e = hv >= 0.0 ? hv * hv : 0.0;
        o[3] = w.A * (h + w.W * (e - h));
    });
}

void f34_Silexnoise_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0], p2 = node->params[1];
    w.A = 2.0 * p1;
    w.K = 0.017 * p1;
    w.W = p2 * -0.19999999999999996 + 0.95;
    w.V = 0.5 * p2 + 0.5;
}

// " 3D granit rocks": the driver gain G comes from the roughness.
void f34_granitrocks(gfunc* node, short lane) {
    TextureWork& w = texture_work(node);
    const double p2 = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->colors = w.colours;
    fi->param1() = w.K;
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPV4d_procptr(fi, fp4granitrocks, x, y, z, 0.0, p2, w.F, limit, w.G, &a);
        texture_rgb(o, kUnit, a.x, a.y, a.z);
        o[3] = w.A * a.w;
    });
}

void f34_granitrocks_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 1.0, &w.F);
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0];
    w.K = -0.025 * p1 - 0.15;
    w.A = -0.5 * p1;
    w.G = 0.050000000000000044 * node->params[1] + 0.41;
    set_texture_colour(w, 0, 0.0, 0.0, 0.0);
    set_texture_colour(w, 1, 0.3, 0.35, 0.4);
    set_texture_colour(w, 2, 0.38, 0.41, 0.42);
    set_texture_colour(w, 3, 0.46, 0.46, 0.47);
    set_texture_colour(w, 4, 0.6, 0.55, 0.5);
}

// " 3D ice cracks ": octaves at lacunarity 1.857, the point moved by the
// tiles' sign; a third of the colour from a gradient of the height.
void f34_zicecracks(gfunc* node, short lane) {
    TextureWork& w = texture_work(node);
    const double limit = spatial_pixel_scale(node, lane) / 4.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->colors = w.colours;
    fi->param2() = w.K;
    fi->lacunarity = 1.857;
    fi->bandlimit = 0.46149703823371024;
    const bool colour = !f34_height_only(node, lane);
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        MFPsw_procptr(fi, fp4icecracks, x, y, z / 4.0, 1, w.W, w.F, limit, 0.5, &a);
        if (colour) {
            double rgb[3];
            fcolorvectorgradient(w.colours, 4, 4.0 * a.w, &rgb[0], &rgb[1], &rgb[2]);
            texture_rgb(o, kUnit, rgb[0] + 0.66 * (a.x - rgb[0]), rgb[1] + 0.66 * (a.y - rgb[1]),
                        rgb[2] + 0.66 * (a.z - rgb[2]));
        } else {
            // The loop writes them 0 too; written here, every output is set
            // on every path the optimiser follows.
            o[0] = o[1] = o[2] = 0.0;
        }
        o[3] = w.A * a.w;
    });
}

void f34_zicecracks_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TextureWork& w = texture_work(node);
    const double p1 = node->params[0];
    w.A = 2.0 * p1;
    w.K = (p1 / 8.0) * 0.4 + 0.6;
    w.F = node->params[2] / 16.0;
    w.W = 2.0 * node->params[1] + 0.6;
    set_texture_colour(w, 0, 0.0, 0.1, 0.3);
    set_texture_colour(w, 1, 0.0, 0.8, 0.9);
    set_texture_colour(w, 2, 0.5, 0.9, 1.0);
    set_texture_colour(w, 3, 0.85, 1.0, 1.0);
}

// " 3D fractured rocks ": octaves turned by 75 degrees; the height-only pass
// runs the scalar procedure, whose height equals the colour pass's.
void f34_futurB(gfunc* node, short lane) {
    TextureWork& w = texture_work(node);
    const double limit = 0.333 * spatial_pixel_scale(node, lane);
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->rotsin = 0.965925826289;
    fi->rotcos = 0.258819045103;
    fi->param1() = w.K;
    fi->colors = w.colours;
    const bool heightOnly = f34_height_only(node, lane);
    texture_spatial_loop(node, lane, [&](double x, double y, double z, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        if (heightOnly)
            MFPswscalarA2_procptr(fi, fp1fracturedrocks, x, y, z, w.W, w.F, limit, 0.5, &a.w);
        else
            MFPsw_procptr(fi, fp4fracturedrocks, x, y, z, 2, w.W, w.F, limit, 0.5, &a);
        texture_rgb(o, kUnit, a.x, a.y, a.z);
        o[3] = w.A * a.w;
    });
}

void f34_futurB_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TextureWork& w = texture_work(node);
    const double p1 = node->params[0];
    w.A = 2.0 * p1;
    w.K = (p1 / 8.0) * 0.25 + 0.75;
    w.F = node->params[2] / 16.0;
    w.W = node->params[1] + 0.5;
    set_texture_colour(w, 0, 0.3, 0.2, 0.2);
    set_texture_colour(w, 1, 0.4, 0.3, 0.2);
    set_texture_colour(w, 2, 0.5, 0.4, 0.3);
    set_texture_colour(w, 3, 0.7, 0.55, 0.35);
    set_texture_colour(w, 4, 0.8, 0.7, 0.55);
}
