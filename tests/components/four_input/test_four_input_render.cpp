// Trees of four-input components render the same picture in one band and
// in eight, each band in its own lane: random mix, 4D Perlin noise, w
// fractal noise and Z² + C over them; and a colour tree of RGB Mix, Packed
// Alpha *w over packed colours and w Color Shift.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"
#include "components/render_fixture.h"
#include "engine/lifecycle_fixture.h"
#include "engine/core/world_tables.h"

using namespace evalfix;

namespace {

void prepare_lanes(sfuncSystem* w) {
    init_world(w);
    KV_srandom(7778);
    arb_init_Tables(w);
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.octaves = 16;
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}

// True when the picture is not flat: the tree really reached the pixels.
void expect_not_flat(const std::vector<uint8_t>& picture) {
    int distinct = 0;
    for (size_t i = 4; i < picture.size(); i += 4) distinct += std::memcmp(&picture[i], &picture[i - 4], 4) != 0;
    EXPECT_GT(distinct, 100);
}

// A looper of the given id over F = w Rotate and G = w Offset of the master
// position, at level 1.
gfunc* rotate_offset_looper(sfuncSystem* w, short id, double iterations, double multiplier) {
    gfunc* F = bound_component(w, kF43, 7, 0, {}, {6, 7, 6, 7});
    F->params[0] = 0.7;
    F->params[1] = 0.3;
    gfunc* G = bound_component(w, kF43, 5, 0, {}, {6, 7, 7, 6});
    G->params[0] = 0.3;
    G->params[1] = -0.2;
    gfunc* looper = bound_component(w, kF43, id, 1, {F, F, G, G}, {1, 2, 1, 2});
    looper->params[0] = iterations;
    looper->params[1] = multiplier;
    return looper;
}

// An f44 " Memory Add" of the gain gathers the source's passes at the
// level, the output node after it; the picture is the same for every band
// count. Returns the memory.
gfunc* expect_gathered_picture(sfuncSystem* w, gfunc* source, uint8_t level, double gain) {
    gfunc* memory = bound_component(w, kF44, 11, level, {source, source, source, source}, {1, 2, 3, 1});
    memory->params[0] = gain;
    bound_component(w, kF43, 31, static_cast<uint8_t>(level + 1), {memory, memory, memory, memory}, {1, 2, 3, 4});
    expect_one_picture_at_one_and_eight_bands(w);
    return memory;
}

}  // namespace

TEST(FourInputRender, OneAndEightBandsGiveTheSamePicture) {
    const int bands = KV_RenderBands();
    TestWorld w;
    prepare_lanes(w.get());
    gfunc* mix = bound_component(w.get(), kF41, 4, 0, {}, {6, 7, 6, 7});
    mix->params[0] = 2.0;
    gfunc* perlin = bound_component(w.get(), kF41, 6, 0, {}, {6, 7, 7, 6});
    gfunc* fractal = bound_component(w.get(), kF41, 9, 1, {mix, perlin}, {1, 1, 6, 7});
    fractal->componentFlag = 1;
    gfunc* mandel = bound_component(w.get(), kF42, 17, 2, {fractal, perlin, mix}, {1, 1, 1, 7});
    mandel->params[0] = 12;
    const std::vector<uint8_t> one = render_bands(w.get(), 1);
    const std::vector<uint8_t> eight = render_bands(w.get(), 8);
    EXPECT_EQ(one, eight);
    expect_not_flat(one);
    KV_SetRenderBands(bands);
}

TEST(FourInputRender, ColourCompositingGivesTheSamePictureInOneAndEightBands) {
    const int bands = KV_RenderBands();
    TestWorld w;
    prepare_lanes(w.get());
    // Two packed colours of the master position, a palette mix, the first
    // composited over the second by the mix's alpha, then hue-turned by w.
    gfunc* packA = bound_component(w.get(), kF41, 0, 0, {}, {6, 7, 6, 7});
    gfunc* packB = bound_component(w.get(), kF41, 0, 0, {}, {7, 6, 7, 6});
    gfunc* mix = bound_component(w.get(), kF43, 0, 0, {}, {6, 7, 6, 7});
    gfunc* alpha = bound_component(w.get(), kF43, 14, 1, {packA, packB, mix, mix}, {1, 1, 1, 2});
    bound_component(w.get(), kF43, 24, 2, {alpha, alpha, alpha, mix}, {1, 2, 3, 3});
    const std::vector<uint8_t> one = render_bands(w.get(), 1);
    const std::vector<uint8_t> eight = render_bands(w.get(), 8);
    EXPECT_GE(alpha->inputModes[0], 2);  // the colours did arrive packed
    EXPECT_GE(alpha->inputModes[1], 2);
    EXPECT_EQ(one, eight);
    expect_not_flat(one);
    KV_SetRenderBands(bands);
}

