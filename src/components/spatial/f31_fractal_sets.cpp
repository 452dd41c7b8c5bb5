// The f31 escape-time fractal sets (Mandelbrot, Julia, a web-like rational
// map, a magnet model) with input 3 shifting the constant, and the 3D line
// patterns: a grid of plates, layered random cube edges, fractal lines.
#include <algorithm>
#include <cmath>

#include "components/shared/frequency_option.h"
#include "components/spatial/f31_components.h"
#include "components/spatial/spatial_block.h"
#include "engine/core/handler_messages.h"
#include "noise/complex_steps.h"
#include "noise/fbm_block.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/numeric.h"
#include "platform/angle.h"
#include "platform/math_constants.h"

namespace {


const KVtables* tables_of(gfunc* node) { return &component_world(node)->tables; }

// The lane's octave count as a loop bound of a component: 2..200.
int lane_octaves(const gfunc* node, short lane) {
    return std::clamp<int>(component_world(node)->lanes[lane].fractal.octaves, 2, 200);
}

struct MandelWork {
    double s, t, c;  // scale S, z distortion T, contrast C
};
struct JuliaWork {
    double cr, ci, d, m;  // the constant, its z shift D, the interior mix M
};
struct RLinesWork {
    double ca, sa, sb, cb;  // rotation between layers
};
struct FractalLinesWork {
    double f, h;  // frequency, shift
};

// The shading of the last orbit point inside a set.
double interior_value(const KVtables* t, double re, double im, double m) {
    const double a = SinToAngle(re, im);
    const double b = a <= kPi ? 2.0 * a : 2.0 * (kTwoPi - a);
    const double s = 2.0 * (TableSin(t, 2.0 * (re * re + im * im)) + 1.0);
    return b + (s - b) * m;
}

// One untested step, then up to n steps tested against the bound; the
// escape count over 32, or the interior value. A non-number counts as
// escaped, so an orbit that overflows never reaches a pixel.
template <typename Step>
double escape_or_interior(const KVtables* t, double re, double im, int n, double bound, double m, Step step) {
    step(re, im);
    for (int i = 0; i < n; ++i) {
        step(re, im);
        if (!(re * re + im * im <= bound)) return i / 32.0;
    }
    return interior_value(t, re, im, m);
}

// Folds a coordinate of " 3D Grid" into 0..2π with period 4π.
double grid_fold(double c) {
    double m;
    if (c > 0.0) {
        m = c - kFourPi * std::trunc(c / kFourPi);
    } else {
        const double a = std::fabs(c);
        m = kFourPi - (a - kFourPi * std::trunc(a / kFourPi));
    }
    return m > kTwoPi ? kFourPi - m : m;
}

// Marks the cube cells around (x, y, z), some subdivided once, into acc. A
// point whose cell lies beyond the 32-bit lattice is taken on a face.
void cubelines3D(const KVtables* t, double x, double y, double z, double* acc, short level) {
    const int32_t i = lattice_floor(x), j = lattice_floor(y), k = lattice_floor(z);
    if (t->perm[(static_cast<uint32_t>(i) + 517u) & kPermMask] > 512 && level <= 1)
        cubelines3D(t, 2.0 * x, 2.0 * y, 2.0 * z, acc, static_cast<short>(level + 1));
    double m = std::max({std::fabs(x - 0.5 - i), std::fabs(y - 0.5 - j), std::fabs(z - 0.5 - k)});
    m = std::min(m, 0.5);
    if (level >= 2) m = 0.5 - (0.5 - m) / level;
    if (m > *acc) *acc = m;
}

}  // namespace

// " Mandelbrot set": the escape count of z² + c from c, 0 inside.
void f31_mandel(gfunc* node, short lane) {
    const MandelWork w = *work_as<MandelWork>(node);
    const int n = 2 * lane_octaves(node, lane);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double cr = (x - 0.5) * w.s + w.t * z, ci = y * w.s - w.t * z;
        double re = cr, im = ci;
        for (int i = 0; i < n; ++i) {
            const double r2 = re * re - im * im + cr;
            im = 2.0 * re * im + ci;
            re = r2;
            if (!(re * re + im * im <= 4.0)) return i * w.c + 0.5;
        }
        return 0.0;
    });
}

void f31_mandel_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MandelWork* w = work_as<MandelWork>(node);
    w->s = (node->params[0] + 3.0) / 8.0;
    w->t = node->params[1] / 10.0;
    w->c = node->params[2] / 64.0;
}

// " Julia sets": z² + c from (x/4, y/4), c shifted along the real axis by z.
void f31_JuliaSets(gfunc* node, short lane) {
    const JuliaWork w = *work_as<JuliaWork>(node);
    const int n = 2 * lane_octaves(node, lane);
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double cr = w.cr + w.d * z, ci = w.ci;
        return escape_or_interior(t, x / 4.0, y / 4.0, n, 4.0, w.m, [=](double& re, double& im) {
            const double r2 = re * re - im * im + cr;
            im = 2.0 * re * im + ci;
            re = r2;
        });
    });
}

