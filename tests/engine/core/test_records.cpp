/*
 * Pins down the memory layout of world and node records: compile-time checks keep them copyable as
 * raw bytes and the lanes on their own cache lines, while the tests read one stretch of storage
 * through two views, as a world and as its tree, or as a packed link and as separate outputs.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/core/world.h"
#include "engine/world_fixture.h"

static_assert(std::is_trivially_copyable_v<gfunc>, "nodes are copied whole");
static_assert(std::is_trivially_copyable_v<smalltree>, "compiled trees are copied whole");
static_assert(std::is_trivially_copyable_v<sfuncSystem>, "worlds are copied whole (arb_Copy)");
static_assert(alignof(LaneSlot) >= 64, "lanes written by different threads share no cache line");
static_assert(alignof(LaneRecord) >= 64, "lane records written by different threads share no cache line");

TEST(Records, AWorldIsItsMainTree) {
    TestWorld w;
    w->count = 3;
    w->nodes[2].uid = 42;
    w->outputLevel = 4;
    smalltree* tree = w.get();
    EXPECT_EQ(static_cast<void*>(tree), static_cast<void*>(w.get()));
    EXPECT_EQ(tree->count, 3);
    EXPECT_EQ(tree->nodes[2].uid, 42);
    EXPECT_EQ(tree->outputLevel, 4);
    EXPECT_EQ(static_cast<sfuncSystem*>(tree), w.get());
}

TEST(Records, APackedLinkReadsChannelsEightDoublesApart) {
    TestWorld w;
    gfunc& father = w->nodes[0];
    for (int k = 0; k < kMaxOutputs; ++k)
        for (int s = 0; s < kBlock; ++s) father.lanes[3].outputs[k][s] = 10.0 * k + s;
    const double* packed = father.lanes[3].outputs[0];
    // The fourth channel of a four-channel link is output 4, eight doubles after output 3.
    EXPECT_EQ(packed + 3 * kBlock, father.lanes[3].outputs[3]);
    // Index 3 * 8 + 5 lands on sample 5 of outputs[3], filled above with 10.0 * 3 + 5 = 35.
    EXPECT_EQ(packed[3 * kBlock + 5], 35.0);
    EXPECT_EQ(packed[4 * kBlock + 7], 47.0);
}

TEST(Records, EmptySampleThreshold) {
    // The threshold is a large finite limit tested with >=, so 1e250 itself already counts as
    // empty.
    EXPECT_TRUE(1e250 >= gINFINITY);
    EXPECT_FALSE(9.9e249 >= gINFINITY);
}

TEST(Records, ANewWorldIsCleared) {
    TestWorld w;
    EXPECT_EQ(w->count, 0);
    EXPECT_EQ(w->nodes[31].fathers[3], nullptr);
    EXPECT_EQ(w->compiled[15], nullptr);
    EXPECT_EQ(w->tables.perm[1024], 0u);
    EXPECT_EQ(w->fileScratch[kFileScratchBytes - 1], 0);
}
