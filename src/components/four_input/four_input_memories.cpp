// Memory components of the four-input families. Each keeps, per lane and
// sample, a value in its own output arrays from one pass of the loop around
// it to the next, folds every present sample into it, and starts again
// (its reset values) whenever it runs with the owning tree's loop counter of
// the lane at 0. f43 memories use arrays 1 to 3 as outputs and array 4 as
// private memory; f44 memories use arrays 1 to 4.
//
// A sample whose tested inputs are empty, or whose other inputs are NaN or
// infinite, is skipped: the memory keeps what it had. A value that would
// leave the memory as NaN or ±∞ is kept as `gINFINITY`.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "colour/colour_tables.h"
#include "components/four_input/f43_components.h"
#include "components/four_input/f44_components.h"
#include "components/four_input/four_input_block.h"
#include "components/one_input/f11_components.h"
#include "components/shared/memory_restart.h"
#include "components/shared/work_values.h"
#include "engine/core/handler_messages.h"
#include "engine/evaluation/node_services.h"

namespace {

constexpr double kMaxStart = -64.0;
constexpr double kWMaxStart = -800000.0;
constexpr double kAlphaStart = -1.0;
constexpr double kSharpestFeather = 2500.0;
constexpr double kSmallestFeather = 0.0001;

// What message 8 prepares for the f44 colour memories.
struct ColourMemoryWork {
    double q;          // feather factor
    double start[3];   // start colour in colour units
};

double kept(double v) { return v - v == 0.0 ? v : gINFINITY; }

// Arrays 0..values.size()−1 of the lane := the values, when the memory
// starts again.
void restart_with(gfunc* node, short lane, std::initializer_list<double> values) {
    if (!memory_restarts(node, lane)) return;
    int c = 0;
    for (double v : values) {
        std::fill(node->lanes[lane].outputs[c], node->lanes[lane].outputs[c] + kBlock, v);
        ++c;
    }
}

// Calls fold(k, x, y, z, w, o) for every sample present under the tests T;
// o is the lane's output arrays.
template <FourTest T, typename Fold>
void fold_present(gfunc* node, short lane, Fold fold) {
    LaneSlot& s = node->lanes[lane];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = s.inputs[0][k], y = s.inputs[1][k], z = s.inputs[2][k], w = s.inputs[3][k];
        if (four_input_sample_present<T>(x, y, z, w)) fold(k, x, y, z, w, s.outputs);
    }
}

// outputs 0..2 += t·((x, y, z) − outputs) at sample k.
void move_colour(double (*o)[kBlock], int k, double t, double x, double y, double z) {
    o[0][k] = kept(o[0][k] + t * (x - o[0][k]));
    o[1][k] = kept(o[1][k] + t * (y - o[1][k]));
    o[2][k] = kept(o[2][k] + t * (z - o[2][k]));
}

void add_colour(double (*o)[kBlock], int k, double t, double x, double y, double z) {
    o[0][k] = kept(o[0][k] + t * x);
    o[1][k] = kept(o[1][k] + t * y);
    o[2][k] = kept(o[2][k] + t * z);
}

bool relief_pass(gfunc* node, short lane) { return relief_pass_flag(component_world(node), lane) != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// f43 (three outputs)

// " Memory Add": from Start Value, adds (x, y, z)·w·Sum Gain.
void f43_memadd(gfunc* node, short lane) {
    const double start = node->params[0];
    restart_with(node, lane, {start, start, start});
    const double gain = node->params[1];
    fold_present<kTestX>(node, lane, [&](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        const double g = w * gain;
        if (!is_empty_sample(g)) add_colour(o, k, g, x, y, z);
    });
}

void f43_memadd_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f11_memadd_handler(node, message, a, b, c);
}

// " Memory Max": the largest w·x, w·y, w·z, from −64.
void f43_memmax(gfunc* node, short lane) {
    restart_with(node, lane, {kMaxStart, kMaxStart, kMaxStart});
    fold_present<kTestXW>(node, lane, [](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        const double v[3] = {w * x, w * y, w * z};
        for (int c = 0; c < 3; ++c) o[c][k] = kept(std::max(o[c][k], v[c]));
    });
}

