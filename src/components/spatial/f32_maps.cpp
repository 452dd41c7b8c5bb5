// The f32 plane maps driven by z: rotations, waves, cell and bubble maps,
// the strange web and the wipe.
#include <algorithm>
#include <cmath>

#include "components/shared/version_conversion.h"
#include "components/spatial/f32_block.h"
#include "components/spatial/f32_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/complex_steps.h"
#include "noise/crystal_circle_maps.h"
#include "noise/facet_spaces.h"
#include "noise/kv_tables.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kLn2 = 0.6931471805599453;

const KVtables* tables_of(gfunc* node) { return &component_world(node)->tables; }

struct RotateScaleWork {
    double w2;  // p2·ln 2
};
struct TwirlWork {
    double w1;  // 2π·p1
};
struct SinWarpWork {
    double w1, w2, tau;  // p1/4, p2/4, 2π·(animation time)
};
struct RandomWavesWork {
    double w1, w3, w4;  // 2π·p1, w1·p3, 0.951·w1
};
struct FacetWork {
    double w1, w3;  // 2π·p1/w3, max(p3/4, 1.25e−6)
};
struct BubblesWork {
    double w1, w3;  // 4π·p1, (p3 + 2)/4
};
struct WebWork {
    double w1, w2, w3;  // p1/π, p2/π, p3/4
};
struct WipeWork {
    double w1, w2, w3, divisor;  // (p1 − 2)·0.75, |p2|, 0.25 or 3, p3 kept off 0
};

}  // namespace

// " z Rotate": by the angle p1·z, then offset by (p2, p3). Over a block z
// the library cosine and sine, per sample the table sine.
void f32_zrotate(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    if (f32_block_z(node)) {
        const double t = finite_angle(p1 * f32_first_z(node, lane));
        const double c = std::cos(t), s = std::sin(t);
        f32_loop(node, lane, [=](double x, double y, double, double* o) {
            o[0] = c * x - s * y + p2;
            o[1] = c * y + s * x + p3;
        });
        return;
    }
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double t = finite_angle(p1 * z);
        const double c = TableSin(tb, t + kHalfPi), s = TableSin(tb, t);
        o[0] = c * x - s * y + p2;
        o[1] = c * y + s * x + p3;
    });
}

// Trees of version 10 or older had no y offset.
void f32_zrotate_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgConvert || !tree_version_at_most(node, 10)) return;
    node->params[2] = 0.0;
    for (auto& key : node->keyParams) key[2] = 0.0;
}

// " z Rotate & Scale": rotated by p1·z and scaled by 2^(p2·z); only x'
// receives p3. Library functions in both forms.
void f32_zrotate_scale(gfunc* node, short lane) {
    const double p1 = node->params[0], p3 = node->params[2];
    const double w2 = work_as<RotateScaleWork>(node)->w2;
    const auto map = [=](double x, double y, double c, double s, double g, double* o) {
        o[0] = g * (c * x - s * y) + p3;
        o[1] = g * (c * y + s * x);
    };
    if (f32_block_z(node)) {
        const double z0 = f32_first_z(node, lane);
        const double t = finite_angle(p1 * z0);
        const double c = std::cos(t), s = std::sin(t), g = std::exp(z0 * w2);
        f32_loop(node, lane, [=](double x, double y, double, double* o) { map(x, y, c, s, g, o); });
        return;
    }
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double t = finite_angle(p1 * z);
        map(x, y, std::cos(t), std::sin(t), std::exp(z * w2), o);
    });
}

void f32_zrotate_scale_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<RotateScaleWork>(node)->w2 = node->params[1] * kLn2;
}

// " z Twirl": the angle w1·z/r about (−p2, −p3). At the centre the angle is
// 0 and the point passes.
void f32_ztwirl(gfunc* node, short lane) {
    const double p2 = node->params[1], p3 = node->params[2];
    const double w1 = work_as<TwirlWork>(node)->w1;
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double u = x + p2, v = y + p3;
        const double r = std::sqrt(u * u + v * v);
        const double t = r > 0.0 ? finite_angle(w1 * z / r) : 0.0;
        const double c = TableSin(tb, t + kHalfPi), s = TableSin(tb, t);
        o[0] = u * c - v * s - p2;
        o[1] = v * c + u * s - p3;
    });
}

void f32_ztwirl_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<TwirlWork>(node)->w1 = 2.0 * kPi * node->params[0];
}

// " z Waves".
void f32_zwaves(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double f = p2 + z, h = z / 2.0;
        o[0] = x + p1 * (TableSin(tb, finite_angle(f * y) + kHalfPi) + TableSin(tb, finite_angle(h * x) + kHalfPi));
        o[1] = y + p1 * (TableSin(tb, finite_angle(f * x)) + TableSin(tb, finite_angle(h * y) + kHalfPi));
    });
}

// " z Sin distort".
void f32_sinzx(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = x * (1.0 + p3 * TableSin(tb, finite_angle(p1 * z) + kHalfPi));
        o[1] = y * (1.0 - p3 * TableSin(tb, finite_angle(p2 * z)));
    });
}

// " z Sin warp (amp) ": waves that travel with the animation time.
void f32_sinwarp(gfunc* node, short lane) {
    const double p3 = node->params[2];
    const SinWarpWork w = *work_as<SinWarpWork>(node);
    const double tau = w.tau;
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = x + w.w1 * z * std::cos(p3 * y - tau);
        o[1] = y + w.w2 * z * std::sin(p3 * x - tau);
    });
}

void f32_sinwarp_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    SinWarpWork* w = work_as<SinWarpWork>(node);
    w->w1 = node->params[0] / 4.0;
    w->w2 = node->params[1] / 4.0;
    w->tau = 2.0 * kPi * component_world(node)->anim.time;
}

