// The f33 space transforms (scale, offset, rotation, normalisation, the
// sphere wrap and the tiling) and the rays cast from the view origin
// (plane, sphere, tube and the parametric plane and face).
#include <cmath>

#include "components/shared/block_length.h"
#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "engine/core/component_row.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/math_constants.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

struct ScaleWork {
    double w[3];
};
struct RotateWork {
    double c1, s1, c2, s2, c3, s3;
};
struct SphereWork {
    double w1, w2;
};
struct TileWork {
    double L[3], h[3], o[3];
    double m;
};
struct PlaneWork {
    double c1, s1, c3, s3;
};
struct ParamPlaneWork {
    double c1, s1, c2, s2;
};

// Messages 6 of the two-way members: any option mode but 0 becomes 1.
void option_mode_zero_or_one(gfunc* node) { node->optionMode = node->optionMode ? 1 : 0; }

// The view origin the render preparation gave the node, and the world's
// view height.
struct View {
    double ox, oy, oz, H;
};
View view_of(const gfunc* node) {
    return {node->offsets[0], node->offsets[1], node->offsets[2], component_world(node)->firstOffsetZ};
}

// The nearer positive root of a pair: the smaller when both are positive,
// otherwise the larger.
double nearer_root(double r1, double r2) {
    if (r1 > 0.0 && r2 > 0.0) return r1 < r2 ? r1 : r2;
    return r1 > r2 ? r1 : r2;
}

}  // namespace

// " 3D Scale"
void f33_scale(gfunc* node, short lane) {
    const ScaleWork w = *work_as<ScaleWork>(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        o[0] = w.w[0] * x;
        o[1] = w.w[1] * y;
        o[2] = w.w[2] * z;
    });
}

// Option mode 1 scales uniformly by p1, p2 and p3 then scaling y and z
// relative to x.
void f33_scale_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) option_mode_zero_or_one(node);
    if (message != kMsgPrepare) return;
    ScaleWork* w = work_as<ScaleWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    if (node->optionMode == 1) {
        w->w[0] = p1;
        w->w[1] = p1 * p2;
        w->w[2] = p1 * p3;
    } else {
        w->w[0] = p1;
        w->w[1] = p2;
        w->w[2] = p3;
    }
}

// " 3D Offset"
void f33_offset(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = x + p1;
        o[1] = y + p2;
        o[2] = z + p3;
    });
}

// " 3D Rotate": in the x-z plane by p2, then x-y by p1, then y-z by p3.
void f33_rotate(gfunc* node, short lane) {
    const RotateWork w = *work_as<RotateWork>(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double x1 = x * w.c2 - z * w.s2;
        const double z1 = x * w.s2 + z * w.c2;
        o[0] = x1 * w.c1 - y * w.s1;
        const double y1 = y * w.c1 + x1 * w.s1;
        o[1] = y1 * w.c3 - z1 * w.s3;
        o[2] = z1 * w.c3 + y1 * w.s3;
    });
}

// Option mode 1 gives the angles in degrees (sliders −180..180), any other
// mode radians (−2π..2π), and message 8 then stores mode 0.
void f33_rotate_hook(gfunc* node, short message, double* a, double* b, double* c) {
    const bool degrees = node->optionMode == 1;
    switch (message) {
        case kMsgDefaults: option_mode_zero_or_one(node); break;
        case kMsgSetFromSliders:
            if (!degrees) break;
            if (a) node->params[0] = 360.0 * *a - 180.0;
            if (b) node->params[1] = 360.0 * *b - 180.0;
            if (c) node->params[2] = 360.0 * *c - 180.0;
            break;
        case kMsgReadSliders:
            if (!degrees) break;
            if (a) *a = (node->params[0] + 180.0) / 360.0;
            if (b) *b = (node->params[1] + 180.0) / 360.0;
            if (c) *c = (node->params[2] + 180.0) / 360.0;
            break;
        case kMsgPrepare: {
            if (!degrees) node->optionMode = 0;
            const double k = degrees ? kDegree : 1.0;
            RotateWork* w = work_as<RotateWork>(node);
            const double t1 = node->params[0] * k, t2 = node->params[1] * k, t3 = node->params[2] * k;
            w->c1 = std::cos(t1);
            w->s1 = std::sin(t1);
            w->c2 = std::cos(t2);
            w->s2 = std::sin(t2);
            w->c3 = std::cos(t3);
            w->s3 = std::sin(t3);
            break;
        }
        default: break;
    }
}

// " Normalise": the point scaled to length p1; the zero vector stays. The
// length is taken without overflow, so a far point still has a direction.
void f33_normalize(gfunc* node, short lane) {
    const double p1 = node->params[0];
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double r = std::hypot(x, y, z);
        if (r == 0.0) {
            o[0] = x;
            o[1] = y;
            o[2] = z;
            return;
        }
        const double s = p1 / r;
        o[0] = x * s;
        o[1] = y * s;
        o[2] = z * s;
    });
}

