// Arithmetic and shaping components of one output: affine maps, powers,
// reciprocals, logarithms, clips and floors, smooth absolute values,
// mirrors, contrast curves and the constant.
#include <algorithm>
#include <cmath>

#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/work_values.h"
#include "components/shared/option_scaling.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"

namespace {

// Values closer to 0 than this are not divided by or taken the logarithm of.
constexpr double kSmallest = 1.25e-6;
constexpr double kHugeSlope = 800000.0;


// Messages 4 and 5 of an option-scaled parameter 1: the generic answer used
// the mode-0 range, the mode's own range replaces it.
void option_scaled_sliders(gfunc* node, short message, double* a, bool wholeDegrees) {
    if (!a) return;
    if (message == kMsgSetFromSliders) {
        double p = option_from_slider(*a, node->optionMode);
        if (wholeDegrees && node->optionMode == 2) p = std::trunc(p);
        node->params[0] = p;
    } else if (message == kMsgReadSliders) {
        *a = option_to_slider(node->params[0], node->optionMode);
    }
}

bool prepares(short message) { return message == kMsgPrepare; }
bool prepares_or_compiles(short message) { return message == kMsgPrepare || message == kMsgCompile; }

double smoothstep(double u) { return u * u * (3.0 - 2.0 * u); }

}  // namespace

// " Ax+B": K·x + Offset. A packed link is transformed channel by channel and
// passed on packed, so sons that unpack it read the transformed colour.
void f11_affine(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double b = node->params[1];
    const int16_t mode = node->inputModes[0];
    if (mode == kInputPacked3 || mode == kInputPacked4) {
        LaneSlot& slot = node->lanes[lane];
        const double* in = slot.inputs[0];
        const bool four = mode == kInputPacked4;
        for (int s = 0; s < kBlock; ++s) {
            bool empty = false;
            for (int c = 0; c < (four ? 4 : 3); ++c) empty = empty || is_non_finite_sample(in[c * kBlock + s]);
            for (int c = 0; c < 3; ++c) slot.outputs[c][s] = empty ? gINFINITY : k * in[c * kBlock + s] + b;
            // The fourth channel passes unchanged, so a son never reads stale data there.
            if (four) slot.outputs[3][s] = empty ? gINFINITY : in[3 * kBlock + s];
        }
        return;
    }
    uniform_or_block(node, lane, UniformEmptyTest::kUntested, [=](double x) { return k * x + b; });
}

void f11_affine_hook(gfunc* node, short message, double* a, double*, double*) {
    option_scaled_sliders(node, message, a, false);
    if (prepares(message)) work_values(node).k[0] = option_scaled_value(node->params[0], node->optionMode);
}

// " x power A": the power keeps the sign of x.
void f11_power(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double power = node->params[0];
    block_loop(node, lane, [=](double x) {
        if (x == 0.0) return 0.0;
        if (x > 0.0) return std::exp(std::log(x) * power) * k;
        return -std::exp(std::log(-x) * power) * k;
    });
}

void f11_power_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares_or_compiles(message)) return;
    double scale = node->params[1];
    if (scale <= -1.0) scale = 1.0;
    work_values(node).k[0] = 1.0 / std::pow(scale, node->params[0]);
}

// " A - x"
void f11_inverse(gfunc* node, short lane) {
    const double level = node->params[0];
    block_loop(node, lane, [=](double x) { return level - x; });
}

// " Abs x"
void f11_abs(gfunc* node, short lane) {
    block_loop(node, lane, [](double x) { return std::fabs(x); });
}

// " Clip": (x + Offset)·Contrast held between 0 and Cutoff.
void f11_clip(gfunc* node, short lane) {
    const double contrast = node->params[0], offset = node->params[1], cutoff = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double v = (x + offset) * contrast;
        // Two plain selects rather than nested ones, so the block's loop vectorises.
        const double low = v < 0.0 ? 0.0 : v;
        return v > cutoff ? cutoff : low;
    });
}

// " A/x", with ±800000·A in place of division by values near 0.
void f11_div(gfunc* node, short lane) {
    const double amp = node->params[0];
    block_loop(node, lane, [=](double x) {
        if (std::fabs(x) < kSmallest) return x >= 0.0 ? kHugeSlope * amp : -kHugeSlope * amp;
        return amp / x;
    });
}

// " A(1-exp(-x))"
void f11_inversegauss(gfunc* node, short lane) {
    const double amp = node->params[0];
    block_loop(node, lane, [=](double x) { return (1.0 - std::exp(-(x * x))) * amp; });
}

// " C Log (Cx+B)": a blend by Amount from x to the logarithm.
void f11_log(gfunc* node, short lane) {
    const double k = work_values(node).k[0], l0 = work_values(node).k[1];
    const double b = node->params[1], c = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double y = c * x + b;
        const double l = y > kSmallest ? std::log(y) : l0;
        return c * (x + (l - x) * k);
    });
}

