// The f32 projections of a 3D point onto a plane: the two perspectives
// (which also leave their scale factor in output 3), the parallel and the
// spherical projections and the icosahedral disk tiling of directions.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "components/shared/version_conversion.h"
#include "components/spatial/f32_block.h"
#include "components/spatial/f32_components.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {


struct PerspectiveWork {
    double w1, w2, w3;  // −8·(p1 + 2), 14·(p1 + 2) + 14, the mirror 3.5
};
struct ParallelWork {
    double w1, w2, w3, w4;  // cos p1, sin p1, sin p2, cos p2
};
struct SphereWork {
    double w1, w2;  // 2·p1·p2, p1·p2
};
struct DiskTileWork {
    double w[12];
};

// Three outputs: x', y' and the scale factor k, all empty on an empty sample.
template <typename F>
void perspective_loop(gfunc* node, short lane, F&& scale) {
    spatial_loop_n<3>(node, lane, [&](double x, double y, double z, double* o) {
        const double k = scale(z);
        o[0] = finite_or_empty(k * x);
        o[1] = finite_or_empty(k * y);
        o[2] = finite_or_empty(k);
    });
}

// The direction of (x, y, z) as a unit vector; (0, 0, 0) for the zero
// vector. A vector whose squared length overflows or underflows is first
// brought to a largest component of 1, so huge and tiny points keep their
// direction.
void unit_direction(double x, double y, double z, double* a, double* b, double* c) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (!(len > 0.0 && len <= DBL_MAX)) {
        const double m = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
        if (!(m > 0.0 && m <= DBL_MAX)) return;
        x /= m;
        y /= m;
        z /= m;
        len = std::sqrt(x * x + y * y + z * z);
    }
    *a = x / len;
    *b = y / len;
    *c = z / len;
}

// An arc term that is not defined (0/0 at the origin) is 0.
double defined_or_zero(double v) { return v == v ? v : 0.0; }

}  // namespace

// " Perspective Sym": depths below the mirror are reflected above it.
void f32_perspective(gfunc* node, short lane) {
    const PerspectiveWork w = *work_as<PerspectiveWork>(node);
    perspective_loop(node, lane, [=](double z) {
        double d = w.w1 * z + w.w2;
        if (d < w.w3) d = 2.0 * w.w3 - d;
        return 14.0 / d;
    });
}

void f32_perspective_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PerspectiveWork* w = work_as<PerspectiveWork>(node);
    const double a = node->params[0] + 2.0;
    w->w1 = -8.0 * a;
    w->w2 = 14.0 * a + 14.0;
    w->w3 = 3.5;
}

// " Perspective Clipped": the factor is capped at 200 near the eye.
void f32_truepers(gfunc* node, short lane) {
    const double p1 = node->params[0];
    perspective_loop(node, lane, [=](double z) {
        const double d = 1.0 + p1 * (z - 1.0);
        return d < 0.01 ? 200.0 : 2.0 / d;
    });
}

// " Parallel projection".
void f32_planeProj(gfunc* node, short lane) {
    const ParallelWork w = *work_as<ParallelWork>(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = w.w4 * x - w.w3 * z;
        o[1] = w.w1 * y + w.w2 * (w.w3 * x - w.w4 * z);
    });
}

void f32_planeProj_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ParallelWork* w = work_as<ParallelWork>(node);
    w->w1 = std::cos(node->params[0]);
    w->w2 = std::sin(node->params[0]);
    w->w3 = std::sin(node->params[1]);
    w->w4 = std::cos(node->params[1]);
}

