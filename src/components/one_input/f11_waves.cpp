// Wave components of one output: sines (library or table), triangle, saw
// and tile waves, a Gaussian, a sinc-like harmonic sum, periodic modulo,
// grains and a sequence of semitone ratios.
#include <cmath>
#include <cstdint>

#include "components/one_input/cell_hash.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/work_values.h"
#include "components/shared/option_scaling.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kDegree = 0.017453292519943295;  // π/180
constexpr int16_t kSawWaveLastOldVersion = 16;

constexpr int kSemitones = 64;
struct SemitonesWork {
    uint16_t entry[kSemitones];  // semitone numbers of the sequence
    int32_t loops;               // 1..64: the sequence repeats after this many
};

bool prepares(short message) { return message == kMsgPrepare; }

double smoothstep(double u) { return u * u * (3.0 - 2.0 * u); }

}  // namespace

void f11_pi_frequency_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgConvert) convert_old_frequency(node, kLastVersionBeforePiFrequencies, kPi);
}

// " Sin x", with the library sine.
void f11_Sine(gfunc* node, short lane) {
    const double freq = node->params[0], phase = node->params[1], amp = node->params[2];
    uniform_or_block(node, lane, UniformEmptyTest::kUntested,
                     [=](double x) { return amp * std::sin(freq * x + phase); });
}

void f11_Sine_hook(gfunc* node, short message, double* a, double* b, double* c) {
    f11_pi_frequency_hook(node, message, a, b, c);
}

// " x + A sin Bx", with the table sine.
void f11_xplusASine(gfunc* node, short lane) {
    const KVtables* tables = node_tables(node);
    const double amp = node->params[0], freq = node->params[1];
    block_loop(node, lane, [=](double x) { return x + amp * TableSin(tables, freq * x); });
}

// " Power sin": a table sine of amplitude 2 whose lobes the power sharpens
// or flattens, keeping the sign.
void f11_powerSin(gfunc* node, short lane) {
    const KVtables* tables = node_tables(node);
    const double k = work_values(node).k[0];
    const double freq = node->params[0], power = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double s = TableSin(tables, freq * x + k);
        if (s > 0.0) return 2.0 * std::exp(std::log(s) * power);
        if (s < 0.0) return -2.0 * std::exp(std::log(-s) * power);
        return 0.0;
    });
}

void f11_powerSin_hook(gfunc* node, short message, double*, double*, double*) {
    if (prepares(message)) work_values(node).k[0] = node->params[1] * kPi;
}

// " Gaussian ": Amplitude·exp(−(x + Phase)²·K), K from Scale by the option mode.
void f11_gauss(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double phase = node->params[1], amp = node->params[2];
    uniform_or_block(node, lane, UniformEmptyTest::kUntested, [=](double x) {
        const double d = x + phase;
        return amp * std::exp(-(d * d) * k);
    });
}

void f11_gauss_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) {
        node->optionKind = kOptionModes;
        if (node->optionMode != 0) node->optionMode = 1;
    } else if (prepares(message)) {
        if (node->optionMode <= 1) {
            work_values(node).k[0] = option_scaled_value(node->params[0], node->optionMode);
        } else {
            // The degree mode is not offered here: the node returns to mode 0.
            node->optionMode = 0;
            work_values(node).k[0] = node->params[0] * kDegree;
        }
    }
}

// " Saw wave": a triangle wave from −Amplitude to +Amplitude.
void f11_sawWave(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double freq = node->params[0], phase = node->params[1];
    block_loop(node, lane, [=](double x) {
        const double u = freq * x + phase;
        double r;
        if (u > 0.0)
            r = u - kTwoPi * std::trunc(u / kTwoPi);
        else if (u < 0.0)
            r = kTwoPi + u + kTwoPi * std::trunc(-u / kTwoPi);
        else
            r = 0.0;
        if (r > kPi) r = kTwoPi - r;
        return k * (r - kHalfPi);
    });
}

void f11_sawWave_hook(gfunc* node, short message, double*, double*, double*) {
    if (prepares(message)) work_values(node).k[0] = node->params[2] / kHalfPi;
    if (message == kMsgConvert) convert_old_frequency(node, kSawWaveLastOldVersion, kPi);
}

// " x(Sin x)": a table sine whose amplitude grows with x.
void f11_EnvSine(gfunc* node, short lane) {
    const KVtables* tables = node_tables(node);
    const double freq = node->params[0], phase = node->params[1], amp = node->params[2];
    block_loop(node, lane, [=](double x) { return amp * x * TableSin(tables, freq * x + phase); });
}

// " U wave": a train of arches.
void f11_ArchWave(gfunc* node, short lane) {
    const KVtables* tables = node_tables(node);
    const double freq = node->params[0], phase = node->params[1], amp = node->params[2];
    block_loop(node, lane,
               [=](double x) { return amp * std::sqrt(std::fabs(TableSin(tables, freq * x + phase))); });
}

// " Sin(Bx)/sin(x)": a harmonic sum, with the library sine.
void f11_sinc(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double n = sat_trunc_i16(work_values(node).k[1]);
    const double amp = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double y = x * k;
        if (y == 0.0) return 0.0;
        return std::sin(n * y) / std::sin(y) * amp;
    });
}

void f11_sinc_hook(gfunc* node, short message, double* a, double* b, double* c) {
    if (prepares(message)) {
        work_values(node).k[0] = node->params[0] / 2.0;
        work_values(node).k[1] = node->params[1] + 2.0;
    }
    f11_pi_frequency_hook(node, message, a, b, c);
}