void f11_log_hook(gfunc* node, short message, double*, double*, double*) {
    if (prepares(message)) {
        const double amount = node->params[0];
        work_values(node).k[0] = amount > 1.0 ? 1.0 : (amount >= 0.0 ? amount : 0.0);
        work_values(node).k[1] = std::log(kSmallest);
    } else if (message == kMsgConvert && tree_version_at_most(node, kLastVersionBeforePiFrequencies)) {
        node->params[0] /= 16.0;
        node->params[1] = node->params[2] = 1.0;
        for (auto& key : node->keyParams) key[1] = key[2] = 1.0;
    }
}

// " A/(xx+A-1)"
void f11_div2(gfunc* node, short lane) {
    const double amp = node->params[0];
    block_loop(node, lane, [=](double x) { return amp / (x * x + amp - 1.0); });
}

// " Cubic Clip": a smoothstep from 0 to Amplitude.
void f11_cubicClip(gfunc* node, short lane) {
    const double k = work_values(node).k[0], offset = work_values(node).k[1];
    const double amp = node->params[0];
    block_loop(node, lane, [=](double x) {
        const double u = x * k + offset;
        const double v = u > 1.0 ? 1.0 : (u < 0.0 ? 0.0 : smoothstep(u));
        return v * amp;
    });
}

void f11_cubicClip_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    work_values(node).k[0] = 1.0 / node->params[0];
    work_values(node).k[1] = node->params[1] <= -1.0 ? 0.0 : node->params[1];
}

// " Sphere": the upper half circle of the radius.
void f11_sphere(gfunc* node, short lane) {
    const double r2 = node->params[0] * node->params[0];
    block_loop(node, lane, [=](double x) { return std::sqrt(std::max(r2 - x * x, 0.0)); });
}

// " Exp : B(A power X)"
void f11_Apwrx(gfunc* node, short lane) {
    const double base = node->params[0], amp = node->params[1];
    uniform_or_block(node, lane, UniformEmptyTest::kUntested, [=](double x) { return amp * std::pow(base, x); });
}

// " x+A"
void f11_offset(gfunc* node, short lane) {
    const double offset = node->params[0];
    uniform_or_block(node, lane, UniformEmptyTest::kUntested, [=](double x) { return x + offset; });
}

// " Power slope": from 0 to 8 over one Size, with a power-shaped foot and
// shoulder. Powers are exp(log(·)·Power), so a base of 0 gives 0.
void f11_powerStep(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double phase = node->params[1], power = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double u = x * k + phase + 1.0;
        double y;
        if (u > 1.0) {
            const double w = std::max(2.0 - u, 0.0);
            y = 2.0 - std::exp(std::log(w) * power);
        } else {
            y = std::exp(std::log(std::max(u, 0.0)) * power);
        }
        return 4.0 * y;
    });
}

void f11_powerStep_hook(gfunc* node, short message, double*, double*, double*) {
    if (prepares(message)) work_values(node).k[0] = 1.0 / node->params[0];
}

// " A - Abs(x)": a tent of height Size² round −Offset.
void f11_iabs(gfunc* node, short lane) {
    const double k = work_values(node).k[0], offset = node->params[1];
    block_loop(node, lane, [=](double x) { return std::max(k - std::fabs(x + offset), 0.0); });
}

void f11_iabs_hook(gfunc* node, short message, double*, double*, double*) {
    if (prepares(message)) work_values(node).k[0] = node->params[0] * node->params[0];
}

// " Floor"
void f11_floor(gfunc* node, short lane) {
    const double floor = node->params[0], roof = node->params[1];
    block_loop(node, lane, [=](double x) { return x < floor ? floor : (x > roof ? roof : x); });
}

// " Smooth Abs x": a parabola near 0 joining |x| at Amount/2.
void f11_sabs(gfunc* node, short lane) {
    const double k = work_values(node).k[0], k2 = work_values(node).k[1];
    const double amount = node->params[0];
    block_loop(node, lane, [=](double x) {
        const double a = std::fabs(x);
        const double ak = a * k;
        return ak < 0.5 ? amount * (ak * ak) : a - k2;
    });
}

void f11_sabs_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    work_values(node).k[0] = 1.0 / node->params[0];
    work_values(node).k[1] = node->params[0] / 4.0;
}

// " Plateau ": a flat top of half-width Size with Gaussian flanks; a
// flat-bottomed dip for negative amplitudes.
void f11_plateau(gfunc* node, short lane) {
    const double slope = node->params[0], size = node->params[1], amp = node->params[2];
    uniform_or_block(node, lane, UniformEmptyTest::kUntested, [=](double x) {
        const double d = std::max(std::fabs(x) - size, 0.0) * slope;
        const double e = std::exp(-(d * d));
        return amp >= 0.0 ? amp * e : amp * e - amp;
    });
}

