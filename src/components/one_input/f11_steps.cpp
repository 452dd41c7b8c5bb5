// Step components of one output: quantising with smooth risers, random
// smooth steps, and the two components that blend between the levels of a
// pulse procedure chosen by a mode number.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "components/family_tables.h"
#include "components/one_input/cell_hash.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_block.h"
#include "components/one_input/pulse_levels.h"
#include "components/shared/work_values.h"
#include "engine/core/component_row.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/numeric.h"
#include "platform/string_list.h"

namespace {

constexpr double kQuantizeLowestFrequency = 0.125;
constexpr double kSmoothStepsLowestFrequency = 0.0625;
constexpr short kTechWaveNames = 1102;

double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }
double clamped_smoothstep(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : smoothstep(t)); }

// A frequency whose magnitude lies below the slider's low end (0, NaN) is
// taken as that low end, so 1/frequency stays finite.
double at_least_in_magnitude(double f, double lowest) {
    if (std::fabs(f) >= lowest) return f;
    return std::signbit(f) && f == f ? -lowest : lowest;
}

sfuncSystem* world_of(gfunc* node) { return node->world ? node->world : gKorvaneWorld; }

void set_label(gfunc* node, const unsigned char* text) {
    if (sfuncSystem* world = world_of(node)) std::copy(text, text + 1 + text[0], world->labelBuffer);
}

void append_label(unsigned char* label, const char* suffix) {
    for (const char* c = suffix; *c && label[0] < 255; ++c) label[1 + label[0]++] = static_cast<unsigned char>(*c);
}

// What the pulse components prepare: the amplitude A, the sharpness S and
// the loop that calls the chosen procedure directly.
struct PulseWork {
    double A, S;
    EvalProc loop;
};
PulseWork& pulse_work(gfunc* node) { return *work_as<PulseWork>(node); }

template <PulseProc P>
void pulses_with(gfunc* node, short lane) {
    const KVtables* t = &world_of(node)->tables;
    const PulseWork& w = pulse_work(node);
    const double A = w.A, S = w.S, freq = node->params[2];
    // One pass with the empty test per sample: the levels are cheap, so the
    // straight passes of block_loop would cost more than the formula.
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    double* out = slot.outputs[0];
    double x[kBlock];
    for (int k = 0; k < kBlock; ++k) x[k] = in[k];
    for (int k = 0; k < kBlock; ++k)
        out[k] = is_empty_sample(x[k]) ? gINFINITY : interpolated_pulse<P>(t, x[k] * freq, A, S);
}

// Every procedure the handlers choose, with its loop calling it directly.
struct PulseLoop {
    PulseProc pulse;
    EvalProc loop;
};
constexpr PulseLoop kPulseLoops[] = {
    {TW_pulsA, pulses_with<TW_pulsA>},
    {TW_pulsB, pulses_with<TW_pulsB>},
    {TW_pulsSaw, pulses_with<TW_pulsSaw>},
    {TW_pulsC, pulses_with<TW_pulsC>},
    {TW_pulsSP, pulses_with<TW_pulsSP>},
    {TW_pulsAlt, pulses_with<TW_pulsAlt>},
    {TW_pulsRPeriodic8, pulses_with<TW_pulsRPeriodic8>},
    {TW_pulsRPeriodic16, pulses_with<TW_pulsRPeriodic16>},
    {TW_pulsRnd, pulses_with<TW_pulsRnd>},
    {TW_pulsRStep, pulses_with<TW_pulsRStep>},
    {TW_pulsRStepB, pulses_with<TW_pulsRStepB>},
    {TW_pulsRStepC, pulses_with<TW_pulsRStepC>},
};

void interpolated_pulses(gfunc* node, short lane) {
    const EvalProc loop = pulse_work(node).loop;
    if (loop) loop(node, lane);
    else pulses_with<TW_pulsA>(node, lane);
}

void choose_pulse(gfunc* node, PulseProc P, double S) {
    node->procSlot = reinterpret_cast<AnyProc>(P);
    PulseWork& w = pulse_work(node);
    w.S = S;
    w.loop = pulses_with<TW_pulsA>;
    for (const PulseLoop& l : kPulseLoops)
        if (l.pulse == P) w.loop = l.loop;
}

// The mode of Tech Waves #: the low 16 bits of trunc(p1), saturated.
uint16_t tech_wave_mode(double p1) { return static_cast<uint16_t>(sat_trunc_i32(p1)); }

constexpr PulseProc kTechWavePulses[] = {TW_pulsA,  TW_pulsB,          TW_pulsSaw,         TW_pulsC,  TW_pulsSP,
                                         TW_pulsAlt, TW_pulsRPeriodic8, TW_pulsRPeriodic16, TW_pulsRnd};
constexpr double kTechWaveSharpness[] = {8.0, 4.0, 2.0};
constexpr const char* kTechWaveSuffix[] = {" sharp #", " med #", " soft #"};

struct StepStyle {
    const char* name;
    PulseProc pulse;
    double S;
};
constexpr StepStyle kStepStyles[] = {
    {" Random Steps hard #", TW_pulsRStep, 4.0},       {" Random Steps med #", TW_pulsRStep, 2.0},
    {" Random Steps soft #", TW_pulsRStep, 1.0},       {" Random Steps B hard #", TW_pulsRStepB, 4.0},
    {" Random Steps B med #", TW_pulsRStepB, 2.0},     {" Random Steps B soft #", TW_pulsRStepB, 1.0},
    {" Randomized Steps C med #", TW_pulsRStepC, 2.0}, {" Randomized Steps C soft #", TW_pulsRStepC, 1.0},
};

}  // namespace