// " z Ripples": rings about the origin whose height is z; z ≤ 0 passes.
void f32_ripples(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        if (!(z > 0.0)) return f32_pass(x, y, o);
        const double r = std::sqrt(x * x + y * y);
        const double phi = finite_angle(r * p1 * kPi + p3);
        o[0] = x + TableSin(tb, phi) * p2 * z;
        o[1] = y + TableSin(tb, phi + kHalfPi) * p2 * z;
    });
}

// " z Random waves": four value-noise waves along directions turned by a
// fixed small angle; z ≤ 0 passes.
void f32_rwaves(gfunc* node, short lane) {
    const double p2 = node->params[1];
    const RandomWavesWork w = *work_as<RandomWavesWork>(node);
    const double q = 0.309 * w.w1;
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        if (!(z > 0.0)) return f32_pass(x, y, o);
        constexpr double c = 0.9925, s = 0.1218;
        double u = w.w4 * x + q * y;
        double v = q * x - w.w4 * y;
        const auto turn = [&] {
            const double nv = v * c - u * s;
            u = u * c + v * s;
            v = nv;
        };
        turn();
        const double h1 = frandom1D(tb, v + 0.333 * w.w3);
        turn();
        const double h2 = frandom1D(tb, v + 555.0 + 0.5 * w.w3);
        turn();
        const double h3 = frandom1D(tb, v + 957.0 + 0.66 * w.w3);
        turn();
        const double h4 = frandom1D(tb, v + 1329.0 + w.w3);
        const double d = z * p2 * ((h1 + h2 + h3 + h4) / 1024.0 - 2.0);
        o[0] = x + d;
        o[1] = y + d;
    });
}

void f32_rwaves_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RandomWavesWork* w = work_as<RandomWavesWork>(node);
    w->w1 = 2.0 * kPi * node->params[0];
    w->w3 = w->w1 * node->params[2];
    w->w4 = w->w1 * 0.951;
}

// " z Facet space": the scaled offset of the point from its facet point.
void f32_zfacetspace(gfunc* node, short lane) {
    const double p2 = node->params[1];
    const FacetWork w = *work_as<FacetWork>(node);
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double m = (0.25 * z + 1.0) * w.w3;
        double ox = 0.0, oy = 0.0;
        Jitter_FacetSpace(tb, x * m, y * m, &ox, &oy, p2);
        o[0] = w.w1 * ox;
        o[1] = w.w1 * oy;
    });
}

void f32_zfacetspace_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    FacetWork* w = work_as<FacetWork>(node);
    const double f = node->params[2] / 4.0;
    w->w3 = f > 1.25e-6 ? f : 1.25e-6;
    w->w1 = 2.0 * kPi * node->params[0] / w->w3;
}

// " Multi bubbles": two layers of jittered circles scaled by z.
void f32_multibubbles(gfunc* node, short lane) {
    const double p2 = node->params[1];
    const BubblesWork w = *work_as<BubblesWork>(node);
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double m = w.w3 * z + 0.5;
        double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
        jitteredCircleMap(tb, x * m, y * m, &a1, &b1, p2);
        jitteredCircleMap(tb, x * m, y * m, &a2, &b2, p2 + 87.5);
        const double g = (w.w3 * z + 1.0) / 4.0;
        o[0] = x + w.w1 * (a1 + a2) + g * x;
        o[1] = y + w.w1 * (b1 + b2) + g * y;
    });
}

void f32_multibubbles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    BubblesWork* w = work_as<BubblesWork>(node);
    w->w1 = 4.0 * kPi * node->params[0];
    w->w3 = (node->params[2] + 2.0) / 4.0;
}

// " Multi inverse": circle inversions whose strength grows with z.
void f32_multiinvert(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* tb = tables_of(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        double ox = 0.0, oy = 0.0;
        jitteredCircleInverts(tb, x + p3, y, &ox, &oy, 3.0, p2, p1 * (1.0 + z));
        o[0] = ox - p3;
        o[1] = oy;
    });
}

// " Strange web": two complex steps with a constant moved by z.
void f32_strangeweb(gfunc* node, short lane) {
    const WebWork w = *work_as<WebWork>(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        double re = x / 2.0, im = y / 2.0;
        const double cr = w.w1 + w.w3 * z;
        CStrangeWeb(&re, &im, cr, w.w2);
        CStrangeWeb(&re, &im, cr, w.w2);
        o[0] = re;
        o[1] = im;
    });
}

void f32_strangeweb_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WebWork* w = work_as<WebWork>(node);
    w->w1 = node->params[0] / kPi;
    w->w2 = node->params[1] / kPi;
    w->w3 = node->params[2] / 4.0;
}

// " z wipe": below the threshold the plane is empty; in a band above it the
// point is scaled from k at the threshold to 1 at the band's far edge.
void f32_zwipe(gfunc* node, short lane) {
    const WipeWork w = *work_as<WipeWork>(node);
    const double k = (w.w3 - 1.0) * w.w2 + 1.0;
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double t = w.w1 + z;
        if (t < 0.0) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        const double xs = x / w.divisor, ys = y / w.divisor;
        if (t >= w.w2) {
            o[0] = xs;
            o[1] = ys;
            return;
        }
        const double u = t / w.w2, m = (1.0 - k) * u + k;
        o[0] = xs * m + (xs - xs * m) * u;
        o[1] = ys * m + (ys - ys * m) * u;
    });
}

void f32_zwipe_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WipeWork* w = work_as<WipeWork>(node);
    const double p2 = node->params[1];
    w->w1 = (node->params[0] - 2.0) * 0.75;
    w->w2 = std::fabs(p2);
    w->w3 = p2 > 0.0 ? 0.25 : 3.0;
    w->divisor = floored_divisor(node->params[2]);
}