void f31_JuliaSets_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    JuliaWork* w = work_as<JuliaWork>(node);
    double cr = node->params[0] / (kPi / 2), ci = node->params[1] / (kPi / 2);
    const double r = std::sqrt(cr * cr + ci * ci);
    if (r > 0.0 && r < 0.5) {
        cr *= 0.5 / r;
        ci *= 0.5 / r;
    }
    if (r > 1.125) {
        cr *= 1.25 / r;
        ci *= 1.25 / r;
    }
    w->cr = cr;
    w->ci = ci;
    w->d = node->params[2] / 32.0;
    w->m = (node->params[2] + 2.0) / 4.0;
}

// " Fractal Map": the web-like map c·z·(z + 1/z²) from (x/2, y/2).
void f31_fractalA(gfunc* node, short lane) {
    const JuliaWork w = *work_as<JuliaWork>(node);
    const int n = lane_octaves(node, lane);
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double cr = w.cr + w.d * z, ci = w.ci;
        return escape_or_interior(t, x / 2.0, y / 2.0, n, 200.0, w.m,
                                  [=](double& re, double& im) { CStrangeWeb(&re, &im, cr, ci); });
    });
}

void f31_fractalA_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    JuliaWork* w = work_as<JuliaWork>(node);
    w->cr = node->params[0] / kPi;
    w->ci = node->params[1] / kPi;
    w->d = node->params[2] / 32.0;
    w->m = (node->params[2] + 2.0) / 4.0;
}

// " Ferro magnet model": the magnet map with c = (x, y) from a seed that z shifts.
void f31_FerroMagnet(gfunc* node, short lane) {
    const double sr = node->params[0] / kPi, si = node->params[1] / kPi;
    const double d = node->params[2] / 32.0, m = (node->params[2] + 2.0) / 4.0;
    const int n = lane_octaves(node, lane);
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        return escape_or_interior(t, sr + d * z, si, n, 200.0, m,
                                  [=](double& re, double& im) { CFerroMagnetModel(&re, &im, x, y); });
    });
}

// " 3D Grid": plates along the planes where a coordinate is an odd multiple of 2π.
void f31_grid3d(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    spatial_loop(node, lane, [=](double x, double y, double z) {
        const double g = std::max({grid_fold(x * p3 + p2), grid_fold(y * p3), grid_fold(z * p3)});
        return g - kPi > 0.0 ? (g - kPi) * p1 / kPi : 0.0;
    });
}

// " 3D Random lines": layers of turned cube lattices, flat inside the cells
// and falling to 0 on their edges.
void f31_rlines(gfunc* node, short lane) {
    const RLinesWork w = *work_as<RLinesWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], scale = node->params[2] / 4.0;
    const int passes = std::clamp(lane_octaves(node, lane) / 4, 1, 20);
    const KVtables* t = tables_of(node);
    spatial_loop(node, lane, [=](double x, double y, double z) {
        double X = x * scale, Y = y * scale, Z = z * scale, acc = 0.0;
        for (int p = 0; p <= passes; ++p) {
            const double xs = X + p2 + 77.333333, ys = Y + 123.333333, zs = Z + 519.333333;
            const double a = xs * w.cb - zs * w.sb;
            Z = xs * w.sb + zs * w.cb;
            X = a * w.ca - ys * w.sa;
            Y = ys * w.ca + a * w.sa;
            cubelines3D(t, X, Y, Z, &acc, 1);
        }
        const double s = 4.0 * (1.0 - 2.0 * acc);
        const double v = s < 1.0 ? 1.0 - (1.0 - s) * (1.0 - s) : 1.0;
        return 2.0 * p1 * v;
    });
}

void f31_rlines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const sfuncSystem* world = component_world(node);
    const int octaves = std::clamp<int>(world ? world->lanes[0].fractal.octaves : 16, 2, 200);
    const int n = std::clamp(octaves / 4 + 2, 1, 20);
    const double alpha = (kPi / 2) / n;
    RLinesWork* w = work_as<RLinesWork>(node);
    w->ca = std::cos(alpha);
    w->sa = std::sin(alpha);
    w->sb = std::sin(kPi / 2 - alpha);
    w->cb = std::cos(kPi / 2 - alpha);
}

// " 3D Fractal lines": a band of gradient-noise fBm, p1 beyond |r| ≥ 200.
void f31_rndlines(gfunc* node, short lane) {
    const FractalLinesWork w = *work_as<FractalLinesWork>(node);
    const double p1 = node->params[0];
    sfuncSystem* world = component_world(node);
    LaneRecord& record = world->lanes[lane];
    LaneSlot& slot = node->lanes[lane];
    alignas(64) double r[kBlock];
    fractal3D_block_perlin(&record.fractal, slot.inputs[0], slot.inputs[1], slot.inputs[2], w.f, record.pixelScale,
                           2.4, w.h, 0.4, r);
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        if (spatial_sample_empty(slot.inputs[0][k], slot.inputs[1][k], slot.inputs[2][k])) {
            slot.outputs[0][k] = gINFINITY;
            continue;
        }
        const double a = r[k] < 0.0 ? r[k] / -200.0 : r[k] / 200.0;
        const double v = a < 1.0 ? a * a * (3.0 - 2.0 * a) : 1.0;
        slot.outputs[0][k] = p1 * v;
    }
}

void f31_rndlines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) {
        keep_frequency_mode(node);
    } else if (message == kMsgPrepare) {
        FractalLinesWork* w = work_as<FractalLinesWork>(node);
        w->f = option_frequency(node->params[2], node->optionMode, 1.0);
        w->h = 10.0 * node->params[1];
    }
}
