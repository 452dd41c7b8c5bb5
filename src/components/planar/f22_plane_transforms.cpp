// The f22 plane transforms (linear maps, sine warps, twirls, ripples, polar
// and ring spaces, the split of the plane, the disk gate) and the f22
// compiled-tree holder. Output 1 is x', output 2 is y'.
#include <algorithm>
#include <cmath>

#include "components/planar/f22_block.h"
#include "components/planar/f22_components.h"
#include "components/planar/planar_names.h"
#include "components/shared/compiled_tree_holder.h"
#include "components/shared/option_scaling.h"
#include "engine/core/handler_messages.h"
#include "noise/jittered_cells.h"
#include "noise/kv_tables.h"
#include "platform/angle.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

struct SkewWork {
    double a, b, c;  // the symmetric matrix [[a, c], [c, b]]
};
struct ScaleWork {
    double f;
};
struct OrbitersWork {
    double A, B, C, S;
};
struct MultiTwirlsWork {
    double a, b, c, t;  // 1/p1, 0.333·p1, 1/(0.333·p1), twirl strength
};
struct GateWork {
    double limit;  // p1²
};

// Input 2 holds one value for the whole block.
bool uniform_y(const gfunc* node) { return node->inputModes[1] == kInputUniform; }

// Message 6 of the components with an option list: a non-zero mode becomes 1.
void keep_mode_zero_or_one(gfunc* node, short message) {
    if (message == kMsgDefaults) node->optionMode = node->optionMode != 0 ? 1 : 0;
}

}  // namespace

// " Skew": stretched by k = p2 + 3 along p1 and by 1/k across, scaled by p3.
void f22_skew(gfunc* node, short lane) {
    const SkewWork w = *work_as<SkewWork>(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = w.a * x + w.c * y;
        o[1] = w.c * x + w.b * y;
    });
}

void f22_skew_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double theta = node->params[0], s = node->params[2];
    const double k = floored_divisor(node->params[1] + 3.0);
    const double c = std::cos(theta), sn = std::sin(theta);
    SkewWork* w = work_as<SkewWork>(node);
    w->a = s * (k * c * c + sn * sn / k);
    w->b = s * (k * sn * sn + c * c / k);
    w->c = s * c * sn * (k - 1.0 / k);
}

// " Sin x, sin y"; a uniform y takes its sine once, from the library.
void f22_Sine(gfunc* node, short lane) {
    const double amp = node->params[0], freq = node->params[1];
    const KVtables* t = planar_tables(node);
    if (uniform_y(node)) {
        const double y2 = amp * std::sin(freq * node->lanes[lane].inputs[1][0]);
        f22_loop(node, lane, PlanarTest::kX, [=](double x, double, double* o) {
            o[0] = amp * TableSin(t, freq * x);
            o[1] = y2;
        });
        return;
    }
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = amp * TableSin(t, freq * x);
        o[1] = amp * TableSin(t, freq * y);
    });
}

// " Scale & Offset ": x' = f·x + p2, y' = f·y + p3.
void f22_scaleOffset(gfunc* node, short lane) {
    const double f = work_as<ScaleWork>(node)->f, ox = node->params[1], oy = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = f * x + ox;
        o[1] = f * y + oy;
    });
}

void f22_scaleOffset_hook(gfunc* node, short message, double* a, double*, double*) {
    switch (message) {
        case kMsgSetFromSliders:
            if (a) node->params[0] = option_from_slider(*a, node->optionMode);
            break;
        case kMsgReadSliders:
            if (a) *a = option_to_slider(node->params[0], node->optionMode);
            break;
        case kMsgDefaults:
            keep_mode_zero_or_one(node, message);
            break;
        case kMsgPrepare: {
            work_as<ScaleWork>(node)->f = option_scaled_value(node->params[0], node->optionMode);
            // Output 2 depends on input 2 alone: over a uniform y a son may
            // read it as one value per block.
            const gfunc* father = node->fathers[1];
            const int16_t flag = father ? father->inputModes[1] : node->inputModes[1];
            node->outputKind = flag == kInputUniform ? 4 : 8;
            break;
        }
        default:
            break;
    }
}

