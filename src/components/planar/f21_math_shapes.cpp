// " Math tools #" (29 operations on the two inputs) and " Shapes #" (31
// height shapes centred on the origin). Both take their mode from p1 once
// per block; a mode outside the list leaves every sample empty, so the
// output never holds stale data.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "components/planar/shape_cells.h"
#include "components/shared/mode_selector.h"
#include "engine/core/handler_messages.h"
#include "noise/maze_lattices.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

// Computes a selectable operation or a centred shape for each sample of a block. The mode is read
// from p1 before the loop, so the loops carry no mode switch except the small one inside the
// profiles. Math tools needs no prepared state, only the lane's loop counter in two modes. Shapes
// relies on its hook, which floors the radius in place and derives the matching scale, so
// kMsgPrepare must follow a change of radius or mode.
constexpr short kOperationNames = 2101;
constexpr short kShapeNames = 2102;
// Both counts bound the mode labels, so they have to change together with the modes the evaluation
// functions handle.
constexpr int kOperations = 29;
constexpr int kShapes = 31;
constexpr double kSmallestRadius = 0.00001;

double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

// The label of p1: the mode's name, "Mode " outside the list.
void mode_label(gfunc* node, short list, int count) {
    const int32_t m = sat_trunc_i32(node->params[0]);
    // 0xFFFF is passed for a mode outside the list, negative ones included.
    selector_label(node, list, m >= 0 && m < count ? uint16_t(m) : uint16_t(0xFFFF), count);
}

// The loop counter of the lane in the node's tree: 0 on a plain pass.
int loop_counter(const gfunc* node, short lane) { return node->tree ? node->tree->loopCounters[lane] : 0; }

// Mode 26's smooth maximum with width h > 0.
double smooth_max(double x, double y, double h) {
    // The blend covers y - h/4 to y + h/4. With h = 1 and x = y, t is 0.25 and the result is x +
    // 0.0625. A zero h would divide by zero, so the caller handles that case itself.
    const double b = y + h * 0.25;
    if (x > b) return x;
    const double t = (b - x) / h;
    return t < 0.5 ? x + h * t * t : y;
}

}  // namespace