// " Quantize": steps of 1/Frequency whose risers Smoothing softens.
void f11_quantize(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double K = w.k[0], S = w.k[1], freq = w.k[2];
    const double amount = node->params[1];
    const bool smooth = node->params[2] > 0.0;
    block_loop(node, lane, [=](double x) {
        const int32_t i = cell_index(x * freq);
        double q = i;
        if (smooth) q = (double(i) - 1.0) + clamped_smoothstep(clamped_fraction(x * freq, i) * S);
        return x + (q * K - x) * amount;
    });
}

void f11_quantize_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    double& smoothing = node->params[2];
    if (!(smoothing >= 0.0)) smoothing = 0.0;
    for (auto& key : node->keyParams)
        if (!(key[0] >= 0.0)) key[0] = 0.0;
    WorkValues& w = work_values(node);
    w.k[2] = at_least_in_magnitude(node->params[0], kQuantizeLowestFrequency);
    w.k[0] = 1.0 / w.k[2];
    w.k[1] = 24.0 - 23.0 * smoothing * (2.0 - smoothing);
}

// " Smooth Steps": steps of random height whose first half rises smoothly
// from the previous level; pairs of steps randomly lose their effect.
void f11_smoothsteps(gfunc* node, short lane) {
    const KVtables* t = node_tables(node);
    const WorkValues& w = work_values(node);
    const double R = w.k[0], J = w.k[1], Q = w.k[2], freq = w.k[3];
    const double amp = node->params[0], randomness = node->params[1];
    auto h = [t](int32_t i, int32_t by) { return double(cell_hash(t, next_cell(i, by))); };
    block_loop(node, lane, [=](double x) {
        double u = x * freq;
        if (J > 0.0) {
            const int32_t i = cell_index(u);
            const double f = clamped_fraction(u, i);
            const double h0 = h(i, 0);
            u += J * (h0 + (h(i, 1) - h0) * smoothstep(f) - 512.0);
        }
        const int32_t j = cell_index(u);
        const double f = clamped_fraction(u, j);
        const double level = R != 0.0 ? R * h(j, 773) + j : double(j);
        double v = level;
        if (f <= 0.5) {
            const double P = (R != 0.0 ? R * h(j, 772) : 0.0) + (double(j) - 1.0);
            v = P + (level - P) * smoothstep(2.0 * f);
        }
        double m = 1.0;
        if (randomness > 0.0) {
            const int32_t k = cell_index(u / 2.0);
            const double g = clamped_fraction(u / 2.0, k);
            const double b = cell_hash(t, next_cell(k, 3153)) & 1;
            double wb = b;
            if (!(g > 0.5)) {
                const double b0 = cell_hash(t, next_cell(k, 3152)) & 1;
                wb = b0 + (b - b0) * smoothstep(2.0 * g);
            }
            m = randomness * (wb - 1.0) + 1.0;
        }
        return x + m * amp * (v * Q - x);
    });
}

void f11_smoothsteps_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    w.k[0] = node->params[1] / 1024.0;
    w.k[1] = node->params[1] / 2048.0;
    w.k[3] = at_least_in_magnitude(node->params[2], kSmoothStepsLowestFrequency);
    w.k[2] = 1.0 / w.k[3];
}

// " Tech Waves #": nine pulse shapes, each sharp, medium or soft.
void f11_techWave(gfunc* node, short lane) { interpolated_pulses(node, lane); }

void f11_techWave_hook(gfunc* node, short message, double*, double*, double*) {
    const uint16_t m = tech_wave_mode(node->params[0]);
    if (message == kMsgParam1) {
        unsigned char label[256];
        GetIndString(label, kTechWaveNames, static_cast<short>(std::min<int>(m / 3 + 2, 32767)));
        append_label(label, kTechWaveSuffix[m % 3]);
        set_label(node, label);
    } else if (message == kMsgPrepare) {
        pulse_work(node).A = node->params[1];
        if (m / 3 < static_cast<int>(std::size(kTechWavePulses)))
            choose_pulse(node, kTechWavePulses[m / 3], kTechWaveSharpness[m % 3]);
        else
            choose_pulse(node, TW_pulsA, 8.0);
    }
}

// " Variable Steps #": random stairs that rise by Amplitude per unit of x.
void f11_Vsteps(gfunc* node, short lane) { interpolated_pulses(node, lane); }

void f11_Vsteps_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double A = node->params[1] / node->params[2];
    // At Frequency 0 the division gives ∞, and ∞·0 on a flat step NaN: no steps.
    pulse_work(node).A = std::isfinite(A) ? A : 0.0;
    const int32_t style = sat_trunc_i32(node->params[0]);
    if (style >= 0 && style < static_cast<int32_t>(std::size(kStepStyles)))
        choose_pulse(node, kStepStyles[style].pulse, kStepStyles[style].S);
    else
        choose_pulse(node, TW_pulsRStep, 8.0);
}

// The style's label is one of eight fixed names; for any other style the
// label buffer keeps what it held.
void f11_Vsteps_handler(gfunc* node, short message, double* a, double* b, double* c) {
    const int32_t style = sat_trunc_i32(node->params[0]);
    const bool named = style >= 0 && style < static_cast<int32_t>(std::size(kStepStyles));
    sfuncSystem* world = world_of(node);
    unsigned char kept[256];
    if (message == kMsgParam1 && !named && world) std::memcpy(kept, world->labelBuffer, sizeof kept);
    f11_family_handler(node, message, a, b, c);
    if (message != kMsgParam1 || !world) return;
    if (named) {
        unsigned char label[256] = {0};
        append_label(label, kStepStyles[style].name);
        set_label(node, label);
    } else {
        std::memcpy(world->labelBuffer, kept, sizeof kept);
    }
}
