// The f34 bush and patchwork textures: green bushes of jittered leaf discs
// that grow in with a level, and a patchwork of soft colour patches.
#include <cmath>

#include "components/shared/frequency_option.h"
#include "components/spatial_colour/f34_texture_frame.h"
#include "components/spatial_colour/f34_textures.h"
#include "engine/core/handler_messages.h"
#include "noise/bush_textures.h"
#include "noise/texture_shapes.h"

namespace {

constexpr double kUnit = 8.0;

}  // namespace

// " z Green Bushes": below an empty level the ground sinks with the level
// (an empty sample's level reads 0, so its height is −0.5·A); the height
// rises from −1 as the level grows in.
void f34_zgreenbushes(gfunc* node, short lane) {
    const TextureWork& w = texture_work(node);
    const double p2 = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    texture_level_loop(node, lane, [&](double x, double y, double z, bool levelEmpty, double* o) {
        vec4 a{0.0, 0.0, 0.0, 0.0};
        if (levelEmpty) {
            const double t = z / 4.0, f = t < 0.5 ? t * t : t - 0.25;
            a = vec4{-1.0 - f, 1.0, 1.0, 0.75};
        } else {
            const double s = texture_smooth(z / 4.0);
            fi->param1() = s;
            MFPV4d_procptr(fi, fp4zBushes, x, y, 0.0, 0.0, p2, w.F, limit, 0.5, &a);
            if (s < 1.0) a.x = s * (a.x + 1.0) - 1.0;
        }
        texture_rgb(o, kUnit, a.y, a.z, a.w);
        o[3] = w.A * (a.x + 0.5);
    });
}

void f34_zgreenbushes_hook(gfunc* node, short message, double*, double*, double*) {
    TextureWork& w = texture_work(node);
    frequency_option_messages(node, message, 0.125, &w.F);
    if (message != kMsgPrepare) return;
    w.A = 2.0 * node->params[0];
    w.F = least_frequency(w.F);
}

// " 3D Color Patchwork".
void f34_colorpatches(gfunc* node, short lane) {
    texture_slot1_loop(node, lane, fp4colorpatchwork, node->params[1], 0.6,
                       [](const TextureWork& w, const vec4& a, double* o) {
                           texture_rgb(o, kUnit, a.y, a.z, a.w);
                           o[3] = w.A * a.x;
                       });
}

void f34_colorpatches_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TextureWork& w = texture_work(node);
    const double p1 = node->params[0];
    w.F = node->params[2] / 2.0;
    w.K = 0.05 * p1 + 0.05;
    w.A = p1 / 2.0;
}