// " 3D sphere A": the plane wrapped onto the lower half of a sphere whose
// squared radius grows with z.
void f33_sphere(gfunc* node, short lane) {
    const SphereWork w = *work_as<SphereWork>(node);
    const double p2 = node->params[1], p3 = node->params[2];
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double e =
            -4.0 * ((x * x + y * y) + 99.89211713427477 - (p3 * z + 9.869604401089358)) + 399.5684685370991;
        if (e > 0.0) {
            const double h = (19.989208802178716 - std::sqrt(e)) * 0.5 - 9.994604401089358;
            o[0] = w.w1 * x + w.w2 * h;
            o[1] = p2 * y;
            o[2] = w.w1 * h - w.w2 * x;
        } else {
            o[0] = 2.0 * x;
            o[1] = 2.0 * y;
            o[2] = 50.26548245743669;
        }
    });
}

void f33_sphere_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    SphereWork* w = work_as<SphereWork>(node);
    w->w1 = std::cos(node->params[0]);
    w->w2 = std::sin(node->params[0]);
}

// ---------------------------------------------------------------------------
// " 3D Tile"

namespace {

// One period of the endless tiling: u' in −h..h.
inline double tile_wrap(double u, double L, double h) {
    const double q = (h + u) / L;
    double f = std::trunc(q);
    if (q < 0.0) f -= 1.0;
    return L * (q - f) - h;
}

inline double tile_axis(const TileWork& w, int i, double u) {
    const double L = w.L[i], h = w.h[i];
    if (w.m <= 1.0) return tile_wrap(u, L, h);
    u += w.o[i];
    if (u <= 0.0) return u;
    const double end = (w.m - 1.0) * L;
    return u < end - h ? tile_wrap(u, L, h) : u - end;
}

const char* const kTileLabels[2][3] = {
    {"Tile X % ", "Tile Y % ", "Tile Z % "},
    {"Tile X period ", "Tile Y period ", "Tile Z period "},
};

}  // namespace

void f33_tile(gfunc* node, short lane) {
    const TileWork w = *work_as<TileWork>(node);
    bool on[3];
    for (int i = 0; i < 3; ++i) on[i] = node->params[i] > 0.0;
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double in[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) o[i] = on[i] ? tile_axis(w, i, in[i]) : in[i];
    });
}

// Option mode 1: parameters are periods (sliders 0..128); mode 0: percents
// (sliders 0..1), the period 2/p. A mode byte of 2 or more, which only a
// file can bring, is read as periods and stored as 1, as message 6 would.
void f33_tile_hook(gfunc* node, short message, double* a, double* b, double* c) {
    if (message == kMsgPrepare && node->optionMode >= 2) node->optionMode = 1;
    const bool percent = node->optionMode == 0;
    switch (message) {
        case kMsgParam1:
        case kMsgParam2:
        case kMsgParam3:
            SetLabel(node, kTileLabels[percent ? 0 : 1][message]);
            break;
        case kMsgSetFromSliders:
            if (!percent) break;
            if (a) node->params[0] = *a;
            if (b) node->params[1] = *b;
            if (c) node->params[2] = *c;
            break;
        case kMsgReadSliders:
            if (!percent) break;
            if (a) *a = node->params[0];
            if (b) *b = node->params[1];
            if (c) *c = node->params[2];
            break;
        case kMsgPrepare: {
            TileWork* w = work_as<TileWork>(node);
            const double flag = node->componentFlag;
            w->m = flag + 1.0;
            for (int i = 0; i < 3; ++i) {
                const double p = node->params[i];
                w->L[i] = percent ? (p > 0.0 ? 2.0 / p : 1.0) : p;
                w->h[i] = w->L[i] / 2.0;
                w->o[i] = w->m != 1.0 ? w->L[i] * flag / 2.0 : 0.0;
            }
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Rays from the view origin (ox, oy, oz) through the screen point, with
// direction (x − ox, y − oy, 4π), starting at height oz − 16. The depth
// output is 4π·t + H − 16, H the world's view height. A ray parameter that
// is not finite (a zero denominator) is no hit.

// " 3D plane "
void f33_PersPlane(gfunc* node, short lane) {
    const PlaneWork w = *work_as<PlaneWork>(node);
    const View v = view_of(node);
    const double a = w.c1 * w.c3, b = w.c1 * w.s3;
    const double K = -((v.oz - 16.0) * b + (a * v.oy + (w.s1 * v.ox - 2.0 * node->params[1])));
    f33_ray_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double dx = x - v.ox, dy = y - v.oy;
        const double t = (0.25 * z + K) / (dx * w.s1 + dy * a + b * kFourPi);
        if (!(t > 0.0) || !std::isfinite(t)) return false;
        o[0] = dx * t + v.ox;
        o[1] = dy * t + v.oy;
        o[2] = kFourPi * t + v.H - 16.0;
        return true;
    });
}

void f33_PersPlane_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PlaneWork* w = work_as<PlaneWork>(node);
    w->c1 = std::cos(node->params[0]);
    w->s1 = std::sin(node->params[0]);
    w->c3 = std::cos(node->params[2]);
    w->s3 = std::sin(node->params[2]);
}