void f22_angle_option_hook(gfunc* node, short message, double* a, double*, double*) {
    const double range = node->optionMode == 1 ? 180.0 : 2.0 * kPi;
    switch (message) {
        case kMsgSetFromSliders:
            if (a) node->params[0] = -range + *a * (2.0 * range);
            break;
        case kMsgReadSliders:
            if (a) *a = (node->params[0] + range) / (2.0 * range);
            break;
        case kMsgDefaults:
            keep_mode_zero_or_one(node, message);
            break;
        case kMsgPrepare: {
            F22AngleWork* w = work_as<F22AngleWork>(node);
            w->theta = node->optionMode == 1 ? node->params[0] * kDegree : node->params[0];
            w->cos = std::cos(w->theta);
            w->sin = std::sin(w->theta);
            break;
        }
        default:
            break;
    }
}

// " Rotate A": turned by the angle around the centre (p2, p3).
void f22_rotateOffset(gfunc* node, short lane) {
    const F22AngleWork w = *work_as<F22AngleWork>(node);
    const double cx = node->params[1], cy = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = cx + w.cos * (x - cx) - w.sin * (y - cy);
        o[1] = cy + w.sin * (x - cx) + w.cos * (y - cy);
    });
}

void f22_rotateOffset_hook(gfunc* node, short message, double* a, double* b, double* c) {
    // Any mode but degrees is radians, and is stored as mode 0.
    if (message == kMsgPrepare && node->optionMode != 1) node->optionMode = 0;
    f22_angle_option_hook(node, message, a, b, c);
}

// " x+Asin y, y+Asin x".
void f22_xplusASine(gfunc* node, short lane) {
    const double amp = node->params[0], freq = node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = x + amp * TableSin(t, freq * y);
        o[1] = y + amp * TableSin(t, freq * x);
    });
}

// " Waves": "Amplitude x " moves y and "Amplitude y " moves x, never back.
void f22_waves(gfunc* node, short lane) {
    const double w = kPi * node->params[0], ax = node->params[1], ay = node->params[2];
    const KVtables* t = planar_tables(node);
    if (uniform_y(node)) {
        const double dx = std::fabs(ay * TableSin(t, w * node->lanes[lane].inputs[1][0]));
        f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
            o[0] = x + dx;
            o[1] = y + std::fabs(ax * TableSin(t, w * x));
        });
        return;
    }
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = x + std::fabs(ay * TableSin(t, w * y));
        o[1] = y + std::fabs(ax * TableSin(t, w * x));
    });
}

// " Twirl": turned by π·p2·e^(−r²) within r² = p1·(x² + y²) ≤ 9.5.
void f22_twirl(gfunc* node, short lane) {
    const double scale = node->params[0], turn = kPi * node->params[1];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double r2 = scale * (x * x + y * y);
        if (r2 > 9.5) {
            o[0] = x;
            o[1] = y;
            return;
        }
        const double phi = turn * std::exp(-r2);
        const double c = TableSin(t, phi + kHalfPi), s = TableSin(t, phi);
        o[0] = x * c - y * s;
        o[1] = x * s + y * c;
    });
}

// " Sin warp": the library cosine moves x (once per block over a uniform y).
void f22_sinwarp(gfunc* node, short lane) {
    const double amp = node->params[0], freq = node->params[1];
    const KVtables* t = planar_tables(node);
    if (uniform_y(node)) {
        const double dx = amp * std::cos(freq * node->lanes[lane].inputs[1][0]);
        f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
            o[0] = x + dx;
            o[1] = y + amp * TableSin(t, freq * x);
        });
        return;
    }
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = x + amp * std::cos(freq * y);
        o[1] = y + amp * TableSin(t, freq * x);
    });
}