// " Split & stretch": the input split at −Offset, both halves moved towards
// 0 by Amount, with quadratic joins of width 2S.
void f11_split_stretch(gfunc* node, short lane) {
    const double s = work_values(node).k[0];
    const double amount = node->params[0], offset = node->params[1];
    block_loop(node, lane, [=](double x) {
        const double y = x + offset;
        if (y < 0.0) {
            const double v = y + amount;
            const double t = (v + s) / (2.0 * s);
            if (t <= 0.0) return v;
            if (t < 1.0) return s * t * (2.0 - t) - s;
            return 0.0;
        }
        const double v = y - amount;
        const double t = (v + s) / (2.0 * s);
        if (t >= 1.0) return v;
        if (t > 0.0) return s * t * t;
        return 0.0;
    });
}

void f11_split_stretch_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    const double s = node->params[0] * node->params[2];
    work_values(node).k[0] = s >= 0.001 ? s : 0.001;
}

// " Contrast": a linear ramp round 4 − Offset, steepened by the amount up
// to a step of ±8.
void f11_contrast(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double k1 = w.k[0], k2 = w.k[1], k3 = w.k[2];
    block_loop(node, lane, [=](double x) {
        if (k1 == 0.0) {
            const double y = x + k2;
            const double step = y < 0.0 ? -8.0 : (y == 0.0 ? 0.0 : 8.0);
            return step - k2;
        }
        const double v = std::clamp((x + k2) * k3, -1.0, 1.0);
        return 8.0 * v - k2;
    });
}

void f11_contrast_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    WorkValues& w = work_values(node);
    w.k[0] = 1.0 - node->params[0];
    w.k[1] = node->params[1] - 4.0;
    w.k[2] = w.k[0] == 0.0 ? kHugeSlope : 1.0 / (8.0 * w.k[0]);
}

// " Mirror": the input folded at Offset with a rounded fold of width Smoothing.
void f11_slidemirror(gfunc* node, short lane) {
    const double k1 = work_values(node).k[0], k2 = work_values(node).k[1];
    const double scaling = node->params[0], offset = node->params[1];
    const double top = std::fabs(offset);
    block_loop(node, lane, [=](double x) {
        const double a = std::fabs(x - offset);
        const double ak = a * k1;
        const double g = (k2 > 0.0 && ak < 0.5) ? k2 * (ak * ak + 0.25) : a;
        return scaling * (top - g);
    });
}

void f11_slidemirror_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    double smoothing = node->params[2];
    double k1;
    if (smoothing > 1.0) {
        smoothing = 1.0;
        k1 = 1.0;
    } else {
        if (!(smoothing >= 0.0001)) smoothing = 0.0001;
        k1 = 1.0 / smoothing;
    }
    work_values(node).k[0] = k1;
    work_values(node).k[1] = smoothing;
    node->params[2] = smoothing;  // the clamped value is what the slider shows from now on
}

// " x squared": a blend by Amount from x to x²/Scale (0 for x ≤ 0).
void f11_squarefloor(gfunc* node, short lane) {
    const double k1 = work_values(node).k[0], k2 = work_values(node).k[1];
    const double amount = node->params[0];
    block_loop(node, lane, [=](double x) {
        const double s = x * k2;
        const double q = x <= 0.0 ? 0.0 : s * s * k1;
        // Amount 0 is x itself, also where x² overflows (0·∞ would be NaN).
        return amount == 0.0 ? x : x + amount * (q - x);
    });
}

void f11_squarefloor_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares_or_compiles(message)) return;
    work_values(node).k[0] = node->params[1];
    work_values(node).k[1] = 1.0 / node->params[1];
}

// " Smooth floor": x held between the two levels, both ends joined by
// quadratic arcs over ±Smoothness.
void f11_smoothfloor(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double lo = w.k[0], hi = w.k[1], r = w.k[2];
    const double s = node->params[2];
    if (s == 0.0) {
        block_loop(node, lane, [=](double x) { return x > hi ? hi : (x < lo ? lo : x); });
        return;
    }
    block_loop(node, lane, [=](double x) {
        double v = x;
        if (x < lo + s) {
            const double d = (x - lo) * r;
            if (d < -1.0) {
                v = lo;
            } else {
                const double h = 0.5 * d + 0.5;
                v = lo + s * (h * h);
            }
        }
        double e = hi - v;
        if (e < s) {
            if (e < -s) {
                e = 0.0;
            } else {
                const double h = 0.5 * e * r + 0.5;
                e = s * (h * h);
            }
        }
        return hi - e;
    });
}

void f11_smoothfloor_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    WorkValues& w = work_values(node);
    w.k[0] = std::min(node->params[0], node->params[1]);
    w.k[1] = std::max(node->params[0], node->params[1]);
    w.k[2] = node->params[2] > 0.0 ? 1.0 / node->params[2] : 0.0;
}

// " Set Constant": the option-scaled value in every sample; the input is
// never read, so an empty input does not empty it.
void f11_Constant(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    double* out = node->lanes[lane].outputs[0];
    for (int s = 0; s < kBlock; ++s) out[s] = k;
}

void f11_Constant_hook(gfunc* node, short message, double* a, double*, double*) {
    option_scaled_sliders(node, message, a, true);
    if (message == kMsgDefaults) node->inputModes[0] = kInputUniform;
    if (prepares(message)) work_values(node).k[0] = option_scaled_value(node->params[0], node->optionMode);
}
