// The f21 arithmetic components (affine map, sums, products, differences,
// minimum and maximum blends) and the f21 compiled-tree holder.
#include <algorithm>
#include <cmath>

#include "components/shared/option_scaling.h"
#include "components/shared/compiled_tree_holder.h"
#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "engine/core/handler_messages.h"

namespace {

// Evaluates two-input arithmetic over one lane's block of samples. Functions with a prepare hook
// read derived constants that the hook left in the node's work area, so kMsgPrepare has to be
// handled before evaluation and again after a parameter it uses changes; the others read their
// parameters at the start of the block. Each work struct is a layout shared by one hook and its
// evaluation function, so the two must change together. The holder at the end runs a compiled
// inner tree instead of a formula and hands its input through when there is none.
struct AffineWork {
    double a, b;
};
struct AddWork {
    double k, g;  // falloff and gain
};
struct MinMaxWork {
    double h0;  // half the smoothing
};

}  // namespace

// " Ax+By+C": A·x fused into A·x + B·y, then + C.
void f21_affine(gfunc* node, short lane) {
    const AffineWork w = *work_as<AffineWork>(node);
    const double c = node->params[2];
    planar_loop(node, lane, [=](double x, double y) { return std::fma(w.a, x, w.b * y) + c; });
}

// Both slider directions and the prepare step use the node's own option mode, so the three have to
// stay in agreement. A null a or b is skipped and its parameter left alone.
void f21_affine_hook(gfunc* node, short message, double* a, double* b, double*) {
    switch (message) {
        case kMsgSetFromSliders:
            // The generic answer used mode 0's range; the mode's own replaces it.
            if (a) node->params[0] = option_from_slider(*a, node->optionMode);
            if (b) node->params[1] = option_from_slider(*b, node->optionMode);
            break;
        case kMsgReadSliders:
            if (a) *a = option_to_slider(node->params[0], node->optionMode);
            if (b) *b = option_to_slider(node->params[1], node->optionMode);
            break;
        case kMsgPrepare: {
            // A mode above 2 falls back to 0 before either scaling uses it.
            if (node->optionMode > 2) node->optionMode = 0;
            AffineWork* w = work_as<AffineWork>(node);
            w->a = option_scaled_value(node->params[0], node->optionMode);
            w->b = option_scaled_value(node->params[1], node->optionMode);
            break;
        }
        default:
            break;
    }
}

// " Distance*(x + y)".
void f21_add(gfunc* node, short lane) {
    const AddWork w = *work_as<AddWork>(node);
    planar_loop(node, lane, [=](double x, double y) { return std::exp(-(x * x + y * y) * w.k) * w.g * (x + y); });
}

void f21_add_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    AddWork* w = work_as<AddWork>(node);
    // This is (p1 + 2.0625) / 16, so a p1 of -0.0625 gives 0.125. At -2.0625 the falloff vanishes,
    // and below that the exponential grows with distance.
    w->k = (node->params[0] + 2.0625) * 0.0625;
    w->g = node->params[1] + 3.0;
}

// " Multiply (x+A)*(y+B)".
void f21_mul(gfunc* node, short lane) {
    const double a = node->params[0], b = node->params[1];
    planar_loop(node, lane, [=](double x, double y) { return (a + x) * (b + y); });
}

// " Difference".
void f21_difference(gfunc* node, short lane) {
    const double a = node->params[0];
    planar_loop(node, lane, [=](double x, double y) { return a * std::fabs(x - y); });
}

// " Min <-> Max": a present input survives an empty one.
void f21_MinMax(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    // The hook already halved p3, so the blend width h is a quarter of it.
    const double h = work_as<MinMaxWork>(node)->h0 * 0.5;
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k];
        const bool ex = is_empty_sample(x), ey = is_empty_sample(y);
        double out;
        if (ex && ey) {
            out = gINFINITY;
        } else if (ex) {
            out = p1 * y;
        } else if (ey) {
            out = p1 * x;
        } else {
            double lo, hi;
            // Without a width the plain minimum and maximum serve, which also keeps a zero h out
            // of the division.
            if (h <= 0.0) {
                lo = std::min(x, y);
                hi = std::max(x, y);
            } else {
                // w replaces |x - y|: below d = 0.5 it is (d² + 0.25)·h, meeting the straight line
                // there with equal value and slope. With p3 = 4, h is 1, and x = y = 1 gives w =
                // 0.25, lo = 0.875, hi = 1.125.
                double d = std::fabs(x - y) / h;
                if (d < 0.5) d = d * d + 0.25;
                const double w = d * h;
                lo = (x + y - w) * 0.5;
                hi = (x + y + w) * 0.5;
            }
            // A p2 of 0 gives the minimum, 1 the maximum and 0.5 the mean of x and y; it is not
            // clamped, so other values extrapolate.
            out = p1 * (lo + (hi - lo) * p2);
        }
        slot.outputs[0][k] = out;
    }
}

void f21_MinMax_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p3 = node->params[2];
    work_as<MinMaxWork>(node)->h0 = p3 > 0.0 ? p3 * 0.5 : 0.0;
}

// " Min+Max": the smaller magnitude, negative when the signs differ.
void f21_MinMaxAdd(gfunc* node, short lane) {
    planar_loop(node, lane, [](double x, double y) {
        const double lo = x < y ? x : y, hi = x < y ? y : x;
        // For -3 and 2 the result is -2; for -3 and -2 it is +2.
        const double m = std::fabs(hi) < std::fabs(lo) ? std::fabs(hi) : std::fabs(lo);
        return (hi >= 0.0 && lo < 0.0) ? -m : m;
    });
}

// " Interpolate": x + (y − x)·p1, fused.
void f21_crossfade(gfunc* node, short lane) {
    const double t = node->params[0];
    planar_loop(node, lane, [=](double x, double y) { return std::fma(y - x, t, x); });
}

// " Distance squared": x·x + y·y, fused.
void f21_distance2(gfunc* node, short lane) {
    planar_loop(node, lane, [](double x, double y) { return std::fma(x, x, y * y); });
}

// " Max(x,x*A+y) ": a maximum, smooth when p3 > 0.
void f21_addmax(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    const double s = node->params[2] > 0.0 ? node->params[2] : 0.0;
    planar_loop(node, lane, [=](double x, double y) {
        const double t = x * p1 + p2 + y;
        if (s == 0.0) return x > t ? x : t;
        // The blend spans x from t - s/4 to t + s/4 and joins both sides without a step. With s =
        // 4 and x = t = 1, u is 2, d is 0.25 and the result 1.25.
        const double u = t + 0.25 * s;
        if (x > u) return x;
        const double d = (u - x) / s;
        return d < 0.5 ? x + s * d * d : t;
    });
}

// The holder: p1 × the inner tree's first output; without an inner tree,
// input 1 passes (a NaN or an infinity becomes the empty sample).
void f21_recurtree(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    // The run has to come before the inner output is read. When it reports false, p1 is not
    // applied to the input.
    if (!planar_holder_run(node, lane)) {
        for (int k = 0; k < n; ++k) {
            const double x = slot.inputs[0][k];
            slot.outputs[0][k] = is_non_finite_sample(x) ? gINFINITY : x;
        }
        return;
    }
    const double p1 = node->params[0];
    const double* v = planar_holder_output(node, lane, 0);
    // Empty samples are written as the marker again, not multiplied by p1.
    for (int k = 0; k < n; ++k) slot.outputs[0][k] = is_empty_sample(v[k]) ? gINFINITY : p1 * v[k];
}

void f21_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) planar_holder_compile(node);
}