// F = w Rotate and G = w Offset fed back through each looper, its body an
// f44 " Memory Add" gathering every pass.
TEST(FourInputRender, LoopersAndTheirMemoriesGiveTheSamePictureForEveryBandCount) {
    const int bands = KV_RenderBands();
    for (short id : {short(26), short(27), short(28)}) {
        SCOPED_TRACE(id);
        TestWorld w;
        prepare_lanes(w.get());
        gfunc* looper = rotate_offset_looper(w.get(), id, 2, 0.25);
        gfunc* memory = expect_gathered_picture(w.get(), looper, 2, 0.2);
        EXPECT_EQ(memory->loopFlags & ~1u, 2u);  // in the looper's body
    }
    KV_SetRenderBands(bands);
}

// Each family's holder in both recursion modes, its inner tree a memory or
// a plain component on the holder's inputs, run three times a block.
TEST(FourInputRender, HoldersGiveTheSamePictureForEveryBandCount) {
    const int bands = KV_RenderBands();
    struct Case {
        short type, innerType, innerId;
    };
    for (Case c : {Case{kF41, kF41, 1}, Case{kF42, kF42, 1}, Case{kF43, kF43, 11}, Case{kF44, kF44, 11}}) {
        for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
            SCOPED_TRACE(testing::Message() << c.type << " mode " << int(mode));
            TestWorld w;
            prepare_lanes(w.get());
            auto inner = std::make_unique<smalltree>();
            gfunc* n = lifefix::bind(inner.get(), c.innerType, c.innerId, 0);
            for (int i = 0; i < 4; ++i) n->selectors[i] = static_cast<int16_t>(kSelectorFirstHolderInput + i);
            if (c.innerType == kF41) n->params[0] = 3;
            gfunc* holder = bound_component(w.get(), c.type, kHolderId, 0, {}, {6, 7, 7, 6});
            holder->innerTree = inner.get();
            holder->optionMode = mode;
            holder->params[0] = 0.75;
            holder->params[1] = 2;
            expect_one_picture_at_one_and_eight_bands(w.get());
        }
    }
    KV_SetRenderBands(bands);
}

// A Cross Looper whose F is an f43 holder (its inner w Rotate on the holder's
// inputs), nested in an F(G) looper's body: the inner count continues the
// outer one, and the holder's inner inputs come back after every block.
TEST(FourInputRender, NestedLoopersOverAHolderGiveTheSamePictureForEveryBandCount) {
    const int bands = KV_RenderBands();
    TestWorld w;
    prepare_lanes(w.get());
    auto inner = std::make_unique<smalltree>();
    gfunc* turn = lifefix::bind(inner.get(), kF43, 7, 0);
    for (int i = 0; i < 4; ++i) turn->selectors[i] = static_cast<int16_t>(kSelectorFirstHolderInput + i);
    turn->params[0] = 0.4;
    gfunc* holder = bound_component(w.get(), kF43, kHolderId, 0, {}, {6, 7, 6, 7});
    holder->innerTree = inner.get();
    holder->params[0] = 0.9;
    gfunc* G = bound_component(w.get(), kF43, 5, 0, {}, {6, 7, 7, 6});
    G->params[0] = 0.25;
    gfunc* F2 = bound_component(w.get(), kF43, 7, 0, {}, {7, 6, 6, 7});
    F2->params[1] = 0.6;
    gfunc* outer = bound_component(w.get(), kF43, 26, 1, {F2, F2, G, G}, {1, 2, 1, 2});
    outer->params[0] = 1;
    // Input 4 puts the Cross Looper in the outer looper's body.
    gfunc* cross = bound_component(w.get(), kF43, 28, 2, {holder, holder, G, outer}, {1, 2, 1, 3});
    cross->params[0] = 1;
    cross->params[1] = 0.5;
    gfunc* memory = bound_component(w.get(), kF44, 11, 3, {cross, cross, cross, cross}, {1, 2, 3, 1});
    memory->params[0] = 0.1;
    bound_component(w.get(), kF43, 31, 4, {memory, memory, memory, memory}, {1, 2, 3, 4});
    expect_one_picture_at_one_and_eight_bands(w.get());
    for (int lane = 0; lane < kLanes; ++lane) EXPECT_EQ(inner->redirectMarks[lane], 0);
    EXPECT_NE(cross->loopFlags & ~1u, 0u);  // inside the outer loop's body too
    KV_SetRenderBands(bands);
}

// " 3D Tree Structures #" of types 1, 6 and 9 in a Looper F(G)'s body, an
// f44 " Memory Add" gathering its levels.
TEST(FourInputRender, LoopedTreeStructuresGiveTheSamePictureForEveryBandCount) {
    const int bands = KV_RenderBands();
    for (uint8_t type : {uint8_t(1), uint8_t(6), uint8_t(9)}) {
        SCOPED_TRACE(int(type));
        TestWorld w;
        prepare_lanes(w.get());
        gfunc* looper = rotate_offset_looper(w.get(), 26, 1, 1);
        gfunc* tree = bound_component(w.get(), kF43, 30, 2, {looper, looper, looper, looper}, {1, 2, 2, 1});
        tree->componentFlag = type;
        tree->optionMode = 2;
        expect_gathered_picture(w.get(), tree, 3, 0.05);
        EXPECT_NE(tree->loopFlags & ~1u, 0u);  // in the looper's body
    }
    KV_SetRenderBands(bands);
}
