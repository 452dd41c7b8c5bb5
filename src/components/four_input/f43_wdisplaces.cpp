// " w Space Distorts #": a point (x, y, z) moved by an amount w controls,
// in one of nine ways (shift, bends, radial pulls, twist, turns). One mode
// number, saturated from p1, picks both the distortion and its label; a
// number outside the nine passes the point through.
#include <algorithm>
#include <cmath>

#include "components/four_input/f43_components.h"
#include "components/four_input/four_input_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/numeric.h"
#include "platform/string_list.h"
#include "platform/math_constants.h"

namespace {

constexpr short kModeNames = 4301;  // entries 2..10 name modes 0..8
// Entry 11 comes right after the nine mode names and labels any number outside 0..8. Adding a mode
// means moving this number together with kModes and the string list.
constexpr short kNoDistortionItem = 11;
constexpr int kModes = 9;

// The hook fills this in the node's work area and the evaluation reads it back as the same type.
// Both values derive from A, so a changed A needs a new preparation before modes 5, 7 and 8 follow
// it.
struct DistortWork {
    double k5;  // A/4
    double k7;  // A·π/16
};

// Evaluation and label both go through this, so they agree on the mode: 3.9 gives 3, and 40000
// saturates to 32767, which lands in the default case.
inline int16_t mode_of(double p1) { return sat_trunc_i16(p1); }

// The point turned in the y, z plane by the angle t.
inline void turn_yz(double x, double y, double z, double t, double* o) {
    const double c = std::cos(t), s = std::sin(t);
    o[0] = x;
    // A positive t carries +z towards +y: a quarter turn takes (0, 0, 1) to (0, 1, 0).
    o[1] = y * c + z * s;
    o[2] = z * c - y * s;
}

}  // namespace

// Returns v with both ends rounded, for a v that is not negative. Below 1/64 a parabola starts at
// 1/128 with slope 0, so a caller passing fabs(z) gets no crease at z = 0; it meets v at 1/64 with
// equal value and slope.
double f43_wdisplaces_smooth(double v) {
    if (v < 1.0 / 64) {
        const double q = 32.0 * v;
        return (q * q + 0.25) / 32.0;
    }
    if (v < 0.9375) return v;
    // The upper end bends to a flat 1 at v = 1.0625, where u is -0.5 and v - u²/4 is exactly 1. At
    // v = 1, u is -0.25 and the result is 0.984375.
    const double u = 4.0 * (0.9375 - v);
    return u > -0.5 ? v - u * u / 4.0 : 1.0;
}

void f43_wdisplaces(gfunc* node, short lane) {
    const double A = node->params[1];
    const DistortWork k = *work_as<DistortWork>(node);
    // The mode is chosen once for the block; each has its own loop.
    switch (mode_of(node->params[0])) {
        case 0:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                o[0] = x;
                o[1] = y - A * w;
                o[2] = z;
            });
            break;
        case 1:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                // The sideways shift grows with |z| until, from 1.0625 on, it equals the shift in
                // y.
                const double a = f43_wdisplaces_smooth(std::fabs(z));
                o[0] = x - a * A * w;
                o[1] = y - A * w;
                o[2] = z;
            });
            break;
        case 2:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                const double a = f43_wdisplaces_smooth(std::fabs(x));
                o[0] = x;
                o[1] = y - A * w;
                o[2] = z - a * A * w;
            });
            break;
        case 3:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                const double r = std::sqrt(x * x + z * z);
                // The radius in x, z shrinks by A·w: for (3, 4) and A·w = 1, r is 5, s is 0.2 and
                // the result (2.4, 3.2) has radius 4. An A·w above r carries the point through the
                // axis to the other side. On the axis s is 0, which avoids dividing by zero.
                const double s = r > 0.0 ? A * w / r : 0.0;
                o[0] = x * (1.0 - s);
                o[1] = y;
                o[2] = z * (1.0 - s);
            });
            break;
        case 4:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                const double r = std::sqrt(x * x + y * y + z * z);
                const double f = r > 0.0 ? 1.0 - A * w / r : 1.0;
                o[0] = x * f;
                o[1] = y * f;
                o[2] = z * f;
            });
            break;
        case 5:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                double a = std::fabs(z);
                // The parabola meets |z| at 0.5 with slope 1 and keeps the bend smooth across z =
                // 0, where a is 0.25.
                if (a < 0.5) a = a * a + 0.25;
                a = a / 24.0;
                turn_yz(x, y, z, a > 0.0 ? k.k5 * w * std::atan(a) : 0.0, o);
            });
            break;
        case 6:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                const double r = std::sqrt(x * x + z * z);
                o[0] = x;
                o[1] = y;
                o[2] = z;
                // The copied input stands on the y axis, since q divides by r.
                if (!(r > 0.0)) return;
                const double t = w * kPi / 16.0, c = std::cos(t), s = std::sin(t);
                const double y1 = r * s + y * c, r1 = r * c - y * s;
                // The point is turned by t in its own plane through the y axis, and A blends
                // linearly from the input to the turned point. With w = 8, t is a quarter turn:
                // (1, 0, 0) goes to (0, 1, 0) for A = 1 and to (0.5, 0.5, 0) for A = 0.5.
                const double q = (r1 - r) / r;
                o[0] = x + A * x * q;
                o[1] = y + A * (y1 - y);
                o[2] = z + A * z * q;
            });
            break;
        case 7:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                turn_yz(x, y, z, k.k7 * w, o);
            });
            break;
        case 8:
            four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
                // With A = 1 and w = 8 the angle is a quarter turn, which takes +x to +z.
                const double t = k.k7 * w, c = std::cos(t), s = std::sin(t);
                o[0] = x * c - z * s;
                o[1] = y;
                o[2] = x * s + z * c;
            });
            break;
        default:
            // The same x and w test applies here as in the nine modes, although w is not used.
            four_input_loop<3, kTestXW>(node, lane, [](int, double x, double y, double z, double, double* o) {
                o[0] = x;
                o[1] = y;
                o[2] = z;
            });
            break;
    }
}

// Message 0 labels p1 with its mode's name; message 8 prepares K5 and K7.
void f43_wdisplaces_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        DistortWork* k = work_as<DistortWork>(node);
        k->k5 = node->params[1] / 4.0;
        k->k7 = node->params[1] * kPi / 16.0;
        return;
    }
    if (message != kMsgParam1) return;
    const int16_t m = mode_of(node->params[0]);
    const short item = m >= 0 && m < kModes ? static_cast<short>(m + 2) : kNoDistortionItem;
    unsigned char label[256];
    if (!GetIndString(label, kModeNames, item)) return;
    sfuncSystem* world = component_world(node);
    // The first byte of the label is its length, so the copy starts one byte later and takes that
    // many characters.
    if (world) std::copy(label, label + 1 + label[0], world->labelBuffer);
}
