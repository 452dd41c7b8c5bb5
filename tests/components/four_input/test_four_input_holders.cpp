// The compiled-tree holders of f41–f44 on one-node inner trees built in
// memory: pass counts, the output steps, feedback, the empty-block gate and
// the redirect mark.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/eval_fixture.h"
#include "four_input_fixture.h"

namespace {

constexpr double E = gINFINITY;

int gPasses[kLanes];
int16_t gCounters[kLanes][40];
double gConstant[4];  // what inner_constant writes
bool gConstantMode = false;

// Inner node of four outputs: output c = input c + (c + 1), or the
// constants of gConstant; it records each pass and its loop counter.
void inner_eval(gfunc* n, short lane) {
    const int i = gPasses[lane]++;
    if (i < 40) gCounters[lane][i] = n->tree->loopCounters[lane];
    LaneSlot& s = n->lanes[lane];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < kBlock; ++k) s.outputs[c][k] = gConstantMode ? gConstant[c] : s.inputs[c][k] + (c + 1);
}

struct HolderCase {
    short type;
    uint8_t mode;  // f44: 0 feeds the outputs back
    double p1, p2;
    double in[4];
    double out[4];
    int runs;
    const char* what;
};

struct Holder {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    FourInputNode h;
    gfunc* innerNode;
    Holder(short type, uint8_t mode, double p1, double p2, bool attach = true) : h(type, kHolderId) {
        innerNode = evalfix::add(inner.get(), kF44, 0, 0, inner_eval, 16);
        for (int i = 0; i < 4; ++i) innerNode->selectors[i] = static_cast<int16_t>(kSelectorFirstHolderInput + i);
        innerNode->tree = inner.get();
        innerNode->world = h.world.get();
        if (attach) h.node->innerTree = inner.get();
        h.node->optionMode = mode;
        h.node->params[0] = p1;
        h.node->params[1] = p2;
        SendHandlerMessage(h.node.get(), kMsgCompile);
    }
    void run(const double (&in)[4], short lane = 0) {
        std::fill(std::begin(gPasses), std::end(gPasses), 0);
        h.at(in[0], in[1], in[2], in[3], 0, lane);
    }
};

}  // namespace

TEST(FourInputHolders, PassesAndOutputStepsOfEachFamily) {
    const HolderCase cases[] = {
        {kF41, 0, 2, 0, {1, 2, 3, 4}, {4}, 1, "f41: p1 × inner output 1 after one pass"},
        {kF41, 0, 1, 3, {1, 2, 3, 4}, {2}, 4, "f41: Iterations 3 runs four passes on the inputs"},
        {kF41, 0, 0, 0, {E, 2, 3, 4}, {E}, 1, "f41: a scale of 0 keeps an empty inner output empty"},
        {kF43, 0, 0.5, 0, {1, 2, 3, 4}, {1, 2, 3}, 1, "f43: p1 × inner outputs 1 to 3"},
        {kF43, 0, 1, 0, {E, 2, 3, 4}, {E, E, E}, 1, "f43: an empty inner output 1 empties all three"},
        {kF42, 0, 0.5, 0, {1, 2, 3, 4}, {1.5, 3}, 1, "f42: Amplitude 0.5 gives the midpoint to the inner result"},
        {kF42, 0, 1, 2, {1, 2, 3, 4}, {4, 8}, 3, "f42: each pass feeds the previous outputs back"},
        {kF44, 1, 1, 2, {1, 2, 3, 4}, {2, 4, 6, 8}, 3, "f44, switch off: every pass reads the inputs"},
        {kF44, 0, 1, 2, {1, 2, 3, 4}, {4, 8, 12, 16}, 3, "f44, switch on: every pass reads the outputs"},
        {kF44, 0, 0.5, 1, {1, 2, 3, 4}, {1.75, 3.5, 5.25, 7}, 2, "f44: the blend starts from the inputs each pass"},
        {kF44, 1, 1, 0, {E, 2, 3, 4}, {E, E, E, E}, 1, "f44: an empty inner output 1 empties all four"},
    };
    for (const HolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder(c.type, c.mode, c.p1, c.p2);
        holder.run(c.in, 5);
        const int outputs = c.type == kF41 ? 1 : c.type == kF42 ? 2 : c.type == kF43 ? 3 : 4;
        for (int o = 0; o < outputs; ++o)
            for (int k = 0; k < kBlock; ++k) EXPECT_EQ(holder.h.node->lanes[5].outputs[o][k], c.out[o]) << o + 1;
        EXPECT_EQ(gPasses[5], c.runs);
        for (int r = 0; r < c.runs; ++r) EXPECT_EQ(gCounters[5][r], r);
        EXPECT_EQ(holder.inner->loopCounters[5], c.runs - 1);
        EXPECT_EQ(gPasses[0], 0);
    }
}

// A blend from an empty start reaches only a target taken whole.
TEST(FourInputHolders, BlendFromAnEmptyInputGivesTheTargetOnlyAtWeightOne) {
    gConstantMode = true;
    const double constants[4] = {5, 6, 7, 8};
    std::copy_n(constants, 4, gConstant);
    for (double p1 : {1.0, 0.5}) {
        Holder f44(kF44, 1, p1, 0);
        f44.run({1, E, 3, 4});
        EXPECT_EQ(f44.h.out(1), p1 == 1 ? 6 : E) << p1;
        EXPECT_EQ(f44.h.out(0), 1 + (5 - 1) * p1);
    }
    gConstantMode = false;
}