// " Spherical projection": four variants by the evaluation flag; any other
// flag empties the outputs. At the origin the angle terms are 0.
void f32_sphereProj(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const SphereWork w = *work_as<SphereWork>(node);
    const auto latitude = [](double x, double y, double z) {
        const double r = std::sqrt(x * x + y * y + z * z);
        return defined_or_zero(std::asin(std::clamp(y / r, -1.0, 1.0)));
    };
    switch (node->componentFlag) {
        case 0:
            f32_loop(node, lane, [=](double x, double y, double z, double* o) {
                double t = 0.0;
                if (x > 0.0) t = defined_or_zero(std::atan(z / x)) + kHalfPi;
                else if (x < 0.0) t = kHalfPi - (defined_or_zero(std::atan(-z / x)) + kPi);
                o[0] = t * p1;
                o[1] = latitude(x, y, z) * w.w1;
            });
            return;
        case 1:
            f32_loop(node, lane, [=](double x, double y, double z, double* o) {
                o[0] = (defined_or_zero(std::atan(z / std::fabs(x))) + 3.0 * kHalfPi) * p1;
                o[1] = latitude(x, y, z) * w.w1;
            });
            return;
        case 2:
            f32_loop(node, lane, [=](double x, double y, double z, double* o) {
                const double e = x + 2.5e-5;
                const double a = defined_or_zero(std::atan(z / e));
                o[0] = (e >= 0.0 ? a + kHalfPi + kPi : a - kHalfPi + kPi) * p1;
                o[1] = y * w.w2;
            });
            return;
        case 3:
            f32_loop(node, lane, [=](double x, double y, double z, double* o) {
                double e = std::fabs(x);
                if (e < 0.015625) e = ((32.0 * e) * (32.0 * e) + 0.25) * 0.03125;
                o[0] = (defined_or_zero(std::atan(z / e)) + 3.0 * kHalfPi) * p1;
                o[1] = y * w.w2;
            });
            return;
        default:
            f32_loop(node, lane, [](double, double, double, double* o) { o[0] = o[1] = gINFINITY; });
            return;
    }
}

// Trees of version 15 or older had no y scale: it is 1.
void f32_sphereProj_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        SphereWork* w = work_as<SphereWork>(node);
        w->w1 = 2.0 * node->params[0] * node->params[1];
        w->w2 = node->params[0] * node->params[1];
    } else if (message == kMsgConvert && tree_version_at_most(node, 15)) {
        node->params[1] = 1.0;
        for (auto& key : node->keyParams) key[1] = 1.0;
    }
}

// " Spherical disk Tile": the direction of the point on twelve disks placed
// like the vertices of an icosahedron, each unrolled to a plane disk.
void f32_disksphereTile(gfunc* node, short lane) {
    const DiskTileWork wk = *work_as<DiskTileWork>(node);
    const double* w = wk.w;
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double R = w[10], S = w[11];
        const double x1 = w[6] * x - w[7] * z, z1 = w[6] * z + w[7] * x;
        const double y2 = w[8] * y - w[9] * z1, z2 = w[8] * z1 + w[9] * y;
        double a = 0.0, b = 0.0, c = 0.0;
        unit_direction(x1, y2, z2, &a, &b, &c);
        o[0] = o[1] = 0.0;
        if (a * a + c * c < R) {
            o[0] = a * S;
            o[1] = c * S;
            return;
        }
        const auto turn = [&](double cs, double sn) {
            const double nc = cs * c + sn * a;
            a = cs * a - sn * c;
            c = nc;
        };
        for (int i = 0; i < 5; ++i) {
            turn(w[0], w[1]);
            if (w[2] * c - w[3] * b < 0.0) {
                const double t = w[3] * c + w[2] * b;
                if (a * a + t * t < R) {
                    o[0] = a * S;
                    o[1] = t * S;
                    return;
                }
            }
        }
        turn(w[4], w[5]);
        for (int i = 0; i < 5; ++i) {
            turn(w[0], w[1]);
            if (w[2] * c + w[3] * b < 0.0) {
                const double t = w[2] * b - w[3] * c;
                if (a * a + t * t < R) {
                    o[0] = a * S;
                    o[1] = t * S;
                    return;
                }
            }
        }
    });
}

void f32_disksphereTile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    constexpr double A = 1.2566370614359172, B = 0.4635326674422417, C = 0.6283185307179586;
    double* w = work_as<DiskTileWork>(node)->w;
    w[0] = std::cos(A);
    w[1] = std::sin(A);
    w[2] = std::cos(B);
    w[3] = std::sin(B);
    w[4] = std::cos(C);
    w[5] = std::sin(C);
    w[6] = std::cos(node->params[1]);
    w[7] = std::sin(node->params[1]);
    w[8] = std::cos(node->params[2]);
    w[9] = std::sin(node->params[2]);
    const double R = node->params[0] * 0.27646015351590175;
    w[10] = R;
    // No direction lies in a disk of radius 0: the factor is then unused.
    w[11] = R > 0.0 ? kPi / std::sqrt(R) : 0.0;
}