// " Radialstar": twelve lobes push the ring of radius p1 out and in.
void f22_radialstar(gfunc* node, short lane) {
    const double ring = node->params[0], narrow = node->params[1], amp = node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double r = std::sqrt(x * x + y * y);
        double g = r <= 1e-6 ? 0.0 : amp * TableSin(t, 12.0 * SinToAngle(x, y)) / r;
        g = g * std::exp(-narrow * ((r - ring) * (r - ring)));
        o[0] = x + g * x;
        o[1] = y + g * y;
    });
}

// " Orbiters": the point and two folded, offset copies, each weighted by a
// Gaussian of its distance. 0.8660254 is the program's own constant.
void f22_orbiters(gfunc* node, short lane) {
    const OrbitersWork w = *work_as<OrbitersWork>(node);
    const double kappa = 0.15 * (node->params[2] + 2.125);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double e0 = std::exp(-kappa * (x * x + y * y));
        const double x1 = 1.5 * std::fabs(w.C * x - w.S * y) - w.A;
        const double y1 = 1.5 * std::fabs(w.C * y + w.S * x) - w.B;
        const double e1 = std::exp(-kappa * (x1 * x1 + y1 * y1));
        const double x2 = 1.5 * std::fabs(w.C * x1 - w.S * y1) - w.A / 2;
        const double y2 = 1.5 * std::fabs(w.C * y1 + w.S * x1) - w.B / 2;
        const double e2 = std::exp(-kappa * (x2 * x2 + y2 * y2));
        o[0] = 2.0 * (x * e0 + (0.8660254 * x1 - 0.5 * y1) * e1 + (0.8660254 * x2 - 0.5 * y2) * e2);
        o[1] = 2.0 * (y * e0 + (0.8660254 * y1 + 0.5 * x1) * e1 + (0.8660254 * y2 + 0.5 * x2) * e2);
    });
}

void f22_orbiters_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    OrbitersWork* w = work_as<OrbitersWork>(node);
    w->A = 2.0 * kPi * (node->params[0] + 2.5);
    w->B = 2.0 * kPi * (node->params[1] + 2.5);
    w->C = std::cos(kPi * node->params[0]);
    w->S = std::sin(kPi * node->params[0]);
}

// " Multi twirls": two octaves of the jittered twirl field, the second at
// 0.333 times the frequency and shifted by 777.5 to meet other cells.
void f22_multitwirls(gfunc* node, short lane) {
    const MultiTwirlsWork w = *work_as<MultiTwirlsWork>(node);
    const double freq = node->params[0], phase = node->params[1], shift = phase + 777.5;
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        double u = freq * x + phase, v = freq * y;
        Jitter_Twirl(t, u, v, &u, &v, w.t);
        u = (u - phase) * w.b * w.a + shift;
        v = v * w.b * w.a;
        Jitter_Twirl(t, u, v, &u, &v, w.t);
        o[0] = w.c * (u - shift);
        o[1] = w.c * v;
    });
}

void f22_multitwirls_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0], d = floored_divisor(p1);
    MultiTwirlsWork* w = work_as<MultiTwirlsWork>(node);
    w->a = 1.0 / d;
    w->b = 0.333 * p1;
    w->c = 1.0 / (0.333 * d);
    w->t = 4.0 * node->params[2];
}

// " Ripples": circular waves of the distance from the origin.
void f22_ripples(gfunc* node, short lane) {
    const double freq = kPi * node->params[0], amp = node->params[1], phase = node->params[2];
    const KVtables* t = planar_tables(node);
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double d = freq * std::sqrt(x * x + y * y) + phase;
        o[0] = x + amp * TableSin(t, d);
        o[1] = y + amp * TableSin(t, d + kHalfPi);
    });
}

