/*
 * Checks how a world of nodes is seeded, initialised, tidied, cleared and copied, and above all
 * who owns which memory afterwards. Trees are bound by hand, given heap blocks, a picture and
 * compiled trees, then handed to an arb_ call whose effect on fields and pointers is compared with
 * expected values. Each heap block has to be released exactly once, either by the call under test
 * or by the test itself. The random seed comes through the global gArbInitClock, so a test that
 * predicts random numbers must replace the clock before it calls arb_Init.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/palette_builtins.h"
#include "colour/pixel_buffer.h"
#include "engine/shading/colour_functions.h"
#include "engine/core/component_memory.h"
#include "engine/lifecycle_fixture.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "engine/core/pm_input_services.h"
#include "platform/c_random.h"

using namespace lifefix;

namespace {

// Comes to 30734 seconds. Modulo 7375 that leaves 1234, which is not 0, so arb_Init seeds the
// generator with 1234 and a test can predict the first draw.
int64_t fixed_clock() { return 7375 * 4 + 1234; }

// Swaps the global clock for as long as the object lives. The initialiser of previous runs before
// the constructor body, so it keeps the old clock and not fixed_clock. Declare the object ahead of
// the arb_Init call that should see it.
struct FixedClock {
    SecondsClock previous = gArbInitClock;
    FixedClock() { gArbInitClock = fixed_clock; }
    ~FixedClock() { gArbInitClock = previous; }
};

// A blurred-picture copy as the component would keep it.
void give_blur_copy(gfunc* n) {
    // Two allocations hang on this one pointer: the record from new and the pixel buffer inside
    // it. Whoever clears the node has to dispose of the buffer first and then delete the record.
    auto* copy = new AccessPix{};
    QZ_AllocateRenderBuffer(copy, 4, 4, 32);
    n->auxMemory = copy;
    // Clearing resets this value to -1.0, so it starts at something else to make the reset
    // visible.
    work_as<BlurredPictureWork>(n)->cachedBlur = 6.0;
}

}  // namespace

TEST(TreeLifecycle, InitSeedRule) {
    EXPECT_EQ(arb_InitSeed(7375 * 2 + 5), 5u);
    EXPECT_EQ(arb_InitSeed(7375 * 3), uint32_t(7375 * 3));  // 0 modulo 7375: the seconds themselves
    // The product is 4,425,000,000, too large for int, hence the cast before multiplying. As a
    // multiple of 7375 it is taken whole and then cut to 32 bits: 4,425,000,000 - 4,294,967,296 =
    // 130,032,704.
    EXPECT_EQ(arb_InitSeed(int64_t(7375) * 600000), uint32_t(int64_t(7375) * 600000));
}

TEST(TreeLifecycle, InitSetsEveryDefault) {
    FixedClock clock;
    TestWorld w;
    // The world is dirtied first in its count, a node and an input, so the zeros expected further
    // down prove that arb_Init cleared them and did not merely find them zero.
    w->count = 5;
    w->nodes[3].type = kF21;
    w->nodes[3].lockMask = 7;
    w->inputs[2].kind = kKindBorrowedPicture;
    arb_Init(w.get());
    CRandom expected(1234);
    EXPECT_EQ(KV_random(), expected.next());

    EXPECT_EQ(w->keptIdA, -1);
    EXPECT_EQ(w->keptIdB, -1);
    EXPECT_EQ(w->structureChanged, 1);
    EXPECT_EQ(w->viewX0, -M_PI);
    EXPECT_EQ(w->viewX1, M_PI);
    EXPECT_EQ(w->viewY0, -M_PI);
    EXPECT_EQ(w->viewY1, M_PI);
    EXPECT_EQ(w->version, 23);
    EXPECT_EQ(w->timeCyclePeriod, 300);
    EXPECT_EQ(w->pixelAspect, 1.0);
    // Value-initialised because memcmp compares whole bytes: whatever define_cpalette leaves unset
    // must not hold stack garbage.
    cpalette def{};
    define_cpalette(&def, 1);
    EXPECT_EQ(std::memcmp(&w->tables.palette, &def, sizeof def), 0);
    EXPECT_EQ(w->colorFuncIndex, 0);
    EXPECT_NE(w->colorFunc, nullptr);
    EXPECT_EQ(w->depthCueMode, 0);
    const normalcolor colours[3] = {{255, 128, 128, 255}, {255, 128, 64, 0}, {255, 0, 255, 0}};
    EXPECT_EQ(std::memcmp(w->shadingColours, colours, sizeof colours), 0);
    EXPECT_EQ(w->compiledCount, 0);
    EXPECT_EQ(w->compiled[0], nullptr);
    EXPECT_EQ(w->holderCount, 0);
    EXPECT_EQ(w->selected, 0);
    EXPECT_EQ(w->masterInputMode, 0);
    EXPECT_EQ(w->paletteIndex, 0);
    EXPECT_EQ(w->inputs[2].kind, 0u);
    EXPECT_EQ(w->count, 0);
    EXPECT_EQ(w->nodes[3].type, 0);
    EXPECT_EQ(w->nodes[3].lockMask, 0);
    for (const LaneRecord& lane : w->lanes) {
        EXPECT_EQ(lane.fractal.octaves, 16);
        EXPECT_EQ(lane.fractal.tables, &w->tables);
        EXPECT_EQ(lane.fractal.shiftmul, 1.33);
    }
}

TEST(TreeLifecycle, PresetInitGivesOneAffinePlane) {
    TestWorld w;
    arb_Init(w.get());
    // Set to 1 so that the 0 expected below has to come from arb_presetinit.
    w->globalShading = 1;
    arb_presetinit(w.get(), kF21, 0);
    EXPECT_EQ(w->count, 1);
    EXPECT_EQ(w->nodes[0].type, kF21);
    EXPECT_EQ(w->nodes[0].id, 0);
    EXPECT_EQ(w->nodes[0].uid, 0);  // 76 until the tidy renumbered it
    EXPECT_EQ(w->masterIndex, 0);
    EXPECT_EQ(w->selected, 0);
    EXPECT_EQ(w->outputLevel, 0);
    EXPECT_EQ(w->globalShading, 0);
    EXPECT_EQ(w->viewX0, -M_PI);
    EXPECT_EQ(w->viewY1, M_PI);
}

TEST(TreeLifecycle, ServiceChangesRenumbersMovesKeptIdsAndSwitchesColourFunctions) {
    struct Case {
        int16_t masterType, masterId, index, expected;
    };
    // The master's family decides which colour function indexes survive. Under a kF21 master 3 and
    // 11 stay, while 15 and 16 fall back to 12; under a kF23 master 3 and 11 become 12, while 12
    // and 14 stay.
    const Case cases[] = {
        {kF21, 0, 16, 12}, {kF21, 0, 15, 12}, {kF21, 0, 11, 11}, {kF21, 0, 3, 3},
        {kF23, 0, 3, 12},  {kF23, 0, 11, 12}, {kF23, 0, 12, 12}, {kF23, 0, 14, 14},
    };
    for (const Case& c : cases) {
        TestWorld w;
        arb_Init(w.get());
        bind(w.get(), kF21, 0, 0);
        bind(w.get(), c.masterType, c.masterId, 1, &w->nodes[0]);
        // Ids far from the positions 0 and 1 make the renumbering visible.
        w->nodes[0].uid = 40;
        w->nodes[1].uid = 41;
        arb_setColorfunc(w.get(), c.index, false);
        ColorFuncProc before = w->colorFunc;
        arb_ServiceChanges(w.get(), 0);
        EXPECT_EQ(w->colorFuncIndex, c.expected) << c.masterType << " " << c.index;
        // An index that stays must also keep its function pointer; a fallback to 12 is checked by
        // index alone.
        if (c.expected == c.index) {
            EXPECT_EQ(w->colorFunc, before);
        }
        EXPECT_EQ(w->nodes[1].uid, 1);
        EXPECT_EQ(w->masterOutputId, 1);
        EXPECT_EQ(w->structureChanged, 1);
    }
    TestWorld w;
    bind(w.get(), kF21, 0, 0);
    bind(w.get(), kF21, 0, 0);
    w->nodes[0].uid = 40;
    w->nodes[1].uid = 41;
    // The kept ids name the nodes in reverse order. Node 1 carries 41 and becomes 1, node 0
    // carries 40 and becomes 0, so each kept id must follow its own node.
    w->keptIdA = 41;
    w->keptIdB = 40;
    arb_ServiceChanges(w.get(), 1);
    EXPECT_EQ(w->keptIdA, 1);
    EXPECT_EQ(w->keptIdB, 0);
}

// Builds the same tree three times, with component memory on a plain node, on a blur node and
// inside a compiled tree, and clears it in three ways. The first way frees nothing, so that block
// releases the memory by hand.
TEST(TreeLifecycle, ClearAndClearAuxMemoryFreeExactlyWhatTheySay) {
    auto build = [](sfuncSystem* w) {
        arb_Init(w);
        bind(w, kF25, 8, 0)->auxMemory = std::malloc(32);
        give_blur_copy(bind(w, kF24, 59, 0));
        gfunc* h = bind(w, kF21, kHolderId, 1, &w->nodes[0]);
        auto* inner = new smalltree{};
        bind(inner, kF25, 3, 0)->auxMemory = std::malloc(16);
        w->compiled[0] = inner;
        w->compiledCount = 1;
        h->slot = 0;
        h->innerTree = inner;
    };
    {
        TestWorld w;
        build(w.get());
        // These addresses are taken before the clear, which wipes the nodes' pointers without
        // freeing; afterwards the locals are the test's way to reach the two outer blocks.
        smalltree* inner = w->compiled[0];
        void* f25 = w->nodes[0].auxMemory;
        auto* blurCopy = static_cast<AccessPix*>(w->nodes[1].auxMemory);
        void* innerMemory = inner->nodes[0].auxMemory;
        arb_Clear(w.get(), 0, 1);  // without freeCompiled nothing is freed and the table stays
        EXPECT_EQ(w->compiled[0], inner);
        EXPECT_EQ(w->compiledCount, 1);
        EXPECT_EQ(inner->nodes[0].auxMemory, innerMemory);
        EXPECT_EQ(w->count, 0);
        EXPECT_EQ(w->nodes[0].auxMemory, nullptr);
        EXPECT_EQ(w->nodes[2].innerTree, nullptr);
        std::free(f25);
        QZ_DisposeAccessPix(blurCopy);
        delete blurCopy;
        std::free(innerMemory);
        // The inner node still holds the address of innerMemory, which was freed just above.
        // Passing 0 must therefore drop the compiled tree without freeing component memory a
        // second time.
        arb_ClearAuxMemory(w.get(), 0);
        EXPECT_EQ(w->compiled[0], nullptr);
    }
    {
        TestWorld w;
        build(w.get());
        arb_Clear(w.get(), 1, 1);  // component memory first, inner trees included, then the table
        EXPECT_EQ(w->compiled[0], nullptr);
        EXPECT_EQ(w->compiledCount, 0);
        EXPECT_EQ(w->count, 0);
    }
    {
        TestWorld w;
        build(w.get());
        gfunc* blur = &w->nodes[1];
        arb_ClearAuxMemory(w.get(), 1);
        EXPECT_EQ(w->nodes[0].auxMemory, nullptr);
        EXPECT_EQ(blur->auxMemory, nullptr);
        EXPECT_EQ(work_as<BlurredPictureWork>(blur)->cachedBlur, -1.0);
        EXPECT_EQ(w->compiled[0], nullptr);
        EXPECT_EQ(w->nodes[2].innerTree, nullptr);
        EXPECT_EQ(w->count, 3);  // the tree itself stays
    }
}

namespace {

// Every pointer-sized word of a block that points into [lo, hi).
int words_pointing_into(const void* block, size_t size, const void* lo, size_t span) {
    const auto* p = static_cast<const uint8_t*>(block);
    // Addresses are compared as integers, since ordering pointers into unrelated objects has no
    // defined result. The range is half open, so a pointer just past the end does not count as a
    // hit.
    const auto a = reinterpret_cast<uintptr_t>(lo), b = a + span;
    int hits = 0;
    // The bound keeps the last read inside the block, and the step visits each offset at which an
    // aligned pointer can lie.
    for (size_t off = 0; off + sizeof(uintptr_t) <= size; off += alignof(void*)) {
        uintptr_t v;
        std::memcpy(&v, p + off, sizeof v);
        if (v >= a && v < b) ++hits;
    }
    return hits;
}

// A source world with each kind of pointer a copy has to deal with: father links, component
// memory, a picture input, a holder's inner tree, lane tables, channels and back pointers. Node 0
// owns memory, node 1 reads the picture, node 2 is the holder and node 3 the master.
struct CopySource {
    TestWorld w;
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    CopySource() {
        sfuncSystem* s = w.get();
        arb_Init(s);
        gfunc* a = bind(s, kF25, 8, 0);
        a->auxMemory = std::malloc(48);
        gfunc* pict = bind(s, kF21, 30, 0);
        pict->slot = 2;
        pict->pictInput = &s->inputs[2];
        gfunc* holder = bind(s, kF22, kHolderId, 1, a, pict);
        holder->slot = 1;
        holder->innerTree = inner.get();
        bind(s, kF21, 2, 2, holder, pict);
        // The compiled tree holds a holder of itself (a damaged document).
        bind(inner.get(), kF21, 0, 0);
        gfunc* self = bind(inner.get(), kF21, kHolderId, 1, &inner->nodes[0]);
        self->slot = 1;
        self->innerTree = inner.get();
        s->compiled[1] = inner.get();
        // The tree sits in slot 1 and slot 0 stays null, so the table has a gap that copying and
        // clearing must get past.
        s->compiledCount = 2;
        // Lane tables and channels as a preparation leaves them.
        for (int k = 0; k < s->count; ++k)
            for (LaneSlot& lane : s->nodes[k].lanes) lane.inputs[0] = s->nodes[0].lanes[0].outputs[0];
        s->channels[0][0] = s->nodes[3].lanes[0].outputs[0];
        s->shadeNode = &s->nodes[3];
        s->depthNode = &s->nodes[3];
        s->inputs[2].kind = kKindOwnedPicture;
        QZ_AllocateRenderBuffer(&s->inputs[2].pix, 8, 8, 32);
        s->nodes[1].params[0] = 0.75;
        for (int k = 0; k < s->count; ++k) {
            s->nodes[k].world = s;
            s->nodes[k].tree = s;
        }
    }
    ~CopySource() {
        // The unique_ptr deletes the compiled tree after this body has run. Left in the table, it
        // would be deleted by arb_ClearAuxMemory as well.
        w->compiled[1] = nullptr;  // the compiled tree is the fixture's
        w->nodes[2].innerTree = nullptr;
        arb_ClearAuxMemory(w.get(), 1);
        clear_PMinput(&w->inputs[2]);
    }
};

}  // namespace

TEST(TreeLifecycle, CopyOwnsEverythingButBorrowedPictures) {
    CopySource src;
    sfuncSystem* s = src.w.get();
    void* srcMemory = s->nodes[0].auxMemory;
    // The copy first releases the compiled trees its destination already has, so the destination
    // must start with null pointers and not raw memory; make_unique value-initialises it.
    auto dst = std::make_unique<sfuncSystem>();
    ASSERT_EQ(arb_Copy(s, dst.get()), 1);

    EXPECT_EQ(dst->count, 4);
    EXPECT_EQ(dst->nodes[3].fathers[0], &dst->nodes[2]);
    EXPECT_EQ(dst->nodes[2].fathers[1], &dst->nodes[1]);
    ASSERT_NE(dst->nodes[2].innerTree, nullptr);
    EXPECT_NE(dst->nodes[2].innerTree, src.inner.get());
    EXPECT_EQ(dst->compiled[1], dst->nodes[2].innerTree);
    EXPECT_EQ(dst->nodes[2].innerTree->count, 2);
    EXPECT_EQ(dst->nodes[2].innerTree->nodes[1].innerTree, nullptr);  // the self-holder gets no tree
    // Component memory is neither shared nor duplicated: the copy starts with none, and the source
    // keeps its block. Sharing it would lead to two frees.
    EXPECT_EQ(dst->nodes[0].auxMemory, nullptr);
    EXPECT_EQ(s->nodes[0].auxMemory, srcMemory);
    EXPECT_EQ(dst->inputs[2].kind, kKindBorrowedPicture);
    EXPECT_EQ(dst->inputs[2].pix.base, s->inputs[2].pix.base);
    EXPECT_EQ(s->inputs[2].kind, kKindOwnedPicture);
    EXPECT_EQ(dst->lanes[3].fractal.tables, &dst->tables);
    EXPECT_EQ(dst->nodes[1].params[0], 0.75);

    // No word of dst or of its compiled tree points into src, its compiled
    // tree or its component memory, except the borrowed picture's pixels.
    const size_t extent = world_tree_extent();
    // Blanked just for the search below and put back afterwards, since the later calls work on the
    // complete picture record.
    PMinput saved = dst->inputs[2];
    dst->inputs[2].pix.base = nullptr;
    EXPECT_EQ(words_pointing_into(dst.get(), sizeof(sfuncSystem), s, sizeof(sfuncSystem)), 0);
    EXPECT_EQ(words_pointing_into(dst.get(), extent, src.inner.get(), sizeof(smalltree)), 0);
    EXPECT_EQ(words_pointing_into(dst.get(), extent, srcMemory, 48), 0);
    EXPECT_EQ(words_pointing_into(dst->compiled[1], sizeof(smalltree), s, sizeof(sfuncSystem)), 0);
    EXPECT_EQ(words_pointing_into(dst->compiled[1], sizeof(smalltree), src.inner.get(), sizeof(smalltree)), 0);
    dst->inputs[2] = saved;

    // Changing dst leaves src alone.
    dst->nodes[1].params[0] = 0.25;
    dst->compiled[1]->nodes[0].params[0] = 0.5;
    EXPECT_EQ(s->nodes[1].params[0], 0.75);
    EXPECT_NE(src.inner->nodes[0].params[0], 0.5);

    // A second copy over dst releases dst's own compiled tree first (ASan: no leak).
    ASSERT_EQ(arb_Copy(s, dst.get()), 1);
    arb_ClearAuxMemory(dst.get(), 1);
    clear_PMinput(&dst->inputs[2]);  // borrowed: only forgotten
    EXPECT_NE(s->inputs[2].pix.base, nullptr);
}

// The holder's innerTree in the source stays valid throughout, so a null in the copy shows that
// the slot number decides and not the source's pointer. Slot 5 is past the count of 2, and -1 lies
// before the table.
TEST(TreeLifecycle, CopyAttachesNoTreeForASlotBeyondTheTable) {
    CopySource src;
    sfuncSystem* s = src.w.get();
    s->nodes[2].slot = 5;  // beyond the table's count of 2
    auto dst = std::make_unique<sfuncSystem>();
    ASSERT_EQ(arb_Copy(s, dst.get()), 1);
    EXPECT_EQ(dst->nodes[2].innerTree, nullptr);
    s->nodes[2].slot = -1;
    ASSERT_EQ(arb_Copy(s, dst.get()), 1);
    EXPECT_EQ(dst->nodes[2].innerTree, nullptr);
    // The table entry was copied although no holder refers to it, so the destination's own tree
    // still has to be released.
    arb_ClearAuxMemory(dst.get(), 1);
}