// " Memory w Alpha": each sample of positive w moves the colour towards
// (x, y, z) by min(w/4, 1).
void f43_memalpha(gfunc* node, short lane) {
    restart_with(node, lane, {node->params[0], node->params[1], node->params[2]});
    fold_present<kTestXW>(node, lane, [](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        if (w > 0.0) move_colour(o, k, std::min(w / 4.0, 1.0), x, y, z);
    });
}

// " Memory w Min": the colour of the sample of least w; of equal ones the
// later.
void f43_memwmin(gfunc* node, short lane) {
    restart_with(node, lane, {gINFINITY, gINFINITY, gINFINITY, gINFINITY});
    fold_present<kTestXW>(node, lane, [](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        if (!(w <= o[3][k])) return;
        o[0][k] = x;
        o[1][k] = y;
        o[2][k] = z;
        o[3][k] = w;
    });
}

// " Memory w Max": the colour of the sample of greatest w; of equal ones the
// earlier.
void f43_memwmax(gfunc* node, short lane) {
    restart_with(node, lane, {gINFINITY, gINFINITY, gINFINITY, -gINFINITY});
    fold_present<kTestXW>(node, lane, [](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        if (!(w > o[3][k])) return;
        o[0][k] = x;
        o[1][k] = y;
        o[2][k] = z;
        o[3][k] = w;
    });
}

// Message 8 empties every lane's memory, so a lane no block reaches shows
// nothing rather than what an earlier render left.
void f43_memwmax_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) KV_assignoutputvalues(node, gINFINITY);
}

// ---------------------------------------------------------------------------
// f44 (four outputs)

// " Memory w Alpha": alpha in output 4 rises towards w + 4 by a smoothstep
// of (w + Alpha Level)·Q, and the colour follows by the same amount.
void f44_memalpha(gfunc* node, short lane) {
    const ColourMemoryWork& m = *work_as<ColourMemoryWork>(node);
    restart_with(node, lane, {m.start[0], m.start[1], m.start[2], kAlphaStart});
    const double level = node->params[0];
    fold_present<kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        const double s = (w + level) * m.q;
        const double t = s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : (3.0 - 2.0 * s) * s * s;
        const double e = w > 0.0 ? w + 4.0 : 4.0;
        o[3][k] = kept(o[3][k] + t * (e - o[3][k]));
        if (t > 0.0) move_colour(o, k, t, x, y, z);
    });
}

void f44_memalpha_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ColourMemoryWork& m = *work_as<ColourMemoryWork>(node);
    const double feather = node->params[1];
    m.q = feather >= kSmallestFeather ? 1.0 / (4.0 * feather) : kSharpestFeather;
    uint32_t colour = 0;
    GetParam1DColorTable(&colour, node->params[2], 1);
    m.start[0] = double((colour >> 16) & 0xFF) * kByteToColour;
    m.start[1] = double((colour >> 8) & 0xFF) * kByteToColour;
    m.start[2] = double(colour & 0xFF) * kByteToColour;
}

// " Memory Weighted Add": adds (x, y, z, w) weighted by (w + offset)·contrast
// at most 1, where that weight is positive.
void f44_memWadd(gfunc* node, short lane) {
    restart_with(node, lane, {0.0, 0.0, 0.0, 0.0});
    const double contrast = node->params[0], offset = node->params[1];
    fold_present<kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        double a = (w + offset) * contrast;
        if (!(a > 0.0)) return;
        a = std::min(a, 1.0);
        add_colour(o, k, a, x, y, z);
        o[3][k] = kept(o[3][k] + a * w);
    });
}

