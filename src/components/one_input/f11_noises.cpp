// Noise and random components of one output: smooth, discrete, linear and
// periodic value noise, a displacement by gradient noise and two fractal sums
// band-limited by the lane's pixel scale. Every random value comes from the
// owning world's permutation table, so a tree gives the same picture for the
// same tables.
#include <algorithm>
#include <cmath>

#include "components/one_input/cell_hash.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_block.h"
#include "components/one_input/pulse_levels.h"
#include "components/shared/version_conversion.h"
#include "components/shared/work_values.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "platform/math_constants.h"

namespace {

constexpr double kMultiPerlinWavelengthFrequency = 100.0;  // p3's slider top outside mode 0

sfuncSystem* world_of(gfunc* node) { return node->world ? node->world : gKorvaneWorld; }
LaneRecord& lane_record(gfunc* node, short lane) { return world_of(node)->lanes[lane]; }

double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

// " Random": smooth value noise between −Amplitude and +Amplitude.
void f11_random(gfunc* node, short lane) {
    const KVtables* t = node_tables(node);
    const double k = work_values(node).k[0];
    const double freq = node->params[1], phase = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double u = freq * x + phase;
        const int32_t i = cell_index(u);
        const double f = clamped_fraction(u, i);
        const double h0 = cell_hash(t, i), h1 = cell_hash(t, next_cell(i));
        return k * (h0 + (h1 - h0) * smoothstep(f) - 511.5);
    });
}

void f11_random_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    node->params[1] = std::fabs(node->params[1]);
    work_values(node).k[0] = node->params[0] / 512.0;
}

// " Randomize": the input displaced by two octaves of gradient noise.
void f11_randomize(gfunc* node, short lane) {
    const KVtables* t = node_tables(node);
    const double k = work_values(node).k[0];
    const double freq = node->params[1], phase = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double u = freq * x + phase;
        return x + k * (fPerlinNoise1D(t, u) + 0.4 * fPerlinNoise1D(t, 2.0 * u + 0.3));
    });
}

void f11_randomize_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_values(node).k[0] = node->params[0] / 512.0;
}

// " Fractal noise": centred value noise summed in octaves up to the lane's
// pixel scale.
void f11_fractalnoise(gfunc* node, short lane) {
    LaneRecord& record = lane_record(node, lane);
    fractalsinfos* fi = &record.fractal;
    const double limit = record.pixelScale;
    const WorkValues& w = work_values(node);
    const double amp = w.k[0], freq = w.k[1], phase = node->params[2];
    block_loop(node, lane, [=](double x) {
        return fractal1D_procptr(fi, frandom1D_balanced, x, freq, limit, amp, phase, 0.5);
    });
}

void f11_fractalnoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    w.k[0] = node->params[0] / 256.0;
    w.k[1] = std::fabs(node->params[1]) / 4.0;
}

// " Periodic Random": the same random curve in every period, a cross-fade of
// two noise samples half a period apart.
void f11_periodRnd(gfunc* node, short lane) {
    const KVtables* t = node_tables(node);
    const WorkValues& w = work_values(node);
    const double k1 = w.k[0], k3 = w.k[1], phase = node->params[1];
    block_loop(node, lane, [=](double x) {
        const double u = k1 * x;
        const double f = cell_fraction(u, cell_index(u));
        const double s = TableSin(t, (2.0 * f - 1.0) * kPi + kHalfPi);
        const double r1 = frandom1D(t, kFourPi * f + phase);
        const double r2 = frandom1D(t, kFourPi * (f < 0.5 ? f + 0.5 : f - 0.5) + phase + 333.7);
        return k3 * ((s + 1.0) * (r1 - r2) + 2.0 * r2 - 1024.0);
    });
}

void f11_periodRnd_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgConvert) convert_old_frequency(node, kLastVersionBeforePiFrequencies, kHalfPi);
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    w.k[0] = node->params[0] / kTwoPi;
    w.k[1] = node->params[2] / 1024.0;
}

// " Discrete Random": one random level per cell.
void f11_discretRandom(gfunc* node, short lane) {
    const KVtables* t = node_tables(node);
    const double k = work_values(node).k[0];
    const double freq = node->params[1], phase = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double h = cell_hash(t, cell_index(freq * x + phase));
        return k * (h - 512.0);
    });
}

void f11_discretRandom_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_values(node).k[0] = node->params[0] / 512.0;
}

// " Multi Perlin noise": octaves of gradient noise up to Octaves times the
// first frequency (and never beyond the lane's pixel scale). Outside option
// mode 0 the Frequency is read as a wavelength.
void f11_multiperlin(gfunc* node, short lane) {
    LaneRecord& record = lane_record(node, lane);
    fractalsinfos* fi = &record.fractal;
    const WorkValues& w = work_values(node);
    const double amp = w.k[0], top = w.k[1], freq = w.k[2];
    const double limit = std::min(record.pixelScale, top);
    block_loop(node, lane, [=](double x) {
        return fractal1D_procptr(fi, fPerlinNoise1D, x, freq, limit, amp, 0.0, 0.5);
    });
}

void f11_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c) {
    (void)a;
    (void)b;
    const bool wavelength = node->optionMode != 0;
    if (wavelength && c && message == kMsgSetFromSliders) node->params[2] = *c * kMultiPerlinWavelengthFrequency;
    if (wavelength && c && message == kMsgReadSliders) *c = node->params[2] / kMultiPerlinWavelengthFrequency;
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    const double f = node->params[2];
    w.k[0] = node->params[0] / 80.0;
    if (!wavelength) w.k[2] = f / 4.0;
    else w.k[2] = 50.0 * f > 0.001 ? 1.0 / (50.0 * f) : 1000.0;
    w.k[1] = w.k[2] * node->params[1];
}

// " Linear Random": value noise with linear interpolation.
void f11_linrandom(gfunc* node, short lane) {
    const KVtables* t = node_tables(node);
    const double k = work_values(node).k[0];
    const double freq = node->params[1], phase = node->params[2];
    block_loop(node, lane, [=](double x) { return k * frandom1D_linear(t, freq * x + phase); });
}

void f11_linrandom_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_values(node).k[0] = node->params[0] / 256.0;
}