TEST(FourInputHolders, WithoutAnInnerTreeTheInputsPassOrZero) {
    const double in[4] = {1, NAN, 3, 4};
    struct Case {
        short type;
        double out[4];
    };
    for (Case c : {Case{kF41, {0}}, Case{kF42, {1, E}}, Case{kF43, {1, E, 0}}, Case{kF44, {1, E, 3, 4}}}) {
        SCOPED_TRACE(c.type);
        Holder holder(c.type, 0, 1, 4, false);
        holder.run(in);
        EXPECT_EQ(gPasses[0], 0);
        const int outputs = c.type == kF41 ? 1 : c.type == kF42 ? 2 : c.type == kF43 ? 3 : 4;
        for (int o = 0; o < outputs; ++o) EXPECT_EQ(holder.h.out(o), c.out[o]) << o + 1;
    }
}

TEST(FourInputHolders, PassCountIsClampedOnCompileAndAtUse) {
    struct Case {
        short type;
        double p2, stored;
        int runs;
    };
    for (Case c : {Case{kF41, 40, 32, 33}, Case{kF43, NAN, 0, 1}, Case{kF44, -3, 0, 1}, Case{kF42, 200, 128, 129},
                   Case{kF42, 7.9, 7.9, 8}}) {
        SCOPED_TRACE(testing::Message() << c.type << " p2 " << c.p2);
        Holder holder(c.type, 1, 1, c.p2);
        EXPECT_EQ(holder.h.node->params[1], c.stored);
        holder.run({1, 2, 3, 4});
        EXPECT_EQ(gPasses[0], c.runs);
    }
    // A count keyed or typed after the compile still runs at most 33 passes.
    Holder holder(kF44, 1, 1, 0);
    holder.h.node->params[1] = 1e9;
    holder.run({1, 2, 3, 4});
    EXPECT_EQ(gPasses[0], 33);
}

// Behind an infinity gate whose whole block was empty (input 1 or 4), the
// two- and four-output holders give empty outputs without running the inner
// tree and flag their own block empty; the next full block clears the flag.
// An unconnected input counts as not empty.
TEST(FourInputHolders, AnEmptyBlockAboveSkipsTheInnerTree) {
    for (short type : {kF42, kF44}) {
        for (int input : {0, 3}) {
            SCOPED_TRACE(testing::Message() << type << " input " << input + 1);
            Holder holder(type, 1, 1, 2);
            gfunc gate{};
            holder.h.node->fathers[input] = &gate;
            gate.lanes[2].recursion = 1;
            holder.run({1, 2, 3, 4}, 2);
            EXPECT_EQ(gPasses[2], 0);
            EXPECT_EQ(holder.h.node->lanes[2].recursion, 1);
            const int outputs = type == kF42 ? 2 : 4;
            for (int o = 0; o < outputs; ++o) EXPECT_EQ(holder.h.out(o, 2), E);
            if (type == kF42) {
                for (int c = 0; c < 2; ++c) EXPECT_EQ(holder.inner->channels[2][c][0], E);
            }
            gate.lanes[2].recursion = 0;
            holder.run({1, 2, 3, 4}, 2);
            EXPECT_EQ(gPasses[2], 3);
            EXPECT_EQ(holder.h.node->lanes[2].recursion, 0);
            holder.h.node->fathers[input] = nullptr;
            holder.run({1, 2, 3, 4}, 2);
            EXPECT_EQ(gPasses[2], 3);
        }
    }
}

// While a looper redirects the inner inputs of a lane, the holder's outputs
// are not reset to its inputs: the inner tree reads what the looper put there.
TEST(FourInputHolders, RedirectMarkKeepsTheOutputsAsTheLooperLeftThem) {
    Holder holder(kF44, 0, 1, 0);
    for (auto& out : holder.h.node->lanes[1].outputs) std::fill(std::begin(out), std::end(out), 100.0);
    holder.inner->redirectMarks[1] = 1;
    holder.run({1, 2, 3, 4}, 1);
    EXPECT_EQ(holder.h.out(0, 1), 101);
    EXPECT_EQ(holder.h.out(3, 1), 104);
    holder.inner->redirectMarks[1] = 0;
    holder.run({1, 2, 3, 4}, 1);
    EXPECT_EQ(holder.h.out(0, 1), 2);
}

// The f42 holder feeds its outputs back as inner inputs 1 and 2 only;
// inputs 3 and 4 stay the holder's, also when an earlier preparation left
// another output kind on it.
TEST(FourInputHolders, CompilingTwiceKeepsTheTwoOutputWiring) {
    Holder holder(kF42, 0, 1, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        holder.h.node->outputKind = 16;
        SendHandlerMessage(holder.h.node.get(), kMsgCompile);
        EXPECT_EQ(holder.h.node->outputKind, 8);
        EXPECT_EQ(holder.inner->holderFeedFlag, 1);
        const LaneSlot& inner = holder.innerNode->lanes[0];
        const LaneSlot& outer = holder.h.node->lanes[0];
        EXPECT_EQ(inner.inputs[0], outer.outputs[0]);
        EXPECT_EQ(inner.inputs[1], outer.outputs[1]);
        EXPECT_EQ(inner.inputs[2], outer.inputs[2]);
        EXPECT_EQ(inner.inputs[3], outer.inputs[3]);
    }
}

TEST(FourInputHolders, F44RecursionSwitchIsZeroOrOne) {
    FourInputNode n(kF44, kHolderId);
    n.node->optionMode = 5;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->optionMode, 1);
    EXPECT_EQ(n.node->optionKind, 6);
}
