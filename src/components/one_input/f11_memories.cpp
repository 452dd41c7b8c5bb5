// Memory components: each keeps a running value per sample in its own lane
// outputs from one iteration of the loop around it to the next, and starts
// again when the loop counter of its lane in the owning tree is 0 (the first
// pass, and always outside loops).
//
// Their handlers serve the memory components of other families too, which
// pass every message to them: the answers come from the f11 row whatever
// the node's own family.
#include <algorithm>
#include <cmath>

#include "components/shared/empty_sample.h"
#include "components/shared/memory_restart.h"
#include "components/family_tables.h"
#include "components/one_input/f11_components.h"
#include "components/shared/version_conversion.h"
#include "components/shared/work_values.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"

namespace {

constexpr int16_t kLastVersionWithOldGain = 13;
constexpr double kMemoryMaxStart = -64.0;
constexpr double kMemoryMinStart = 64.0;
constexpr double kSmallestSmoothness = 1e-7;

// Memory Max and Min: the kept value in output 2, copied to output 1.
template <typename Keep>
void keep_extreme(gfunc* node, short lane, double start, Keep keep) {
    LaneSlot& slot = node->lanes[lane];
    double* memory = slot.outputs[1];
    if (memory_restarts(node, lane)) std::fill(memory, memory + kBlock, start);
    const double* in = slot.inputs[0];
    for (int k = 0; k < kBlock; ++k) {
        const double x = in[k];
        const double m = is_empty_sample(x) ? memory[k] : keep(x, memory[k]);
        memory[k] = m;
        slot.outputs[0][k] = m;
    }
}

// Answers a message from f11's row of the given id, for a node of any family.
void answer_as_f11(int16_t id, gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(family_row(kF11Family, id), node, message, a, b, c);
}

}  // namespace

// " Memory Max"
void f11_memmax(gfunc* node, short lane) {
    keep_extreme(node, lane, kMemoryMaxStart, [](double x, double m) { return x > m ? x : m; });
}

// " Memory Min"
void f11_memmin(gfunc* node, short lane) {
    keep_extreme(node, lane, kMemoryMinStart, [](double x, double m) { return x < m ? x : m; });
}

// " Memory Add": output 1 += Sum Gain·x for every present sample.
void f11_memadd(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    double* sum = slot.outputs[0];
    if (memory_restarts(node, lane)) std::fill(sum, sum + kBlock, node->params[0]);
    const double gain = node->params[1];
    const double* in = slot.inputs[0];
    for (int k = 0; k < kBlock; ++k)
        if (!is_empty_sample(in[k])) sum[k] += gain * in[k];
}

void f11_memadd_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare && node->params[1] < 0.0) node->params[1] = 1.0;
    if (message == kMsgConvert && tree_version_at_most(node, kLastVersionWithOldGain)) {
        node->params[1] = 1.0;
        for (auto& key : node->keyParams) key[1] = 1.0;
    }
}

// " Memory Diff": a smoothed absolute difference between the previous
// iteration's value and the current input.
void f11_memdif(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    double* memory = slot.outputs[0];
    if (memory_restarts(node, lane)) std::fill(memory, memory + kBlock, 0.0);
    const WorkValues& w = work_values(node);
    const double K = w.k[0], L = w.k[1];
    const bool plain = !(node->params[0] > 0.0);
    const double* in = slot.inputs[0];
    for (int k = 0; k < kBlock; ++k) {
        const double x = in[k];
        if (is_empty_sample(x)) {
            memory[k] = gINFINITY;
            continue;
        }
        const double d = memory[k] - x;
        if (plain) {
            memory[k] = std::fabs(d);
        } else {
            const double t = std::fabs(d * K);
            memory[k] = t < 0.5 ? (t * t + 0.25) * L : t * L;
        }
    }
}

void f11_memdif_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    const double s = node->params[0];
    if (!(s >= kSmallestSmoothness)) {
        w.k[1] = kSmallestSmoothness;
        w.k[0] = 1.0 / kSmallestSmoothness;
    } else {
        w.k[0] = 1.0 / s;
        w.k[1] = s;
    }
}

// " Memory Fractal Add": sums positive inputs with a gain that the power
// slope changes after the first iteration.
void f11_memfractadd(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    double* sum = slot.outputs[0];
    const WorkValues& w = work_values(node);
    double gain = w.k[1];
    if (memory_restarts(node, lane)) std::fill(sum, sum + kBlock, 0.0);
    else gain *= w.k[0];
    const double* in = slot.inputs[0];
    for (int k = 0; k < kBlock; ++k)
        if (in[k] > 0.0 && in[k] < gINFINITY) sum[k] += gain * in[k];
}

void f11_memfractadd_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare && message != kMsgCompile) return;
    WorkValues& w = work_values(node);
    const double slope = node->params[0];
    w.k[0] = slope;
    w.k[1] = slope >= 1.0 ? node->params[1] / (slope * slope * slope * slope) : node->params[1];
}

void f11_memadd_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_as_f11(30, node, message, a, b, c);
}
void f11_memdif_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_as_f11(50, node, message, a, b, c);
}
void f11_memfractadd_handler(gfunc* node, short message, double* a, double* b, double* c) {
    answer_as_f11(54, node, message, a, b, c);
}