void f21_Mathutils(gfunc* node, short lane) {
    const int32_t m = sat_trunc_i32(node->params[0]);
// The macro ends in break, so a case built from it does not fall through, and inside a nested
// block it leaves the whole switch.
#define KV_OP(expr) planar_loop_checked(node, lane, [=](double x, double y) { return (expr); }); break
    switch (m) {
        case 0: KV_OP(x - y);
        case 1: KV_OP(y - x);
        case 2: KV_OP(x * y);
        case 3: KV_OP(x / y);
        case 4: KV_OP(y / x);
        case 5: KV_OP(std::atan(y / x));
        case 6: KV_OP(std::atan(x / y));
        // This angle runs from 0 to 2π, starting at the negative y axis: (1, 0) gives π/2 and (-1,
        // 0) gives 3π/2. The added π separates the half plane that atan alone would fold onto the
        // other.
        case 7: KV_OP(std::atan(y / x) + kHalfPi + (x < 0.0 ? kPi : 0.0));
        case 8: KV_OP(std::sqrt(x * x + y * y));
        case 9: KV_OP(1.0 / std::sqrt(x * x + y * y));
        // The added 0.0625 keeps the origin finite, with a peak of 8.
        case 10: KV_OP(0.5 / (std::sqrt(x * x + y * y) + 0.0625));
        // In modes 11 to 14, x is both an operand and the blend control, over 0 to 4 or 0 to 8.
        // Here x = 2 and y = 6 give a weight of 0.5 and a result of 4.
        case 11: KV_OP(x <= 0.0 ? y : x >= 4.0 ? x : y + smoothstep(x / 4.0) * (x - y));
        case 12: KV_OP(x <= 0.0 ? x : x >= 4.0 ? y : x + smoothstep(x / 4.0) * (y - x));
        case 13: KV_OP(x <= 0.0 ? x * y : x >= 8.0 ? x : x * y + smoothstep(x / 8.0) * (x - x * y));
        case 14: KV_OP(x <= 0.0 ? x : x >= 8.0 ? x * y : x + smoothstep(x / 8.0) * (x * y - x));
        case 15: KV_OP(std::min(4.0 - std::fabs(x), 4.0 - std::fabs(y)));
        case 16: KV_OP(std::min({4.0 - std::fabs(x), 4.0 - std::fabs(y), 1.0}));
        case 17: KV_OP(x <= 0.0 ? 0.0 : x * std::max(y, 0.0));
        case 18: KV_OP(std::min(x, y));
        case 19: KV_OP(std::max(x, y));
        case 20: KV_OP(x + std::max(x, y));
        case 21: KV_OP(std::max(x, y) - x);
        case 22: KV_OP(std::max(x, y) - y);
        case 23: KV_OP(x + std::min(x, y));
        case 24: KV_OP(y + std::min(x, y));
        // When both exponentials underflow to 0 the logarithm would be minus infinity, so very
        // negative inputs use the plain maximum.
        case 25: KV_OP(x < -100.0 || y < -100.0 ? std::max(x, y) : std::log(std::exp(x) + std::exp(y)));
        case 26: {
            // h = 2/2ⁿ, n = counter + 1: 1 on a plain pass, halving with each
            // iteration (0 far down a loop). A counter below 0 is a plain pass.
            const int n = std::max(loop_counter(node, lane), 0) + 1;
            // The shift writes the exponent field of a double directly: n = 3 gives field 1021,
            // which is 2^-2 = 0.25. Above n = 1023 the field would reach 0 and lose the value, so
            // ldexp takes over for the subnormal range.
            const double h = n <= 1023 ? std::bit_cast<double>(uint64_t(1024 - n) << 52) : std::ldexp(2.0, -n);
            if (h == 0.0) {
                KV_OP(y < x ? x : y);  // the limit far down a loop: the plain maximum
            }
            // A few operations a sample: all eight computed at once, empty
            // samples dropped after.
            planar_loop_of8(node, lane, [=](const double* xs, const double* ys, double* v) {
                for (int k = 0; k < kBlock; ++k) {
                    const double r = smooth_max(xs[k], ys[k], h);
                    // r == r fails only for NaN, which is stored as the empty sample.
                    v[k] = r == r ? r : gINFINITY;
                }
            });
            break;
        }
        case 27: {
            // Divides x by y to the power counter + 1, with the first two powers written out to
            // avoid pow. A negative counter passes x through.
            const int n = loop_counter(node, lane) + 1;
            if (n < 1) {
                planar_loop_checked(node, lane, [](double x, double) { return x; });
                break;
            } else if (n == 1) {
                KV_OP(x / y);
            } else if (n == 2) {
                KV_OP(x / (y * y));
            } else {
                const double e = n;
                KV_OP(x / std::pow(y, e));
            }
        }
        // The sign is taken out before pow, because a negative base with a fractional exponent
        // gives NaN: x = -4 and y = 0.5 give -2. Negative exponents are raised to 0.
        case 28: KV_OP(x < 0.0 ? -std::pow(-x, std::max(y, 0.0)) : std::pow(x, std::max(y, 0.0)));
        default: planar_fill_empty(node, lane); break;
    }
#undef KV_OP
}

void f21_Mathutils_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgParam1) mode_label(node, kOperationNames, kOperations);
}

namespace {

struct ShapeWork {
    double w;  // shape scale
};

// Moves v to the nearest of the levels 1/N apart, with rounded treads.
double staircase(double v, double N) {
    const double s = N * v + 0.5;
    const double f = s - std::floor(s);
    double g = 1.15 * f - 0.075;
    if (f < 0.075) {
        const double r = f / 0.075;
        g = 0.5 + (g - 0.5) * (2.0 - r) * r;
    } else if (f > 0.925) {
        const double r = (f + 0.075 - 1.0) / 0.075;
        g = g + (0.5 - g) * r * r;
    }
    return v + (0.5 - g) / (1.15 * N);
}

// Profile k of the disks, squares and clusters; signed says option mode 1.
double profile(int k, double v, bool signed_) {
    // Negative values keep their sign here; profile 3 would otherwise take the root of a negative
    // number.
    if (signed_ && v < 0.0) {
        switch (k) {
            case 0:
            case 4: return -v * v;
            case 5: return staircase(v, 4.0);
            case 6: return staircase(v, 16.0);
            default: return v;
        }
    }
    switch (k) {
        case 0: return v * v;
        case 1: return v;
        case 2: return (2.0 - v) * v;
        case 3: return std::sqrt(1.0 - (1.0 - v) * (1.0 - v));
        case 4: return smoothstep(v);
        case 5: return staircase(v, 4.0);
        default: return staircase(v, 16.0);
    }
}

// Distance of the rounded square: |x| or |y|, blended near the diagonals.
double rounded_square(double x, double y) {
    // The same quarter-width blend as smooth_max, with a fixed width of 0.12 in input units; on
    // the diagonal it adds 0.0075.
    const double a = std::fabs(x), b = std::fabs(y);
    if (a > b + 0.03) return a;
    const double t = (b + 0.03 - a) / 0.12;
    return t < 0.5 ? a + 0.12 * t * t : b;
}

CellValueProc building_cell(int32_t m) {
    switch (m) {
        case 26: return TEKcube;
        case 27: return TEKbuildA;
        case 28: return TEKbuildB;
        case 29: return TEKbuildC;
        default: return TEKbuildD;
    }
}

}  // namespace

