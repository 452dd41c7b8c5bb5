/*
 * Exercises helpers that bind a picture input to a node, fill a node's outputs in every lane, and
 * follow or rewire links between nodes. A link is an entry in the son's fathers array, so the last
 * test edits those entries directly between calls, and its results depend on node order.
 */
#include <gtest/gtest.h>

#include "engine/eval_fixture.h"
#include "engine/evaluation/node_services.h"

using namespace evalfix;

TEST(NodeServices, PictureInputBinding) {
    TestWorld w;
    uint8_t pixels[64] = {};
    PMinput& in = w->inputs[7];
    in.pix = {pixels, 8, 8, 8, 8, 0, 0, 0, nullptr};
    in.kind = kKindBorrowedPicture;
    struct Case { int16_t slot, expect; };
    // Slots are clamped to 0..7 and written back to the node. Input 0 has no picture here, so its
    // base must be null and the other fields are not checked.
    for (const Case& c : {Case{9, 7}, Case{-2, 0}, Case{7, 7}}) {
        gfunc n{};
        n.world = w.get();
        n.slot = c.slot;
        n.params[0] = 2.0;
        pictinfos info{};
        prepare_pictmovie_input(&n, &info);
        EXPECT_EQ(n.slot, c.expect);
        EXPECT_EQ(n.pictInput, &w->inputs[c.expect]);
        if (c.expect == 0) {
            EXPECT_EQ(info.base, nullptr);
            continue;
        }
        EXPECT_EQ(info.base, pixels);
        EXPECT_EQ(info.grey8, 1);
        EXPECT_EQ(info.borrowed, 1);
        EXPECT_EQ(info.movie, 0);
        EXPECT_EQ(info.guardA, kPictGuard);
        // 8 / 6.283 is about 1.273; times params[0] = 2 that gives about 2.546.
        EXPECT_EQ(info.scaleB, 8 / 6.283185307179586 * 2.0);
    }
}

TEST(NodeServices, AssignOutputValues) {
    gfunc n{};
    KV_assignoutputvalues(&n, 3.5);
    for (const LaneSlot& lane : n.lanes)
        for (int k = 0; k < kBlock; ++k) {
            EXPECT_EQ(lane.outputs[0][k], 3.5);
            EXPECT_EQ(lane.outputs[2][k], 3.5);
            EXPECT_EQ(lane.outputs[3][k], -3.5);
            EXPECT_EQ(lane.outputs[4][k], -3.5);
        }
}

TEST(NodeServices, SonsReconnectAndColourOnlyMarking) {
    TestWorld w;
    gfunc* a = add(w.get(), kF11, 1, 0, eval_sum);
    gfunc* early = add(w.get(), kF11, 1, 0, eval_sum);
    gfunc* from = add(w.get(), kF11, 1, 0, eval_sum);
    early->fathers[0] = from;  // a link from an earlier node stays
    gfunc* f43 = add(w.get(), kF43, 1, 1, eval_pattern, 14, from);
    gfunc* f21 = add(w.get(), kF21, 1, 1, eval_pattern, 1, from);
    gfunc* below = add(w.get(), kF11, 1, 2, eval_sum, 1, f21);
    gfunc* sons[6];
    EXPECT_EQ(arb_findSons(w.get(), from, 0, sons), 3);
    EXPECT_EQ(sons[0], early);

    propagateEvalflag(w.get(), a, 1);  // no sons: nothing
    // Node 1 is early; cutting its link makes f43 the first son of from, as the next call needs.
    w->nodes[1].fathers[0] = nullptr;
    propagateEvalflag(w.get(), from, 1);  // first son f43: stops at once
    EXPECT_EQ(f21->evalFlag, 0);
    EXPECT_EQ(f43->evalFlag, 0);
    propagateEvalflag(w.get(), f21, 1);
    EXPECT_EQ(below->evalFlag, 1);

    early->fathers[0] = from;
    // early has index 1, before from at index 2, so its link stays while the later f43 and f21
    // move to a.
    arb_reconnect(w.get(), from, a);
    EXPECT_EQ(early->fathers[0], from);
    EXPECT_EQ(f43->fathers[0], a);
    EXPECT_EQ(f21->fathers[0], a);
}