// " 3D sphere B": the sphere of radius π around the offsets' centre.
void f33_PersSphere(gfunc* node, short lane) {
    const View v = view_of(node);
    const double cx = v.ox - node->params[0], cy = v.oy - node->params[1], cz = v.oz - 16.0 + node->params[2];
    const double Q = ((cz * cz + cx * cx + cy * cy) - 9.869604401089358) * 4.0;
    f33_ray_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double dx = x - v.ox, dy = y - v.oy;
        const double n = std::sqrt(dx * dx + dy * dy + 157.91367041742973);
        const double b = 2.0 * (dx * cx + dy * cy + cz * kFourPi) / n;
        const double D = b * b - Q - 4.0 * z;
        if (!(D > 0.0)) return false;
        const double s = std::sqrt(D);
        const double r = nearer_root(s - b, -b - s);
        if (!(r > 0.0) || !std::isfinite(r)) return false;
        const double k = r / (2.0 * n);
        o[0] = dx * k + v.ox;
        o[1] = dy * k + v.oy;
        o[2] = kFourPi * k + v.H - 16.0;
        return true;
    });
}

// " 3D tube": the vertical tube of radius p3 around (ox − p1, oy − p2).
void f33_PersTube(gfunc* node, short lane) {
    const View v = view_of(node);
    const double cx = v.ox - node->params[0], cy = v.oy - node->params[1], p3 = node->params[2];
    const double G = cx * cx + cy * cy - p3 * p3;
    f33_ray_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double dx = x - v.ox, dy = y - v.oy;
        const double a = dx * dx + dy * dy;
        const double b = 2.0 * (dx * cx + dy * cy);
        const double D = b * b - 4.0 * a * G - 4.0 * z;
        if (!(D >= 0.0)) return false;
        const double s = std::sqrt(D);
        const double r = nearer_root((s - b) / (2.0 * a), (-b - s) / (2.0 * a));
        if (!(r > 0.0) || !std::isfinite(r)) return false;
        o[0] = dx * r + v.ox;
        o[1] = dy * r + v.oy;
        o[2] = kFourPi * r + v.H - 16.0;
        return true;
    });
}

namespace {

// The parametric plane's hit, with the plane's own coordinates (x', y').
template <bool Face>
void param_plane(gfunc* node, short lane) {
    const ParamPlaneWork w = *work_as<ParamPlaneWork>(node);
    const View v = view_of(node);
    const double vz = v.oz - 16.0 + node->params[2];
    const double base = v.ox * w.s1 + w.c1 * (v.oy * w.s2 + vz * w.c2);
    const double x0 = w.c1 * v.ox - w.s1 * w.s2 * v.oy - w.s1 * w.c2 * vz;
    const double y0 = v.oy * w.c2 - vz * w.s2;
    f33_ray_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double dx = x - v.ox, dy = y - v.oy;
        const double t = -(base + z) / (dx * w.s1 + w.c1 * (dy * w.s2 + w.c2 * kFourPi));
        if (!(t > 0.0) || !std::isfinite(t)) return false;
        o[0] = (dx * w.c1 - w.s1 * w.s2 * dy - w.s1 * w.c2 * kFourPi) * t + x0;
        o[1] = (dy * w.c2 - w.s2 * kFourPi) * t + y0;
        o[2] = kFourPi * t + v.H - 16.0;
        if constexpr (Face) return std::fabs(o[0]) < kPi && std::fabs(o[1]) < kPi;
        return true;
    });
}

}  // namespace

// " 3D parametric plane"
void f33_paramplane(gfunc* node, short lane) { param_plane<false>(node, lane); }

// " 3D parametric face": the plane's square |x'|, |y'| < π only.
void f33_paramface(gfunc* node, short lane) { param_plane<true>(node, lane); }

void f33_paramplane_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ParamPlaneWork* w = work_as<ParamPlaneWork>(node);
    w->c1 = std::cos(node->params[0]);
    w->s1 = std::sin(node->params[0]);
    w->c2 = std::cos(node->params[1]);
    w->s2 = std::sin(node->params[1]);
}
