// Derivative components of one output: they re-run the nodes that feed them
// with a slightly moved input and output finite differences as slopes, bump
// shading and lighting.
#include <algorithm>
#include <cmath>

#include "components/shared/empty_sample.h"
#include "components/one_input/dependency_rerun.h"
#include "components/one_input/f11_components.h"
#include "engine/core/family_groups.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {

// Computes slopes, bump shading and lighting by finite differences: each component copies its
// input block, has the listed feeding nodes run again at moved positions, and combines the moved
// samples with the copy. The hooks prepare what the block functions read: the compile message
// builds the dependency list, and the prepare message turns parameters into factors. A node
// without a father outputs its copied input unchanged.
constexpr double kBumpScale = 500000.0;  // 1/(2·step)
constexpr double kFlatness = 7.5e-6;

// Kept in the node's work area. The hooks write it and the block functions only read it; k holds
// factors derived from parameters, so it goes stale if a parameter changes without a new prepare
// message.
struct DerivativeWork {
    DependencyList deps;
    double k[2];
};
DerivativeWork& derivative_work(gfunc* node) { return *work_as<DerivativeWork>(node); }

bool is_one_input_family(int16_t type) { return type == kF11 || type == kF12 || type == kF13 || type == kF14; }

void write_output(gfunc* node, short lane, const double v[kBlock]) {
    std::copy_n(v, kBlock, node->lanes[lane].outputs[0]);
}

void dependency_hook(gfunc* node, short message) {
    if (message == kMsgCompile) build_dependency_list(node, &derivative_work(node).deps);
}

}  // namespace

// " Derivative": the slope along L1's first input, scaled, offset, cut at 0.
void f11_Bump(gfunc* node, short lane) {
    double f0[kBlock], d[1][kBlock];
    copy_input(node, lane, f0);
    const DependencyList& deps = derivative_work(node).deps;
    // With nothing to run again there is no difference to take, so the input itself goes out,
    // without scale, offset or cut.
    if (!node->fathers[0] || deps.list.count <= 0) {
        write_output(node, lane, f0);
        return;
    }
    rerun_differences(node, lane, deps, 1, f0, d);
    const double D = node->params[2], offset = node->params[1];
    double* out = node->lanes[lane].outputs[0];
    for (int k = 0; k < kBlock; ++k) {
        const double fx = d[0][k];
        // The empty test comes first so that the empty marker never enters the subtraction. With
        // params[0] = 2, D is 1000000, so a rise of 0.000003 and an offset of 1 give 4.
        out[k] = is_empty_sample(fx) || is_empty_sample(f0[k]) ? gINFINITY : std::max((fx - f0[k]) * D + offset, 0.0);
    }
}

void f11_Bump_hook(gfunc* node, short message, double*, double*, double*) {
    dependency_hook(node, message);
    // Parameter slot 2 holds a derived value, overwritten on each prepare. It is computed from
    // slot 0 and not from itself, so repeated messages don't compound the scale.
    if (message == kMsgPrepare) node->params[2] = node->params[0] * kBumpScale;
}

// " 2D Derivative": one difference below a one-input node, else a surface lit
// from the light direction.
void f11_gradient(gfunc* node, short lane) {
    double f0[kBlock], d[2][kBlock];
    copy_input(node, lane, f0);
    if (!node->fathers[0]) {
        write_output(node, lane, f0);
        return;
    }
    const DerivativeWork& w = derivative_work(node);
    const double K1 = w.k[0], K2 = w.k[1], offset = node->params[2];
    double* out = node->lanes[lane].outputs[0];
    const gfunc* first = first_listed(node, w.deps);
    if (first && is_one_input_family(first->type)) {
        // One moved run is enough here: only d[0] is filled and read, and K2 plays no part.
        rerun_differences(node, lane, w.deps, 1, f0, d);
        for (int k = 0; k < kBlock; ++k) {
            const double fx = d[0][k];
            out[k] = is_empty_sample(fx) || is_empty_sample(f0[k]) ? gINFINITY
                                                                    : std::max((fx - f0[k]) * K1 + offset, 0.0);
        }
        return;
    }
    rerun_differences(node, lane, w.deps, 2, f0, d);
    for (int k = 0; k < kBlock; ++k) {
        if (is_empty_sample(f0[k]) || is_empty_sample(d[1][k])) {
            out[k] = gINFINITY;
            continue;
        }
        // The two differences have opposite signs: a is moved minus unmoved, b is unmoved minus
        // moved. Swapping either one reverses the light along that axis.
        const double a = d[0][k] - f0[k], b = f0[k] - d[1][k];
        double s = a * a + b * b;
        const double z = kFlatness - s;
        // Keeps the root below above zero: if z is not positive, s is already at least kFlatness.
        // On flat input a = b = 0, so s becomes z², the root equals z and the output is 2·offset,
        // cut at 0.
        if (z > 0.0) s = s + z * z;
        out[k] = std::max((a * K1 + b * K2 + 2.0 * z * offset) / std::sqrt(s), 0.0);
    }
}

void f11_gradient_hook(gfunc* node, short message, double*, double*, double*) {
    dependency_hook(node, message);
    if (message != kMsgPrepare) return;
    DerivativeWork& w = derivative_work(node);
    w.k[0] = node->params[0] * kPi;
    w.k[1] = node->params[1] * kPi;
}

// " 2D Slope": one minus the vertical part of the surface normal, scaled.
void f11_slope(gfunc* node, short lane) {
    double f0[kBlock], d[2][kBlock];
    copy_input(node, lane, f0);
    const DerivativeWork& w = derivative_work(node);
    if (!node->fathers[0] || w.deps.list.count <= 0) {
        write_output(node, lane, f0);
        return;
    }
    rerun_differences(node, lane, w.deps, 2, f0, d);
    const double K = w.k[0], offset = node->params[1];
    double* out = node->lanes[lane].outputs[0];
    for (int k = 0; k < kBlock; ++k) {
        const double a = d[0][k] - f0[k], b = d[1][k] - f0[k];
        // The 1e-12 holds the root at 1e-6 or more, so equal samples don't divide by zero. Steeper
        // input shrinks the quotient, and the result approaches K + offset; unlike the other two
        // components, nothing is cut at 0.
        out[k] = K * (1.0 - kDifferenceStep / std::sqrt(a * a + b * b + 1e-12)) + offset;
    }
}

void f11_slope_hook(gfunc* node, short message, double*, double*, double*) {
    dependency_hook(node, message);
    if (message == kMsgPrepare) derivative_work(node).k[0] = node->params[0] * kPi;
}