// " Grains": sparse random bumps. About half the cells hold a grain, placed
// by the cell's hash; overlapping grains turn the cubic down.
void f11_grains(gfunc* node, short lane) {
    const uint32_t* perm = node_tables(node)->perm;
    const double k1 = work_values(node).k[0], k2 = work_values(node).k[1];
    const double amp = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double u = k1 * x;
        const int64_t i = cell_index(u);
        const double c = u - 0.5;
        double g = 0.0;
        // The cell and the one below it; in 64 bits, so the lowest cell has a neighbour too.
        for (int64_t j = i; j >= i - 1; --j) {
            const uint32_t p = perm[j & kPermMask];
            if (p <= 512) continue;
            const uint32_t h = perm[(p + static_cast<uint64_t>(j >> 8)) & kPermMask] & 255;
            const double d = std::fabs(k2 * ((c - double(j)) - 0.0037 * h));
            if (d < 0.25) g += 0.25 - d;
        }
        const double v = 4.0 * g;
        return amp * smoothstep(v);
    });
}

void f11_grains_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    work_values(node).k[0] = node->params[0] / 2.0;
    work_values(node).k[1] = 8.0 - 7.0 * node->params[1];
}

// " Tile wave": a saw tooth from −Amplitude to +Amplitude.
void f11_tile(gfunc* node, short lane) {
    const double k = work_values(node).k[0];
    const double phase = node->params[1], amp2 = 2.0 * node->params[2];
    block_loop(node, lane, [=](double x) {
        const double u = k * x + phase;
        return amp2 * (u - double(cell_index(u)) - 0.5);
    });
}

void f11_tile_hook(gfunc* node, short message, double*, double*, double*) {
    if (prepares(message)) work_values(node).k[0] = node->params[0] / kPi;
    if (message == kMsgConvert) convert_old_frequency(node, kLastVersionBeforePiFrequencies, kHalfPi);
}

// " Saw": a single pulse with a smooth rise over a quarter unit and a smooth
// fall over Right Slope units, mirrored in x for negative slopes.
void f11_saw(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double e = w.k[0], d = w.k[1], r = w.k[2];
    const double offset = node->params[1], amp = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double y = x * d + offset;
        if (y <= 0.0 || y >= e) return 0.0;
        if (y < 0.25) return amp * smoothstep(4.0 * y);
        return amp * (1.0 - smoothstep((y - 0.25) * r));
    });
}

void f11_saw_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    WorkValues& w = work_values(node);
    const double slope = node->params[0];
    if (slope < 0.0) {
        w.k[0] = 0.5 - slope;
        w.k[1] = -1.0;
    } else {
        w.k[0] = slope + 0.5;
        w.k[1] = 1.0;
    }
    if (slope == 0.0) {
        // A fall over no length: the pulse ends where the rise does (1/0
        // would give ∞ and NaN over the quarter unit after it).
        w.k[0] = 0.25;
        w.k[2] = 0.0;
    } else {
        w.k[2] = 1.0 / slope;
    }
}

// " Modulo ": a saw tooth of height Period centred on 0.
void f11_modulo(gfunc* node, short lane) {
    const double period = work_values(node).k[0], h = work_values(node).k[1];
    const double phase = node->params[1], amp = node->params[2];
    block_loop(node, lane, [=](double x) {
        const double u = (x + h + phase) / period;
        return amp * (period * (u - double(cell_index(u))) - h);
    });
}

void f11_modulo_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    double period = node->params[0];
    double h;
    if (!(period >= 1e-6)) {
        period = 1e-6;
        node->params[0] = period;  // the raised period stays
        h = 5e-7;
    } else {
        h = period / 2.0;
    }
    work_values(node).k[0] = period;
    work_values(node).k[1] = h;
}

// " Semitones Seq ": 2^(entry/12) for the entry the whole part of x picks,
// the sequence repeating every Loops steps, for negative x as well.
void f11_semitonesSeq(gfunc* node, short lane) {
    const SemitonesWork* w = work_as<SemitonesWork>(node);
    const int32_t loops = w->loops >= 1 && w->loops <= kSemitones ? w->loops : 1;
    block_loop(node, lane, [=](double x) {
        int32_t index = sat_trunc_i32(x) % loops;
        if (index < 0) index += loops;
        return std::exp(w->entry[index] * 0.05776226504666211);
    });
}

void f11_semitonesSeq_hook(gfunc* node, short message, double*, double*, double*) {
    if (!prepares(message)) return;
    // The major scale: each semitone number lands on a note of the scale.
    static constexpr int32_t kMajor[12] = {0, 2, 2, 4, 4, 5, 5, 7, 7, 9, 9, 11};
    SemitonesWork* w = work_as<SemitonesWork>(node);
    const uint32_t* perm = node_tables(node)->perm;
    const double q = node->params[2] / 8.0;
    // The Phase picks the sequence; masked, so a Phase beyond 0..64 still reads the table.
    const uint32_t first = static_cast<uint32_t>(sat_trunc_i32(node->params[1])) * 4u;
    for (uint32_t k = 0; k < kSemitones; ++k) {
        const uint32_t v = perm[(first + k) & kPermMask] % 64;
        const int64_t t = sat_trunc_i32(q * v);
        int64_t n = t % 12;
        if (n < 0) n += 12;
        w->entry[k] = static_cast<uint16_t>(kMajor[n] + 12 * (t / 12));
    }
    // Loops below 1 would divide by zero, above 64 index past the sequence.
    const int32_t loops = sat_trunc_i32(node->params[0]);
    w->loops = loops < 1 ? 1 : (loops > kSemitones ? kSemitones : loops);
}

const uint16_t* f11_semitones_table(const gfunc* node) { return work_as<SemitonesWork>(node)->entry; }
