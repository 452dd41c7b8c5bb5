// The memory components of f43 and f44 over a few passes of a loop: the
// loop counter of the owning tree decides when they start again.
#include <gtest/gtest.h>

#include <cmath>

#include "four_input_fixture.h"

namespace {

constexpr double E = gINFINITY;

// One evaluation: the loop counter the lane shows during it and the four inputs.
struct Pass {
    int16_t counter;
    double in[4];
};

// Rows list only the passes they need; the remaining entries are zero-initialised, and the test
// takes an all-zero input as the end of the list. A row therefore cannot use four zero inputs as a
// real pass.
struct MemoryCase {
    short type, id;
    double p[3];
    Pass passes[3];
    double out[4];  // NaN: not checked
    const char* what;
    bool relief = false;
};

// Stands in the expected outputs for a value that is not compared. It has to be NaN, because E is
// itself an expected result in some rows.
constexpr double X = std::numeric_limits<double>::quiet_NaN();

// Expected outputs are those after the last listed pass. Memory Add with start 1 and gain 2 gives
// 1 + 1·0.5·2 = 2 in x, and the next pass adds 1·1·2 to make 4. The f44 smoothstep row holds alpha
// 12 after its first pass; at t = 0.5 the second gives (12 + 6)/2 = 9 and red (1 + 5)/2 = 3. In
// the Level row the kept maximum 2 rises to 2.5, so a w of 2.2 does not replace the colour.
const MemoryCase kCases[] = {
    {kF43, 8, {1, 2, -1}, {{0, {1, 2, 3, 0.5}}}, {2, 3, 4}, "Memory Add outside a loop: start + (x, y, z)·w·gain"},
    {kF43, 8, {1, 2, -1}, {{0, {1, 2, 3, 0.5}}, {1, {1, 1, 1, 1}}}, {4, 5, 6}, "Memory Add gathers the next pass"},
    {kF43, 8, {1, 2, -1}, {{0, {1, 2, 3, 0.5}}, {0, {1, 1, 1, 1}}}, {3, 3, 3}, "Memory Add starts again at counter 0"},
    {kF43, 8, {0, 1, -1}, {{0, {1, 2, 3, 0.5}}, {1, {1, 1, 1, E}}}, {0.5, 1, 1.5}, "Memory Add: an empty w·gain is skipped"},
    {kF43, 9, {}, {{0, {100, 100, 100, -1}}}, {-64, -64, -64}, "Memory Max: x·w below −64 gives −64"},
    {kF43, 9, {}, {{0, {100, 1, 1, -1}}, {1, {2, 3, 4, 2}}}, {4, 6, 8}, "Memory Max keeps the largest w·c"},
    {kF43, 11, {0, 2, 6}, {{0, {1, 1, 1, -1}}}, {0, 2, 6}, "Memory w Alpha ignores w ≤ 0"},
    {kF43, 11, {0, 2, 6}, {{0, {1, 1, 1, 2}}}, {0.5, 1.5, 3.5}, "Memory w Alpha moves by w/4"},
    {kF43, 11, {0, 2, 6}, {{0, {1, 1, 1, 2}}, {1, {3, 3, 3, 4}}}, {3, 3, 3}, "Memory w Alpha: w ≥ 4 replaces"},
    {kF43, 12, {}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, 2}}, {2, {7, 7, 7, 3}}}, {5, 5, 5, 2}, "w Min keeps the later of equal w"},
    {kF43, 13, {}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, 2}}, {2, {7, 7, 7, 1}}}, {1, 1, 1, 2}, "w Max keeps the earlier of equal w"},
    {kF43, 13, {}, {{0, {E, 1, 1, 2}}}, {E, E, E, -E}, "w Max with nothing gathered: empty"},
    {kF44, 1, {0, 1, 0}, {{0, {1, 2, 3, 8}}}, {1, 2, 3, 12}, "Memory w Alpha: a high w takes the colour, alpha w + 4"},
    {kF44, 1, {0, 1, 0}, {{0, {1, 2, 3, -1}}}, {X, X, X, -1}, "Memory w Alpha: t 0 keeps alpha −1"},
    {kF44, 1, {0, 1, 0}, {{0, {1, 2, 3, 8}}, {1, {5, 5, 5, 2}}}, {3, 3.5, 4, 9}, "Memory w Alpha: smoothstep 0.5"},
    {kF44, 2, {1, 0, -1}, {{0, {2, 4, 6, 0.5}}, {1, {1, 1, 1, -1}}, {2, {1, 1, 1, 3}}}, {2, 3, 4, 3.25}, "Weighted Add"},
    {kF44, 8, {0, 0, -1}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, 1}}, {2, {7, 7, 7, 3}}}, {7, 7, 7, 3}, "w Max, Feather 0: hard maximum"},
    {kF44, 8, {0.5, 0, -1}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, 2.2}}}, {1, 1, 1, 2.5}, "w Max: the kept maximum rises by Level"},
    {kF44, 8, {0, 0, -1}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, E}}}, {1, 1, 1, 2}, "w Max: an empty w is skipped"},
    {kF44, 8, {0, 0, -1}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, NAN}}}, {1, 1, 1, 2}, "w Max: a NaN w is skipped"},
    {kF44, 8, {0, 0.5, -1}, {{0, {1, 1, 1, 2}}, {1, {5, 5, 5, 2}}}, {3, 3, 3, 2.03125}, "w Max, Feather 0.5: soft step"},
    {kF44, 11, {1, -1, -1}, {{0, {1, 2, 3, -1}}, {1, {1, 1, 1, 2}}}, {2, 3, 4, 2}, "Memory Add: a negative w adds no alpha"},
    {kF44, 12, {2, 1, -1}, {{0, {16, 16, 16, 4}}, {1, {16, 16, 16, 4}}}, {3, 3, 3, 0.75}, "Fractal Add: K0, then K0·K1"},
    {kF44, 13, {0, -1, -1}, {{0, {1, 1, 1, 3}}, {1, {4, 4, 4, 5}}, {2, {1, 1, 1, -2}}}, {2, 2, 2, 2}, "Memory Diff, Smoothness 0"},
    {kF44, 13, {0, -1, -1}, {{0, {1, 1, 1, 3}}, {1, {4, 4, 4, 5}}}, {0, 0, 0, 2}, "Memory Diff in relief keeps its colour", true},
    {kF44, 8, {0, 0, -1}, {{0, {1, 1, 1, 2}}}, {X, X, X, 2}, "w Max in relief still updates w", true},
};

}  // namespace

