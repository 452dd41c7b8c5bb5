// Components of one input and two outputs: constants, motions along a path
// parametrised by the input, modulos with a cell number, two pairs of
// mathematical functions, a cubic clip that passes its input, and the 2D
// derivative.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/one_input/cell_hash.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/f1n_helpers.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/option_scaling.h"
#include "components/shared/work_values.h"
#include "engine/core/handler_messages.h"
#include "noise/gradient_noise.h"
#include "platform/numeric.h"

namespace {

// The integer modulo of message 8: trunc(p) through the saturating helper,
// at least 1, so the remainder never divides by 0.
double whole_modulo(double p) { return std::max<int32_t>(sat_trunc_i32(p), 1); }

// c mod n in 0..n−1, negative cells counted down from n − 1; 64-bit, so
// n − 1 − c cannot overflow at the lowest cell.
int64_t cell_modulo(int32_t cell, int64_t n) {
    const int64_t c = cell;
    if (c >= 0) return c % n;
    return (n - 1) - ((n - 1 - c) % n);
}

}  // namespace

// " Set Constant": the option-scaled pair in every sample; the input is not read.
void f12_Constant(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    LaneSlot& slot = node->lanes[lane];
    std::fill_n(slot.outputs[0], kBlock, w.k[0]);
    std::fill_n(slot.outputs[1], kBlock, w.k[1]);
}

void f12_Constant_hook(gfunc* node, short message, double* a, double* b, double* c) {
    option_scaled_sliders(node, message, a, b, c, 2);
    if (message != kMsgPrepare) return;
    work_values(node).k[0] = option_scaled_value(node->params[0], node->optionMode);
    work_values(node).k[1] = option_scaled_value(node->params[1], node->optionMode);
}

// " Modulo & int ": the centred position inside the period, and the
// period's number counted modulo the integer.
void f12_Modulo(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double period = w.k[0], h = w.k[1], n = w.k[2];
    const double phase = node->params[1];
    const int64_t whole = int64_t(n);
    block_loop_n<2>(node, lane, [=](double x, double (&y)[2]) {
        const double u = (x + h + phase) / period;
        const int32_t i = cell_index(u);
        y[0] = period * (u - double(i)) - h;
        y[1] = double(cell_modulo(i, whole));
    });
}

void f12_Modulo_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    double period = node->params[0];
    if (!(period >= 1e-6)) {
        period = 1e-6;
        node->params[0] = period;  // the raised modulo stays
        w.k[1] = 5e-7;
    } else {
        w.k[1] = period / 2.0;
    }
    w.k[0] = period;
    w.k[2] = whole_modulo(node->params[2]);
}

// " Linear motion": along the direction at Speed·x.
void f12_linearmotion(gfunc* node, short lane) {
    const double c = work_values(node).k[0], s = work_values(node).k[1], speed = node->params[1];
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        const double d = speed * x;
        y[0] = c * d;
        y[1] = s * d;
    });
}

void f12_linearmotion_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    work_values(node).k[0] = std::cos(node->params[0]);
    work_values(node).k[1] = std::sin(node->params[0]);
}

// " Circular motion": clockwise round the radius as x grows.
void f12_circularmotion(gfunc* node, short lane) {
    const double radius = node->params[0], sx = node->params[1], sy = node->params[2];
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        y[0] = radius * std::cos(sx * x);
        y[1] = -radius * std::sin(sy * x);
    });
}

// " Random motion": two independent smooth random paths.
void f12_randommotion(gfunc* node, short lane) {
    const double k = work_values(node).k[0], speed = node->params[1];
    const KVtables* tables = node_tables(node);
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        y[0] = k * fPerlinNoise1D(tables, speed * x);
        y[1] = k * fPerlinNoise1D(tables, speed * x + 717.25);
    });
}

void f12_randommotion_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_values(node).k[0] = node->params[0] / 300.0;
}

// " Math : atan & tgt  "
void f12_MathA(gfunc* node, short lane) {
    const double amp = node->params[0];
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        y[0] = amp * std::atan(x);
        y[1] = amp * std::tan(x);
    });
}

// " Math : log & exp  ": minus infinity for x ≤ 0 and an overflowing exp stand,
// except at Amplitude 0, where 0·∞ would be NaN: 0 there.
void f12_MathB(gfunc* node, short lane) {
    const double amp = node->params[0];
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        const double l = std::log(std::max(x, 0.0)), e = std::exp(x);
        y[0] = amp == 0.0 ? 0.0 : amp * l;
        y[1] = amp == 0.0 ? 0.0 : amp * e;
    });
}

// " Cubic Clip ": a smooth step of the scaled input, and the input passed on.
void f12_CubicFloor(gfunc* node, short lane) {
    const double scale = node->params[0], offset = node->params[1], amp = node->params[2];
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        const double u = x * scale + offset;
        const double s = u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u * u * (3.0 - 2.0 * u);
        y[0] = amp * s;
        y[1] = x;
    });
}

// " 2D derivative dx,dy": the horizontal part of the gradient vector (a, b, 1),
// normalised by the share Normalize %.
void f12_derivative(gfunc* node, short lane) { several_derivative(node, lane, 2, 1.0); }

void f12_derivative_hook(gfunc* node, short message, double*, double*, double*) {
    several_derivative_hook(node, message);
}

// " Integer Modulo": the cells of x·Freq x and x·Freq y counted 1..n.
void f12_QTModulo(gfunc* node, short lane) {
    const int64_t n = int64_t(work_values(node).k[0]);
    const double fx = node->params[1], fy = node->params[2];
    uniform_or_block_n<2>(node, lane, UniformEmptyTest::kUntested, [=](double x, double (&y)[2]) {
        y[0] = double(cell_modulo(cell_index(x * fx), n) + 1);
        y[1] = double(cell_modulo(cell_index(x * fy), n) + 1);
    });
}

void f12_QTModulo_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_values(node).k[0] = whole_modulo(node->params[0]);
}