void f21_shapes(gfunc* node, short lane) {
    const int32_t m = sat_trunc_i32(node->params[0]);
    if (m < 0) return planar_fill_empty(node, lane);
    const double w = work_as<ShapeWork>(node)->w, R = node->params[1], amp = node->params[2];
    const bool unbounded = node->optionMode == 1;
    const KVtables* t = &planar_world(node)->tables;
    // Modes 0 to 20 are three families of seven sharing the same profiles: mode 9 is a square with
    // profile 2.
    const int k = m % 7;
    if (m <= 13) {
        const bool disk = m <= 6;
        return planar_loop_checked(node, lane, [=](double x, double y) {
            const double d = disk ? std::sqrt(x * x + y * y) : rounded_square(x, y);
            // For these modes w is 1/R, so v is 1 at the centre and 0 at the radius. Option mode 1
            // lets it go on below 0, which is why profile is told about the sign.
            const double v = unbounded ? 1.0 - d * w : (d < R ? 1.0 - d * w : 0.0);
            return amp * profile(k, v, unbounded);
        });
    }
    if (m <= 20) {
        return planar_loop_checked(node, lane, [=](double x, double y) {
            double v = fmazelerp21(t, 32.0 * x * w, 32.0 * y * w, 0.125, TEKCluster, 6.0);
            if (!unbounded) v = std::max(v, 0.0);
            return amp * profile(k, v, unbounded);
        });
    }
    if (m <= 24) {
        struct Tech {
            double F, a;
            CellValueProc cell;
        };
        static constexpr Tech kTech[4] = {{16, 0.25, TEKCluster}, {8, 0.5, TEKCluster}, {4, 1.0, TEKCluster}, {8, 0.4, TEKpyr}};
        // The table is indexed by m - 21, so its four rows must stay in step with the range test
        // above.
        const Tech c = kTech[m - 21];
        return planar_loop_checked(node, lane, [=](double x, double y) {
            double v = fmazelerp21(t, c.F * x * w + 1.125, c.F * y * w + 1.125, c.a, c.cell, 5.0);
            if (!unbounded) v = std::max(v, 0.0);
            return amp * v;
        });
    }
    if (m == 25) {
        return planar_loop_checked(node, lane, [=](double x, double y) {
            const double a = std::fabs(x), b = std::fabs(y);
            const double M = std::max(a, b), L = std::min(a, b);
            // A four-pointed star: u reaches 0 at distance R along an axis but already at |x| =
            // |y| = R/4 on a diagonal.
            const double u = 1.0 - (M + 3.0 * L) * w;
            if (unbounded) return amp * u;
            // The bounded form squares u for a sharper peak and has to reject negative u first,
            // since squaring would make it rise again outside.
            return (M >= R || u < 0.0) ? 0.0 : amp * u * u;
        });
    }
    const CellValueProc cell = building_cell(m);
    planar_loop_checked(node, lane, [=](double x, double y) {
        return amp * fmazelerp21(t, x * w - 0.4375, y * w - 0.4375, 0.0, cell, 8.0);
    });
}

void f21_shapes_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: mode_label(node, kShapeNames, kShapes); break;
        // Any nonzero option mode is reduced to 1, the value f21_shapes compares against.
        case kMsgDefaults: node->optionMode = node->optionMode ? 1 : 0; break;
        case kMsgPrepare: {
            double& p2 = node->params[1];
            // The floor is written back to the parameter, so the R used for the cut-off and the w
            // derived here agree, and the division stays finite.
            if (!(p2 >= kSmallestRadius)) p2 = kSmallestRadius;  // NaN too
            // Building modes, 26 and up, use 12/(1.125·p2): a p2 of 4 gives about 2.67 instead of
            // 0.25.
            work_as<ShapeWork>(node)->w = sat_trunc_i32(node->params[0]) < 26 ? 1.0 / p2 : 12.0 / (1.125 * p2);
            break;
        }
        default: break;
    }
}