// " Memory w Max": a soft maximum of w (Feather wide), which sinks by Level
// at every pass it is not beaten, and the colour of the winning samples.
// A sample of empty w is skipped. Written with selects, not branches, and
// the restarting block apart, so a block vectorises: it runs once per pass
// of the loop around it.
template <bool Restart>
void memmax_fold(gfunc* node, short lane, const ColourMemoryWork& m, bool colour) {
    LaneSlot& s = node->lanes[lane];
    const double reset[4] = {m.start[0], m.start[1], m.start[2], kWMaxStart};
    const int n = block_length(node);
    if (Restart && n < kBlock)
        for (int c = 0; c < 4; ++c) std::fill(s.outputs[c] + n, s.outputs[c] + kBlock, reset[c]);
    const double level = node->params[0], feather = node->params[1], q = m.q;
    const bool soft = feather > 0.0;
    for (int k = 0; k < n; ++k) {
        const double x = s.inputs[0][k], y = s.inputs[1][k], z = s.inputs[2][k], w = s.inputs[3][k];
        const bool present = four_input_sample_present<kTestXW>(x, y, z, w);
        double o[4];
        for (int c = 0; c < 4; ++c) o[c] = Restart ? reset[c] : s.outputs[c][k];
        const double top = o[3] + level;
        const double d = w + feather / 4.0 - top, e = d * q;
        const bool near = e < 0.5;
        double t = soft ? (d > 0.0 ? (near ? 2.0 * e : 1.0) : 0.0) : (w > top ? 1.0 : 0.0);
        const double rise = soft ? (d > 0.0 ? (near ? top + feather * e * e : w) : top) : (w > top ? w : top);
        t = (present & colour) ? t : 0.0;
        s.outputs[3][k] = present ? kept(rise) : o[3];
        // Between two finite values by t in 0..1: finite, and o itself at t = 0.
        const double c3[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            const double to = present ? c3[c] : o[c];
            s.outputs[c][k] = o[c] + t * (to - o[c]);
        }
    }
}

void f44_memmax(gfunc* node, short lane) {
    const ColourMemoryWork& m = *work_as<ColourMemoryWork>(node);
    const bool colour = !relief_pass(node, lane);
    if (memory_restarts(node, lane)) memmax_fold<true>(node, lane, m, colour);
    else memmax_fold<false>(node, lane, m, colour);
}

void f44_memmax_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ColourMemoryWork& m = *work_as<ColourMemoryWork>(node);
    if (node->params[1] > 0.0) m.q = 1.0 / node->params[1];
    const vec3 bg = background_colour_units(component_world(node));
    m.start[0] = bg.x;
    m.start[1] = bg.y;
    m.start[2] = bg.z;
}

// " Memory Add": adds Sum Gain·(x, y, z), and Sum Gain·w where w is positive.
void f44_memadd(gfunc* node, short lane) {
    restart_with(node, lane, {0.0, 0.0, 0.0, 0.0});
    const double gain = node->params[0];
    fold_present<kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        add_colour(o, k, gain, x, y, z);
        if (w > 0.0) o[3][k] = kept(o[3][k] + gain * w);
    });
}

// " Memory Fractal Add": the first pass adds with weight K0, every later
// one with K0·K1 (the prepared values of the one-input twin).
void f44_memfractadd(gfunc* node, short lane) {
    const bool first = memory_restarts(node, lane);
    restart_with(node, lane, {0.0, 0.0, 0.0, 0.0});
    const WorkValues& v = work_values(node);
    const double weight = first ? v.k[1] : v.k[1] * v.k[0];
    fold_present<kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        const double t = std::min(std::min(w / 4.0, 1.0) * weight, 1.0);
        add_colour(o, k, t, x, y, z);
        if (w > 0.0) o[3][k] = kept(o[3][k] + weight * w);
    });
}

void f44_memfractadd_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f11_memfractadd_handler(node, message, a, b, c);
}

// " Memory Diff": output 4 is the (smoothed) distance between what it held
// and max(w, 0); the colour becomes its distance to (x, y, z).
void f44_memdif(gfunc* node, short lane) {
    restart_with(node, lane, {0.0, 0.0, 0.0, 0.0});
    const WorkValues& v = work_values(node);
    const double r = v.k[0], q = v.k[1];
    const bool smooth = node->params[0] > 0.0;
    const bool colour = !relief_pass(node, lane);
    fold_present<kTestW>(node, lane, [&](int k, double x, double y, double z, double w, double (*o)[kBlock]) {
        double d = o[3][k] - std::max(w, 0.0);
        if (smooth) {
            double e = std::fabs(d * r);
            if (e < 0.5) e = e * e + 0.25;
            d = e * q;
        } else {
            d = std::fabs(d);
        }
        o[3][k] = kept(d);
        if (!colour || is_empty_sample(x)) return;
        o[0][k] = kept(std::fabs(o[0][k] - x));
        o[1][k] = kept(std::fabs(o[1][k] - y));
        o[2][k] = kept(std::fabs(o[2][k] - z));
    });
}

void f44_memdif_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f11_memdif_handler(node, message, a, b, c);
}
