// " Jitter Tile xz #": the horizontal x, z plane re-tiled into randomly
// offset tiles (sub-tiles in the subdivided modes), clipped beyond a radius
// of tiles; outputs the tile-local coordinates and a random angle.
#include <cmath>
#include <cstdint>

#include "components/shared/frequency_option.h"
#include "components/spatial/spatial_math.h"
#include "components/spatial_colour/f34_textures.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "noise/lattice.h"
#include "platform/math_constants.h"

namespace {

constexpr double kEmpty4[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};

struct JitterWork {
    double p1;  // tile size, 1..1024
    double h;   // half tile
    double J;   // jitter
    double K;   // clip radius², in tiles
};

// Tile index and offset from the tile centre (−h..h) of v.
inline int32_t tile_of(double v, double p1, double h, double* u) {
    const double q = (v + h) / p1;
    const int32_t i = lattice_floor(q);
    *u = p1 * (q - double(i)) - h;
    return i;
}

inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void f34_Jitter(gfunc* node, short lane) {
    const JitterWork w = *work_as<JitterWork>(node);
    const uint8_t mode = node->optionMode;
    const bool clip = node->params[2] < 1.0;
    const KVtables* t = &component_world(node)->tables;
    if (mode == 4) {
        f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
            o[0] = x;
            o[1] = y;
            o[2] = z;
            o[3] = kPi / 2;
        });
        return;
    }
    const bool sub = mode != 0;
    const uint32_t n = mode == 3 ? 11u : mode == 2 ? 8u : 3u;  // the subdivision modulus
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double X = sub ? x / 2.0 : x, Z = sub ? z / 2.0 : z;
        double u, v;
        int32_t i = tile_of(X, w.p1, w.h, &u), j = tile_of(Z, w.p1, w.h, &v);
        uint32_t hash = lattice_H2(t, i, j);
        if (sub) {
            u = 2.0 * u;
            v = 2.0 * v;
            switch (hash % n) {
                case 1: u += w.h, v += w.h; break;
                case 2: u -= w.h, v -= w.h; break;
                case 3: u += w.h, v -= w.h; break;
                case 4: u -= w.h, v += w.h; break;
                case 6: u += w.h; break;
                case 7: u -= w.h; break;
                case 8: v -= w.h; break;
                case 9: v += w.h; break;
                case 10: {
                    // A further subdivision: sub-tile indices inside the tile.
                    const int32_t si = lattice_floor(u / w.p1), sj = lattice_floor(v / w.p1);
                    u = w.p1 * (u / w.p1 - double(si)) - w.h;
                    v = w.p1 * (v / w.p1 - double(sj)) - w.h;
                    i = wrap_add(static_cast<int32_t>(4u * static_cast<uint32_t>(i)), si);
                    j = wrap_add(static_cast<int32_t>(4u * static_cast<uint32_t>(j)), sj);
                    hash = lattice_H2(t, i, j);
                    break;
                }
                default: break;
            }
        }
        if (clip) {
            const double D = double(i) * double(i) + double(j) * double(j);
            if (D > w.K) {
                const bool far = D >= 2.0 * w.K;
                o[0] = far ? X : u;
                o[1] = y + (far ? 160.0 : 80.0);
                o[2] = far ? Z : v;
                o[3] = 0.0;
                return;
            }
        }
        const dvec3& e = t->angvec[hash & 255u];
        o[0] = u + w.J * e.x;
        o[1] = y + w.J * e.z;
        o[2] = v + w.J * e.y;
        o[3] = double(hash) * 0.0030679615757712823;
    });
}

// Message 6 keeps a non-zero mode as 1. Message 8 raises p3 to 0 (written
// back); a tile size that is not a number or outside 1..1024 (a cell of ±∞
// or NaN) is taken into 1..1024, 2π when not finite, the parameter kept.
void f34_Jitter_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) keep_frequency_mode(node);
    if (message != kMsgPrepare) return;
    JitterWork& w = *work_as<JitterWork>(node);
    double* p = node->params;
    if (p[2] < 0.0) p[2] = 0.0;
    const double p1 = p[0];
    w.p1 = !std::isfinite(p1) ? 2.0 * kPi : p1 < 1.0 ? 1.0 : p1 > 1024.0 ? 1024.0 : p1;
    w.h = w.p1 / 2.0;
    w.J = 0.75 * w.h * p[1];
    const double r = 98.0 * p[2] + 2.0;
    w.K = r * r;
}
