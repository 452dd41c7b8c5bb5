// The f32 arithmetic components, the family's default scale-and-offset map
// and the f32 compiled-tree holder.
#include <algorithm>
#include <cmath>

#include "components/shared/compiled_tree_holder.h"
#include "components/spatial/f32_block.h"
#include "components/spatial/f32_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"

namespace {

struct ComplexInversionWork {
    double w1, w2;
};
struct WeightedMultiplyWork {
    double w1;
};

// s = p3 to the power z: 1/((1/p3)^z) below 1, p3^z from 1 on.
double z_scale(double p3, double z) { return p3 < 1.0 ? 1.0 / std::pow(1.0 / p3, z) : std::pow(p3, z); }

}  // namespace

// " z Scale & Offset": x' = s·x + p1·z, y' = s·y + p2·z with s = p3^z.
void f32_zscaleoffset(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    if (f32_block_z(node)) {
        const double s = z_scale(p3, f32_first_z(node, lane));
        f32_loop(node, lane, [=](double x, double y, double z, double* o) {
            o[0] = s * x + p1 * z;
            o[1] = s * y + p2 * z;
        });
        return;
    }
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double s = p3 == 1.0 ? 1.0 : z_scale(p3, z);
        o[0] = s * x + p1 * z;
        o[1] = s * y + p2 * z;
    });
}

// p3 is kept in 0.0625..4: a value below (or NaN) returns to 1, not to the
// lower end.
void f32_zscaleoffset_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile && message != kMsgPrepare) return;
    double& p3 = node->params[2];
    if (!(p3 >= 0.0625)) p3 = 1.0;
    else if (p3 >= 4.0) p3 = 4.0;
}

// " z Weighted Multiply".
void f32_zmul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    const double w1 = work_as<WeightedMultiplyWork>(node)->w1;
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = x * (1.0 + (p1 + z) * w1);
        o[1] = y * (1.0 + (p2 + z) * w1);
    });
}

void f32_zmul_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<WeightedMultiplyWork>(node)->w1 = node->params[2] * 0.25;
}

// " z Multiply x*z, y*z".
void f32_zmultiply(gfunc* node, short lane) {
    f32_loop(node, lane, [](double x, double y, double z, double* o) {
        o[0] = x * z;
        o[1] = y * z;
    });
}

// " z Divide x/z, y/z": z = 0 is the empty sample.
void f32_zdiv(gfunc* node, short lane) {
    f32_loop(node, lane, [](double x, double y, double z, double* o) {
        if (z == 0.0) {
            o[0] = o[1] = gINFINITY;
            return;
        }
        o[0] = x / z;
        o[1] = y / z;
    });
}

// " Max(x y z), Min(x y z)".
void f32_minmax(gfunc* node, short lane) {
    f32_loop(node, lane, [](double x, double y, double z, double* o) {
        o[0] = std::max(std::max(x, y), z);
        o[1] = std::min(std::min(x, y), z);
    });
}

// " Min(x z), Min(y z)": an empty x gives z in both outputs (a y or z that
// is not finite still empties the sample).
void f32_minimum(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k], z = slot.inputs[2][k];
        if (is_non_finite_sample(y) || is_non_finite_sample(z)) {
            slot.outputs[0][k] = slot.outputs[1][k] = gINFINITY;
        } else if (is_empty_sample(x)) {
            slot.outputs[0][k] = slot.outputs[1][k] = z;
        } else {
            slot.outputs[0][k] = std::min(x, z);
            slot.outputs[1][k] = std::min(y, z);
        }
    }
}

// " Max(x z), Max(y z)".
void f32_max(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = std::max(x + p1, z + p3);
        o[1] = std::max(y + p2, z + p3);
    });
}

// " Complex inversion": (x, −y)/d, 0 where d = 0.
void f32_complexinversion(gfunc* node, short lane) {
    const ComplexInversionWork w = *work_as<ComplexInversionWork>(node);
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double d = (w.w2 * z * z + x * x + y * y) * w.w1;
        const double i = d == 0.0 ? 0.0 : 1.0 / d;
        o[0] = x * i;
        o[1] = -y * i;
    });
}

void f32_complexinvert_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ComplexInversionWork* w = work_as<ComplexInversionWork>(node);
    w->w1 = (node->params[0] + 2.001) / 4.0;
    w->w2 = (node->params[1] + 2.125) / 2.0;
}

// " z Displace".
void f32_xzdisplace(gfunc* node, short lane) {
    const double a = node->params[2] * node->params[0], b = node->params[2] * node->params[1];
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = x + a * (2.0 * z - 1.0);
        o[1] = y + b * (2.0 * z - 1.0);
    });
}

// " Revolution Space xz ": the distance from the y axis, less the radius.
void f32_RevolutionSpace(gfunc* node, short lane) {
    const double r = node->params[0];
    f32_loop(node, lane, [=](double x, double y, double z, double* o) {
        o[0] = std::sqrt(x * x + z * z) - r;
        o[1] = y;
    });
}

// " Gated Distance": no empty test on x; an empty x lies beyond any
// threshold and gives (0, p3·z). A y or z that is not finite empties.
void f32_distgate(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k], z = slot.inputs[2][k];
        double o0 = gINFINITY, o1 = gINFINITY;
        if (!is_non_finite_sample(y) && !is_non_finite_sample(z)) {
            const double d = is_empty_sample(x) ? gINFINITY : std::sqrt(x * x + y * y);
            if (d < p1) {
                o0 = p2 * d;
                o1 = 0.0;
            } else {
                o0 = 0.0;
                o1 = p3 * z;
            }
        }
        slot.outputs[0][k] = finite_or_empty(o0);
        slot.outputs[1][k] = finite_or_empty(o1);
    }
}

// ---------------------------------------------------------------------------
// The compiled-tree holder: the inner tree reads the holder's own outputs as
// its x and y, so each pass moves the point from the previous pass's result
// towards the new one by Blend.

namespace {

// Up to 33 passes, the inner tree reading the holder's outputs.
constexpr HolderPasses kF32HolderPasses{32, true};

// Blend at use: 0..32, NaN → 0.
double holder_weight(const gfunc* node) {
    const double w = node->params[0];
    return w > 0.0 ? std::min(w, double(kF32HolderPasses.maxPass)) : 0.0;
}

}  // namespace

void f32_recurtree(gfunc* node, short lane) {
    if (!holder_ready(node, lane)) {
        spatial_copy<2>(node, lane);
        return;
    }
    holder_blend_passes(node, lane, kF32HolderPasses.maxPass, holder_weight(node), 3);
}

// Message 7 clamps Blend and Recursion into 0..32 (NaN → 0) and wires the
// inner tree to read the holder's outputs.
void f32_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile) return;
    double& p1 = node->params[0];
    p1 = std::clamp(p1 == p1 ? p1 : 0.0, 0.0, double(kF32HolderPasses.maxPass));
    holder_compile(node, kF32HolderPasses);
}
