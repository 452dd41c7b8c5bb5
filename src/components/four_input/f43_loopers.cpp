// The loopers of f43: the fathers of inputs 1 (F) and 3 (G) become
// functions applied again and again to their own results, and the looper's
// body (the nodes between it and the memory components) runs once per
// application, the looper's outputs giving the current point and count.
//
// F's and G's first two inputs read their own outputs while the looper runs
// (the redirection is undone before it returns), so evaluating them applies
// them to the point their outputs hold.
#include <algorithm>
#include <cstring>

#include "components/four_input/f43_components.h"
#include "components/four_input/four_input_block.h"
#include "components/shared/compiled_tree_holder.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/evaluation/compiled_trees.h"

namespace {

// Iterations at use: 0..16, NaN and negatives 0. A typed or stored count
// beyond the slider would run the Cross Looper's body 2^(N+2) − 2 times.
constexpr double kMaxIterations = 16.0;

int iterations(const gfunc* node) {
    const double p = node->params[0];
    return p > 0.0 ? static_cast<int>(std::min(p, kMaxIterations)) : 0;
}

// The body, and per lane whether the looper is running: a looper that is F
// or G of a looper in its own body would otherwise run itself without end.
struct LooperWork {
    sfuncEvalList body;
    uint8_t running[kLanes];
};

sfuncEvalList& body_of(gfunc* node) { return work_as<LooperWork>(node)->body; }

// One looper block: the lane, its tree, F, G, the body and the count step.
struct Run {
    gfunc* looper;
    short lane;
    smalltree* tree;
    gfunc* F;
    gfunc* G;
    const sfuncEvalList* body;
    double multiplier;
    int n;

    void eval(gfunc* g) const { g->eval(g, lane); }

    // (x, y) into g's first two outputs (g's inputs now). Whole blocks: the
    // arrays are a block long, and a fixed size copies without a call.
    void feed(gfunc* g, const double* x, const double* y) const {
        // memmove: with F = G the arrays may be the same.
        std::memmove(g->lanes[lane].outputs[0], x, sizeof(double) * kBlock);
        std::memmove(g->lanes[lane].outputs[1], y, sizeof(double) * kBlock);
    }

    // The looper's outputs for this pass: g's point and the count, then the
    // body, and the counter moves on.
    void pass(const gfunc* g) const {
        int16_t& counter = tree->loopCounters[lane];
        LaneSlot& s = looper->lanes[lane];
        const double count = holder_kept(double(counter) * multiplier);
        for (int k = 0; k < n; ++k) {
            s.outputs[0][k] = g->lanes[lane].outputs[0][k];
            s.outputs[1][k] = g->lanes[lane].outputs[1][k];
            s.outputs[2][k] = count;
        }
        KV_run_evallist(tree, body, lane);
        counter = static_cast<int16_t>(counter + 1);
    }

    // N + 1 applications of the outer node O, each followed by N + 1 of the
    // inner node I on its own result: the body runs (N + 1)² times.
    void nested(gfunc* I, gfunc* O, int N) const {
        for (int a = 0; a <= N; ++a) {
            feed(I, O->lanes[lane].outputs[0], O->lanes[lane].outputs[1]);
            for (int b = 0; b <= N; ++b) {
                eval(I);
                pass(I);
            }
            eval(O);
        }
    }

    // Every word over F and G of length 1 to d + 1 applied to (X, Y): the
    // body runs 2^(d+2) − 2 times. A pass counts the levels above it and the
    // G applications on its path.
    void cross(double* X, double* Y, int d) const {
        double X0[kBlock], Y0[kBlock];
        std::memcpy(X0, X, sizeof X0);
        std::memcpy(Y0, Y, sizeof Y0);
        int16_t& counter = tree->loopCounters[lane];
        feed(F, X0, Y0);
        eval(F);
        const int16_t c1 = static_cast<int16_t>(counter + 1);
        pass(F);
        if (d != 0) cross(F->lanes[lane].outputs[0], F->lanes[lane].outputs[1], d - 1);
        feed(G, X0, Y0);
        eval(G);
        counter = c1;
        pass(G);
        if (d != 0) cross(G->lanes[lane].outputs[0], G->lanes[lane].outputs[1], d - 1);
        std::memcpy(X, X0, sizeof X0);
        std::memcpy(Y, Y0, sizeof Y0);
    }
};

enum class Kind { kFG, kGF, kCross };

void run_looper(gfunc* node, short lane, Kind kind) {
    LaneSlot& s = node->lanes[lane];
    smalltree* tree = node->tree;
    gfunc* F = node->fathers[0];
    gfunc* G = node->fathers[2];
    const int n = block_length(node);
    if (!tree || !F || !G || !F->eval || !G->eval) {
        for (int k = 0; k < n; ++k) {
            s.outputs[0][k] = holder_kept(s.inputs[0][k]);
            s.outputs[1][k] = holder_kept(s.inputs[1][k]);
            s.outputs[2][k] = 0.0;
        }
        return;
    }
    // The Cross Looper starts from the point F read before the redirection:
    // F's own lane inputs, also for a holder F whose inner nodes read neither.
    static constexpr double kNoInput[kBlock] = {};
    double X[kBlock], Y[kBlock];
    const double* x0 = F->lanes[lane].inputs[0] ? F->lanes[lane].inputs[0] : kNoInput;
    const double* y0 = F->lanes[lane].inputs[1] ? F->lanes[lane].inputs[1] : kNoInput;
    std::memcpy(X, x0, sizeof X);
    std::memcpy(Y, y0, sizeof Y);

    // Re-entered through its own body (as F or G of a looper there): it
    // leaves its outputs as they are, applying nothing.
    uint8_t& running = work_as<LooperWork>(node)->running[lane];
    if (running) return;
    running = 1;

    double* savedF[2];
    double* savedG[2];
    Set2inNewInputsTo(lane, F, F->lanes[lane].outputs[0], F->lanes[lane].outputs[1], savedF);
    Set2inNewInputsTo(lane, G, G->lanes[lane].outputs[0], G->lanes[lane].outputs[1], savedG);
    if (node->loopFlags == 1) tree->loopCounters[lane] = 0;
    const Run run{node, lane, tree, F, G, &body_of(node), node->params[1], n};
    const int N = iterations(node);
    switch (kind) {
    case Kind::kFG: run.nested(F, G, N); break;
    case Kind::kGF: run.nested(G, F, N); break;
    case Kind::kCross: run.cross(X, Y, N); break;
    }
    // In reverse order, so that when F is G its first inputs come back.
    Restore2inInputs(lane, G, savedG);
    Restore2inInputs(lane, F, savedF);
    running = 0;
}

}  // namespace

void f43_iterator(gfunc* node, short lane) { run_looper(node, lane, Kind::kFG); }
void f43_iteratorB(gfunc* node, short lane) { run_looper(node, lane, Kind::kGF); }
void f43_crossiterator(gfunc* node, short lane) { run_looper(node, lane, Kind::kCross); }

// Message 7 lists the body and makes F's and G's redirected inputs read
// every sample of the arrays fed back to them.
void f43_looper_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile) return;
    build_loop_body(node, &body_of(node));
    for (int i : {0, 2})
        if (gfunc* father = node->fathers[i]) make_redirected_inputs_varying(father);
}