// " Ring Space": the square of (the square of the point plus (p1, p2)),
// pulled in by 1 + w·|·|².
void f22_ringspace(gfunc* node, short lane) {
    const double ox = node->params[0], oy = node->params[1], w = node->params[2] * 0.00390625;
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double a = x * x - y * y + ox, b = 2.0 * x * y + oy;
        const double u = a * a - b * b, v = 2.0 * a * b;
        const double n = 1.0 + w * (u * u + v * v);
        o[0] = u / n;
        o[1] = v / n;
    });
}

// " Polar Space": angle and distance.
void f22_polarspace(gfunc* node, short lane) {
    const double sa = node->params[0], sd = node->params[1], phase = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        o[0] = sa * (SinToAngle(x, y) - phase);
        o[1] = sd * std::sqrt(x * x + y * y);
    });
}

// " Scale Ax, By": each output tests its own input.
void f22_scale(gfunc* node, short lane) {
    const double ax = node->params[0], by = node->params[1];
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k];
        slot.outputs[0][k] = is_empty_sample(x) ? gINFINITY : ax * x;
        slot.outputs[1][k] = is_empty_sample(y) ? gINFINITY : by * y;
    }
}

// " Split & Move": the half-planes either side of the line through the
// origin in the direction (sin p1, cos p1) move apart by p2 and slide by p3;
// the gap between them is empty.
void f22_splitmove(gfunc* node, short lane) {
    const double c = std::cos(node->params[0]), s = std::sin(node->params[0]);
    const double dx = node->params[1], dy = node->params[2];
    f22_loop(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        double u = c * x - s * y, v = s * x + c * y;
        bool gap = false;
        if (u < 0.0) {
            u = u + dx;
            v = v - dy;
            gap = u > 0.0;
        } else if (u > 0.0) {
            u = u - dx;
            v = v + dy;
            gap = u < 0.0;
        }
        if (gap) {
            o[0] = gINFINITY;
            o[1] = v;
            return;
        }
        o[0] = c * u + s * v;
        o[1] = c * v - s * u;
    });
}

// " infinity disk gate": passes the points within distance p1 and empties
// the rest; the lane's block-empty flag tells whether none passed.
void f22_infgate(gfunc* node, short lane) {
    const double limit = work_as<GateWork>(node)->limit;
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    bool passed = false;
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k];
        const bool in = !is_empty_sample(x) && !is_non_finite_sample(y) && !(x * x + y * y > limit);
        slot.outputs[0][k] = in ? x : gINFINITY;
        slot.outputs[1][k] = in ? y : gINFINITY;
        passed = passed || in;
    }
    block_empty_flag(node, lane) = passed ? 0 : 1;
}

void f22_infgate_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<GateWork>(node)->limit = node->params[0] * node->params[0];
}

// ---------------------------------------------------------------------------
// The compiled-tree holder: each pass moves the outputs towards the inner
// tree's result by p1. With feedback (option mode 0) the inner tree reads the
// holder's own outputs, so each pass iterates on the previous one's result.

namespace {

// Up to 129 passes.
constexpr int kF22MaxPass = 128;

}  // namespace

void f22_recurtree(gfunc* node, short lane) {
    if (!holder_ready(node, lane)) {
        LaneSlot& slot = node->lanes[lane];
        const int n = planar_block_length(node);
        for (int k = 0; k < n; ++k) {
            slot.outputs[0][k] = is_empty_sample(slot.inputs[0][k]) ? gINFINITY : slot.inputs[0][k];
            slot.outputs[1][k] = is_empty_sample(slot.inputs[1][k]) ? gINFINITY : slot.inputs[1][k];
        }
        return;
    }
    holder_blend_passes(node, lane, kF22MaxPass, node->params[0], 2);
}

void f22_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    keep_mode_zero_or_one(node, message);
    if (message != kMsgCompile) return;
    // Message 7 only raises the pass count to 0; its top is kept at use.
    double& p2 = node->params[1];
    if (!(p2 >= 0.0)) p2 = 0.0;
    holder_wire(node, node->optionMode == 0);
}