TEST(FourInputMemories, FoldAndResetAsDescribed) {
    for (const MemoryCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.id << ": " << c.what);
        // One node serves all passes of a row, because the memory lives in its outputs and must
        // survive from one evaluation to the next.
        FourInputNode n(c.type, c.id);
        n.set(c.p[0], c.p[1], c.p[2]);
        // The row runs on lane 3, so the flag, the counter and the outputs must all be those of
        // lane 3; code that read lane 0 instead would show up here.
        n.world->lanes[3].fractal.flag = c.relief ? 1 : 0;
        for (const Pass& p : c.passes) {
            if (p.in[0] == 0 && p.in[1] == 0 && p.in[2] == 0 && p.in[3] == 0) break;
            // The counter has to be in place before the evaluation, which reads it to decide
            // whether to start again.
            n.world->loopCounters[3] = p.counter;
            n.at(p.in[0], p.in[1], p.in[2], p.in[3], 0, 3);
        }
        // The f43 memories with ids 12 and 13 also write the gathered w as a fourth output; the
        // lower f43 ids are checked on three.
        const int outputs = c.type == kF43 && c.id < 12 ? 3 : 4;
        for (int o = 0; o < outputs; ++o) {
            if (std::isnan(c.out[o])) continue;
            // The allowed error grows with the expected value, so rows that expect E are compared
            // on a relative scale.
            for (int k = 0; k < kBlock; ++k)
                EXPECT_NEAR(n.node->lanes[3].outputs[o][k], c.out[o], 1e-12 * std::max(1.0, std::fabs(c.out[o])))
                    << "output " << o + 1;
        }
        n.world->lanes[3].fractal.flag = 0;
    }
}

// A counter that is not 0 never resets: a memory in a nested loop keeps
// gathering until the whole nest starts again; a node without an owning
// tree starts again at every evaluation.
TEST(FourInputMemories, OnlyCounterZeroOrNoTreeResets) {
    FourInputNode n(kF44, 11);
    n.set(1, -1, -1);
    // Any counter other than 0 would do; 7 stands for a loop already under way.
    n.world->loopCounters[0] = 7;
    // The outputs are the memory, so filling them with 10 acts as an earlier sum: the next pass
    // must give 10 + 1·1 = 11.
    for (auto& out : n.node->lanes[0].outputs) std::fill(std::begin(out), std::end(out), 10.0);
    EXPECT_EQ(n.at(1, 1, 1, 1), 11.0);
    // The counter is still 7, so the restart seen below can only come from the missing tree. The
    // second call gives 1 again and not 2.
    n.node->tree = nullptr;
    EXPECT_EQ(n.at(1, 1, 1, 1), 1.0);
    EXPECT_EQ(n.at(1, 1, 1, 1), 1.0);
}

// The prepared state is an empty colour with w at −E, the lowest start for a maximum, so the first
// ordinary w can replace it.
TEST(FourInputMemories, WMaxPreparationEmptiesEveryLane) {
    FourInputNode n(kF43, 13);
    // Leftover values in every lane make sure that the preparation, and not a fresh node, supplies
    // the expected state.
    for (LaneSlot& slot : n.node->lanes)
        for (auto& out : slot.outputs) std::fill(std::begin(out), std::end(out), 3.0);
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    for (const LaneSlot& slot : n.node->lanes)
        for (int o = 0; o < kMaxOutputs; ++o)
            for (double v : slot.outputs[o]) EXPECT_EQ(v, o < 3 ? E : -E) << o + 1;
}

// The f44 memories that answer as their one-input twins share their
// prepared values: Fractal Add's weights and Diff's smoothing.
TEST(FourInputMemories, TwinsShareThePreparedValues) {
    FourInputNode diff(kF44, 13);
    diff.set(0.5, -1, -1);  // q = 0.5, r = 2
    diff.world->loopCounters[0] = 0;
    // The memory starts at 0, so the scaled difference is 0.1·2 = 0.2. It lies below q = 0.5,
    // where the rounded part applies: (0.04 + 0.25)·0.5 = 0.145. The last argument selects output
    // 4, the alpha.
    EXPECT_EQ(diff.at(1, 1, 1, 0.1, 3), (0.2 * 0.2 + 0.25) * 0.5);
    diff.world->loopCounters[0] = 1;
    // The second pass starts from 0.145. The scaled difference of 5.71 is well beyond q, so the
    // plain absolute value applies and the result is 2.855.
    EXPECT_DOUBLE_EQ(diff.at(1, 1, 1, 3, 3), std::fabs((0.145 - 3) * 2) * 0.5);
}
