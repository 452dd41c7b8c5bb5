/*
 * Checks how KV_prepare_evaluation makes a hand-built node tree ready to evaluate, and how
 * SetPackinsflag derives an input mode from the father. Apart from the packing cases, a test calls
 * init_world, then add with type, id, row, evaluator, output kind and fathers, then prepares the
 * world and inspects it. Preparation clears the change flags it acts on, so altering the structure
 * of a prepared world means setting structureChanged again. Inputs and channels are compared by
 * address within one lane.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/eval_fixture.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"

using namespace evalfix;

namespace {

// Counts messages 7 and 8 per node.
int gCompile[kMaxNodes], gPrepare[kMaxNodes];
void counting_handler(gfunc* n, short msg, double*, double*, double*) {
    if (msg == kMsgCompile) ++gCompile[n->uid];
    if (msg == kMsgPrepare) ++gPrepare[n->uid];
}

}  // namespace

TEST(Preparation, OutputRowChannelsAndMaster) {
    // masterOutputs counts only the first node of the row: kF22 beside kF21 gives 2 + 1 = 3
    // channels but 2 master outputs, and five kF44 give 20 outputs, cut to 16.
    struct Case { std::vector<int16_t> row; int channels; std::vector<uint8_t> kinds; int masterOutputs; };
    const Case cases[] = {
        {{kF21}, 1, {1}, 1},
        {{kF25}, 5, {13, 13, 13, 13, 13}, 5},
        {{kF22, kF21}, 3, {8, 8, 1}, 2},
        {{kF44, kF44, kF44, kF44, kF44}, 16, std::vector<uint8_t>(16, 16), 4},  // at most 16 channels
    };
    // Indexed by node type, so it depends on the values of the type constants.
    const KindCode kindOf[19] = {0, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 16, 13};
    for (const Case& c : cases) {
        TestWorld w;
        init_world(w.get());
        // Takes index 0 in row 0, so the output row, and with it the master, starts at index 1.
        add(w.get(), kF11, 1, 0, eval_sum);
        for (int16_t t : c.row) add(w.get(), t, 1, 1, eval_pattern, kindOf[t]);
        KV_prepare_evaluation(w.get(), 1);
        EXPECT_EQ(w->masterIndex, 1);
        EXPECT_EQ(w->outputRowCount, int(c.row.size()));
        EXPECT_EQ(w->channelCount, c.channels);
        EXPECT_EQ(w->masterOutputCount, c.masterOutputs);
        for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(w->channelKinds[ch], c.kinds[ch]);
        EXPECT_EQ(w->channels[5][0], w->nodes[1].lanes[5].outputs[0]);
        EXPECT_EQ(w->version, 23);
    }
}

TEST(Preparation, MasterInputWiring) {
    TestWorld w;
    init_world(w.get());
    gfunc* a = add(w.get(), kF21, 1, 0, eval_pattern);
    a->selectors[1] = 9;  // W: uniform in a table row, but level 0 reads input 2 varying
    gfunc* b = add(w.get(), kF41, 1, 0, eval_pattern);
    b->inputKind = 12;  // two coordinate pairs, no selectors: X, Y, X, Y
    gfunc* c = add(w.get(), kF41, 1, 1, eval_pattern);
    c->selectors[0] = 10;
    c->selectors[1] = 11;
    c->selectors[2] = 13;
    c->fathers[3] = a;
    c->selectors[3] = 1;
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(a->inputModes[1], kInputVarying);
    EXPECT_EQ(a->lanes[3].inputs[1], w->lanes[3].masterInputs[3]);
    const int expectB[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b->lanes[2].inputs[i], w->lanes[2].masterInputs[expectB[i]]);
    // Selector 10 means master input 4, uniform, here; the companion-program case below moves the
    // same selector to input 0, varying.
    EXPECT_EQ(c->lanes[1].inputs[0], w->lanes[1].masterInputs[4]);
    EXPECT_EQ(c->inputModes[0], kInputUniform);
    EXPECT_EQ(c->lanes[1].inputs[3], a->lanes[1].outputs[0]);
    EXPECT_EQ(a->selectors[0], 6);  // unset selectors take the default master inputs
    gfunc* orphan = add(w.get(), kF21, 1, 2, eval_pattern);
    orphan->selectors[0] = 3;  // a father selector without a father: X, varying
    // The first preparation cleared this flag; without it the new node would stay unwired.
    w->structureChanged = 1;
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(orphan->lanes[4].inputs[0], w->lanes[4].masterInputs[0]);
    EXPECT_EQ(orphan->inputModes[0], kInputVarying);
    // Drops orphan, the node at index 3, and keeps a, b and c.
    w->count = 3;

    // Companion-program input: selectors 10 and 11 read X and Y per sample.
    w->programFlag = 1;
    w->masterInputMode = 3;
    w->structureChanged = 1;
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(c->lanes[1].inputs[0], w->lanes[1].masterInputs[0]);
    EXPECT_EQ(c->lanes[1].inputs[1], w->lanes[1].masterInputs[1]);
    EXPECT_EQ(c->inputModes[0], kInputVarying);
    EXPECT_EQ(c->inputModes[2], kInputUniform);
}

TEST(Preparation, PackingRules) {
    // The fields starting with f describe the father; sel is the father output the child reads,
    // counted from 1, and expect is the mode the child's input 0 gets.
    struct Case { int16_t ftype, fid; KindCode fout; int16_t fInMode0, fInMode1; int16_t sel; int16_t expect; };
    const Case cases[] = {
        {kF21, 5, 2, 1, 1, 1, 2},    // 1: a packed father
        {kF21, 5, 3, 1, 1, 1, 3},
        {kF11, 5, 1, 0, 0, 1, 0},    // 2: f11 fed uniformly
        {kF21, 5, 0, 1, 1, 1, 0},    // 3: single output declared uniform
        {kF22, 5, 4, 1, 0, 2, 0},    // 4: second output uniform
        {kF22, 5, 4, 1, 1, 2, 1},
        {kF23, 5, 9, 1, 1, 3, 0},    // 5: uniform z
        {kF23, 5, 9, 1, 1, 2, 1},
        {kF21, 5, 1, 1, 1, 1, 1},    // 6: varying
        {kF11, 0, 1, 3, 1, 1, 3},    // "Ax+B" passes a packed input on
    };
    // Zeroed nodes without a world are enough here. In the last row the father's output kind is 1,
    // yet the child gets 3, the mode of the father's own input.
    for (const Case& c : cases) {
        gfunc f{}, n{};
        f.type = c.ftype;
        f.id = c.fid;
        f.outputKind = c.fout;
        f.inputModes[0] = c.fInMode0;
        f.inputModes[1] = c.fInMode1;
        n.type = kF21;
        n.fathers[0] = &f;
        n.selectors[0] = c.sel;
        SetPackinsflag(&n);
        EXPECT_EQ(n.inputModes[0], c.expect) << c.ftype << "/" << c.fid;
    }
    // The other half of that rule: the child is now the id 0 node, and its own outputKind must
    // change from 0 to 3.
    gfunc f{}, n{};
    f.type = kF21;
    f.outputKind = 3;
    n.type = kF11;
    n.id = 0;
    n.fathers[0] = &f;
    SetPackinsflag(&n);
    EXPECT_EQ(n.outputKind, 3);  // an "Ax+B" fed by a packed link passes it on
}

TEST(Preparation, LoopsAreMarked) {
    TestWorld w;
    init_world(w.get());
    // Loops are numbered from 1 in node order, and a member carries bit 1 << loopIndex: 2 for
    // looper's loop, 4 for iter's. Bit 0 is set on the nodes below a loop start, in the body or
    // after it. The id 30 node closes looper's loop, so below keeps only bit 0.
    gfunc* looper = add(w.get(), kF23, 44, 0, eval_pattern, 14);
    gfunc* body = add(w.get(), kF11, 1, 1, eval_sum, 1, looper);
    gfunc* memory = add(w.get(), kF11, 30, 2, eval_sum, 1, body);
    gfunc* below = add(w.get(), kF11, 1, 3, eval_sum, 1, memory);
    gfunc* iter = add(w.get(), kF11, 28, 3, eval_sum, 1, memory);  // loop 2 with no end
    gfunc* after = add(w.get(), kF11, 1, 4, eval_sum, 1, iter);
    add(w.get(), kF21, 1, 5, eval_pattern, 1, below, after);
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(looper->loopIndex, 1);
    EXPECT_EQ(iter->loopIndex, 2);
    EXPECT_EQ(body->loopFlags, 1u | 2u);
    EXPECT_EQ(memory->loopFlags, 1u | 2u);  // the memory component is in the body
    EXPECT_EQ(below->loopFlags, 1u);
    EXPECT_EQ(after->loopFlags, 1u);        // no loop end below: deferred, not a member
    EXPECT_EQ(w->hasLoops, 1);
}

TEST(Preparation, LoopsFifteenAndUpHaveTheirBit) {
    TestWorld w;
    init_world(w.get());
    gfunc* starters[17];
    // The starters get loop indices 1 to 17; a memory node under the last one has flags 1 + 131072
    // = 131073, more than 16 bits can hold.
    for (int i = 0; i < 17; ++i) {
        starters[i] = add(w.get(), kF11, 28, 0, eval_sum);
    }
    gfunc* mem = add(w.get(), kF11, 30, 1, eval_sum, 1, starters[16]);
    add(w.get(), kF11, 1, 2, eval_sum, 1, mem);
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(starters[16]->loopIndex, 17);
    EXPECT_EQ(mem->loopFlags, 1u | (1u << 17));
}

TEST(Preparation, MessagesFollowTheChangeFlags) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF11, 1, 0, eval_sum)->handler = counting_handler;
    add(w.get(), kF21, 1, 1, eval_pattern, 1, &w->nodes[0])->handler = counting_handler;
    std::fill(std::begin(gCompile), std::end(gCompile), 0);
    std::fill(std::begin(gPrepare), std::end(gPrepare), 0);
    KV_prepare_evaluation(w.get(), 1);  // structure changed: 7 and 8
    EXPECT_EQ(gCompile[1], 1);
    EXPECT_EQ(gPrepare[1], 1);
    w->paramsChanged = 1;
    KV_prepare_evaluation(w.get(), 1);  // parameters only: 8
    EXPECT_EQ(gCompile[1], 1);
    EXPECT_EQ(gPrepare[1], 2);
    KV_prepare_evaluation(w.get(), 1);  // nothing changed
    EXPECT_EQ(gPrepare[1], 2);
    EXPECT_EQ(w->structureChanged, 0);
    EXPECT_EQ(w->paramsChanged, 0);
}

TEST(Preparation, InheritedOffsetsAndFirstOffsetNode) {
    TestWorld w;
    init_world(w.get());
    gfunc* off = add(w.get(), kF33, 1, 0, eval_pattern, 14);  // "3D Offset"
    off->params[0] = 1;
    off->params[1] = 2;
    off->params[2] = 3;
    // The x offsets add up along the chain: 1 from off plus 10 here gives 11, which flagged
    // inherits unchanged.
    gfunc* xa = add(w.get(), kF11, 20, 1, eval_sum, 1, off);  // "x+A" on output 1
    xa->params[0] = 10;
    gfunc* flagged = add(w.get(), kF21, 1, 2, eval_pattern, 1, xa);
    flagged->evalFlag = kEvalColourOnly;
    // A stale value, so that the zero checks below show preparation clearing the outputs of a
    // colour-only node.
    flagged->lanes[6].outputs[3][2] = 5.0;
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(w->firstOffsetNode, off);
    EXPECT_EQ(w->firstOffsetZ, 3.0);
    EXPECT_EQ(off->offsets[2], 3.0);
    EXPECT_EQ(xa->offsets[0], 11.0);
    EXPECT_EQ(flagged->offsets[0], 11.0);
    EXPECT_EQ(flagged->lanes[6].outputs[0][2], 0.0);
    EXPECT_EQ(flagged->lanes[6].outputs[3][2], 0.0);
    // 0.0 and -0.0 compare equal, so only the sign bit shows that output 3 holds the negated zero.
    EXPECT_TRUE(std::signbit(flagged->lanes[6].outputs[3][2]));
}

TEST(Preparation, AlphaOutputFlagAndReturnedFamily) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF24, 1, 0, eval_pattern, 16);
    w->colorFuncIndex = 12;
    EXPECT_EQ(KV_prepare_evaluation(w.get(), 1), kF24);
    EXPECT_EQ(w->alphaOutput, 1);
    w->colorFuncIndex = 3;
    // The first call left both change flags clear and none is set here, yet alphaOutput must
    // follow the new colorFuncIndex, so it cannot depend on those flags.
    KV_prepare_evaluation(w.get(), 1);
    EXPECT_EQ(w->alphaOutput, 0);
}
