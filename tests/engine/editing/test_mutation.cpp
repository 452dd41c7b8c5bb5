/*
 * Checks the random mutation of trees, colour functions and palettes, and the undo that follows
 * it. The central test replays the generator's draws in predict() and compares the result exactly
 * with what the engine calls leave in the world, so both sides must take the same draws in the
 * same order. The other tests cover locks, loopers, holders, empty or self-nesting trees and
 * palette slot choice. The last ones check which parts of a mutated node a snapshot restores and
 * how replaced components give up their memory. Random state is global, so a test calls KV_srandom
 * before the mutation it examines.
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
#include "engine/core/handler_messages.h"
#include "engine/lifecycle_fixture.h"
#include "engine/editing/mutation.h"
#include "engine/editing/parameter_undo.h"
#include "engine/core/registry.h"
#include "engine/evaluation/render_job.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "platform/c_random.h"

using namespace lifefix;

namespace {

// A library whose slots 3 and 5 are empty and whose others hold 70 colours.
std::unique_ptr<cpalettelib> test_library(uint32_t highest) {
    auto lib = std::make_unique<cpalettelib>();
    for (int s = 0; s < kLibraryPalettes; ++s) {
        cpalette& p = lib->palettes[s];
        // Two empty slots make the random pick draw again. The others hold 70 colours, more than
        // the 63 the world's palette reports after a pick.
        p.count = (s == 3 || s == 5) ? 0 : 70;
        for (int c = 0; c < kPaletteSlots; ++c) p.colours[c] = {255, uint8_t(s), uint8_t(c), uint8_t(s * c)};
    }
    // Upper end of the random slot pick. Tests pass extreme values here to check that the pick
    // stays inside the library.
    lib->highestSlot = highest;
    return lib;
}

// Three nodes: f21 10, f22 3 ("Rotate Offset"), f21 5 with lock mask 1.
void three_nodes(sfuncSystem* w) {
    // The chain runs a to b to c, with c taking b for both inputs. Its order is also the order in
    // which the mutation draws, which predict() follows by index.
    gfunc* a = bind(w, kF21, 10, 0);
    gfunc* b = bind(w, kF22, 3, 1, a);
    gfunc* c = bind(w, kF21, 5, 2, b, b);
    Paraminit(a, 0.3, 0.4, 0.5);
    Paraminit(b, 0.2, 0.6, 0.7);
    Paraminit(c, 0.9, 0.1, 0.2);
    // Bit 0 locks params[0]: it is not moved and takes no draw. The lock does not stop the
    // component from being replaced.
    c->lockMask = 1;
}

// The state expected after all three randomising calls, not after each of them.
struct Predicted {
    int16_t id[3];
    double p[3][3];
    int16_t colourIndex;
    int16_t paletteIndex;
};

const ComponentRow& row_of(int16_t type, int16_t id) { return family_row(*family_table(type), id); }

// Every draw of RandomizeFunction(0.6) + RandomizeParameters(1.0) +
// RandomizeColorFunctionAndPalette(0.75, 0) over three_nodes, from the raw
// generator. Parameters move on the slider of their component's row: a stub
// row's slider is the parameter itself, a built row maps lo..hi; a parameter
// the row lacks keeps its value while its draw is still taken.
Predicted predict(uint32_t seed, const sfuncSystem* w, const cpalettelib& lib, int* replaced) {
    // A separate generator with the test's seed, so predicting does not advance the global one
    // behind KV_random.
    CRandom g(seed);
    // Scales a draw to 0..1. One draw too many or too few shifts every later value, so each call
    // of u() below mirrors one in the engine.
    auto u = [&] { return g.next() / 2147483647.0; };
    Predicted e{};
    int count[3];
    const int16_t types[3] = {kF21, kF22, kF21};
    for (int k = 0; k < 3; ++k) {
        e.id[k] = w->nodes[k].id;
        count[k] = w->nodes[k].paramCount;
        for (int j = 0; j < 3; ++j) e.p[k][j] = w->nodes[k].params[j];
    }
    // Moves a slider part of the way to a random target in 0.1..0.9. From 0.5 with target 0.9,
    // amount 1 gives 0.9 and amount 0.15 gives 0.56. Results are compared for exact equality, so
    // another order of the arithmetic could fail by rounding.
    auto move = [&](double& s, double amount) { s = s + amount * (0.8 * u() + 0.1 - s); };
    // The slider ends as a node of the component answers them: a hook may
    // widen its row's range in the option mode the binding sets (Mountain
    // Ranges' frequency reaches 100 as a wavelength).
    TestWorld scratchWorld;
    // Binds the component to a scratch node in a world of its own, which leaves the tree under
    // test untouched. World and tree are set before setFunc so that the binding has them at hand.
    auto slider_ends = [&](int k, double lo[3], double hi[3]) {
        auto scratch = std::make_unique<gfunc>();
        scratch->world = scratchWorld.get();
        scratch->tree = scratchWorld.get();
        setFunc(scratch.get(), types[k], e.id[k], 0);
        arb_findparamrange(scratch.get(), lo, hi);
    };
    auto params = [&](int k, double amount) {
        // A component without parameters takes no draws at all.
        if (count[k] == 0) return;
        const ComponentRow& row = row_of(types[k], e.id[k]);
        double lo[3], hi[3];
        slider_ends(k, lo, hi);
        // 0.5 is a placeholder for parameters the row lacks. Their sliders may be moved below but
        // are not written back.
        double s[3] = {0.5, 0.5, 0.5};
        for (int j = 0; j < 3; ++j) {
            const ParamSpec& ps = row.params[j];
            if (ps.label) s[j] = (e.p[k][j] - lo[j]) / (hi[j] - lo[j]);
        }
        // Component 3 of f22 keeps its second and third parameter, and no draws are taken for
        // them.
        const bool keepLater = types[k] == kF22 && e.id[k] == 3;
        if (k != 2) move(s[0], amount);  // node 2 locks parameter 1
        if (!keepLater) {
            // The draw depends on the count, not on the label. If parameters 1 and 3 are labelled,
            // the count is 3 and the unlabelled second one still uses up a draw.
            if (count[k] > 1) move(s[1], amount);
            if (count[k] > 2) move(s[2], amount);
        }
        for (int j = 0; j < 3; ++j) {
            const ParamSpec& ps = row.params[j];
            if (!ps.label) continue;
            // Maps the slider back to the parameter's range. An integer parameter with range 1..10
            // and slider 0.5 gives 5.5 and is cut to 5.
            const double v = lo[j] + s[j] * (hi[j] - lo[j]);
            e.p[k][j] = ps.integer ? std::trunc(v) : v;
        }
    };
    for (int k = 0; k < 3; ++k) {
        // A draw above 0.6 keeps the component and takes nothing further for this node.
        if (u() > 0.6) continue;
        // The product is cut to a whole number and wrapped to the family's size: a draw of 0.5
        // gives 3000, which in a family of 64 would be component 56.
        const int16_t candidate = int16_t(int(u() * 6000) % getTypedFuncEntries(types[k]));
        const ComponentRow& row = row_of(types[k], candidate);
        if (row.defaults.rareMutation && !(u() > 0.75)) continue;  // a rare component is mostly turned down
        // Tested after the rare-component draw, so that draw is used up even when the candidate is
        // the present component.
        if (candidate == e.id[k]) continue;
        e.id[k] = candidate;
        // The count is the highest labelled index plus one, so a gap in the labels still counts.
        count[k] = 0;
        for (int j = 0; j < 3; ++j) {
            e.p[k][j] = row.params[j].label ? row.params[j].def : -1.0;  // the row's defaults
            if (row.params[j].label) count[k] = j + 1;
        }
        // The new component's defaults are moved by 0.15 at once, before the next node draws.
        // Doing this in a second loop would assign the draws to other nodes.
        params(k, 0.6 * 0.25);
        ++*replaced;
    }
    // The separate parameter pass starts after all replacements, so it works on the new ids and
    // counts and moves a replaced node a second time.
    for (int k = 0; k < 3; ++k) params(k, 1.0);
    e.colourIndex = w->colorFuncIndex;
    if (u() <= 0.75) {
        // Wraps to the thirteen colour functions 0..12.
        e.colourIndex = int16_t(int(u() * 6000) % 13);
        u();  // shade and depth cue cleared or not
    }
    e.paletteIndex = w->paletteIndex;
    // A palette is picked with half the probability of the colour function: 0.75 / 2 = 0.375.
    if (u() <= 0.375) {
        // Gives 1 up to highestSlot and leaves slot 0 out. With 10 slots a draw of 0.5 gives 4.5 +
        // 1 = 5.5, so slot 5, which is empty here and is drawn again.
        auto slot = [&] { return int((lib.highestSlot - 1.0) * u() + 1.0); };
        int s = slot();
        // The cap of 42 redraws ends the search even in a library with no filled slot.
        for (int tries = 0; lib.palettes[s].count <= 0 && tries < 42; ++tries) s = slot();
        e.paletteIndex = int16_t(s);
    }
    return e;
}

}  // namespace

TEST(Mutation, GoldenDrawsOnAThreeNodeTree) {
    auto lib = test_library(10);
    int replaced = 0, kept = 0, palettes = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        TestWorld w;
        w->paletteLib = lib.get();
        three_nodes(w.get());
        // The counter runs across all seeds; the difference to this value is the number of
        // replacements for the current seed.
        const int before = replaced;
        // Must run before the engine calls, since it reads the ids and parameters that they
        // change.
        const Predicted e = predict(seed, w.get(), *lib, &replaced);
        kept += 3 - (replaced - before);
        // Seeded directly before the three calls, whose order has to match the order in predict().
        KV_srandom(seed);
        EXPECT_EQ(arb_RandomizeFunction(w.get(), 0.6, 0), replaced > before ? 1 : 0) << seed;
        arb_RandomizeParameters(w.get(), 1.0, 0);
        arb_RandomizeColorFunctionAndPalette(w.get(), 0.75, 0.0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(w->nodes[k].id, e.id[k]) << seed << " node " << k;
            for (int j = 0; j < 3; ++j) EXPECT_EQ(w->nodes[k].params[j], e.p[k][j]) << seed << " node " << k;
        }
        EXPECT_EQ(w->colorFuncIndex, e.colourIndex) << seed;
        EXPECT_EQ(w->paletteIndex, e.paletteIndex) << seed;
        // The world starts with palette index 0 and the pick leaves slot 0 out, so a value other
        // than 0 means a palette was picked for this seed.
        if (e.paletteIndex != 0) {
            ++palettes;
            EXPECT_EQ(w->tables.palette.count, 63);
            EXPECT_EQ(std::memcmp(w->tables.palette.colours, lib->palettes[e.paletteIndex].colours,
                                  sizeof(normalcolor) * kPaletteSlots), 0);
        }
    }
    // Guards against an empty success: over the 60 seeds there must have been replaced nodes, kept
    // nodes and picked palettes.
    EXPECT_GT(replaced, 0);
    EXPECT_GT(kept, 0);
    EXPECT_GT(palettes, 0);
}

TEST(Mutation, OneSeedGivesOneMutationBitForBit) {
    auto lib = test_library(12);
    std::vector<uint8_t> results[2];
    for (auto& bytes : results) {
        TestWorld w;
        w->paletteLib = lib.get();
        define_cpalette(&w->tables.palette, 1);
        three_nodes(w.get());
        KV_srandom(4242);
        arb_Randomize(w.get(), 1);
        for (int k = 0; k < 3; ++k) {
            const gfunc& n = w->nodes[k];
            // Parameters are collected as raw bytes, so the two runs must agree in every bit and
            // not just in value.
            const auto* p = reinterpret_cast<const uint8_t*>(n.params);
            bytes.insert(bytes.end(), p, p + sizeof n.params);
            bytes.push_back(uint8_t(n.id));
        }
        const auto* pal = reinterpret_cast<const uint8_t*>(&w->tables.palette);
        bytes.insert(bytes.end(), pal, pal + sizeof(cpalette));
        bytes.push_back(uint8_t(w->colorFuncIndex));
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(Mutation, LocksLoopersAndKeptParameters) {
    TestWorld w;
    gfunc* locked = bind(w.get(), kF21, 7, 0);
    Paraminit(locked, 0.3, 0.3, 0.3);
    // Bits 0 to 2 lock all three parameters. With the full mask the component is kept as well, and
    // a holder's inner tree is not entered.
    locked->lockMask = 7;
    auto inner = std::make_unique<smalltree>();
    bind(inner.get(), kF21, 2, 0);
    Paraminit(&inner->nodes[0], 0.3, 0.3, 0.3);
    gfunc* holder = bind(w.get(), kF21, kHolderId, 0);
    holder->innerTree = inner.get();
    holder->lockMask = 7;
    gfunc* looper = bind(w.get(), kF43, 26, 1, locked, holder, locked, holder);
    Paraminit(looper, 3, 0.3, 0.3);  // Iterations is a whole number
    gfunc* iter = bind(w.get(), kF11, 28, 1, locked);
    gfunc* rotate = bind(w.get(), kF22, 3, 1, locked);
    gfunc* ctHolder22 = bind(w.get(), kF22, kHolderId, 1, locked);
    gfunc* ctHolder33 = bind(w.get(), kF33, kHolderId, 1, locked);
    for (gfunc* n : {iter, rotate, ctHolder22, ctHolder33}) Paraminit(n, 0.3, 0.3, 0.3);
    // Clearing the mask makes the check below test the rule for holders themselves; with the lock
    // left on, parameter 2 would stay for that reason.
    for (gfunc* n : {ctHolder22, ctHolder33}) n->lockMask = 0;  // binding a holder locks parameter 2
    // The holders' Recursion is a whole number.
    for (gfunc* n : {ctHolder22, ctHolder33}) n->params[1] = 3;
    bind(w.get(), kF21, 0, 2, looper, iter);

    KV_srandom(99);
    arb_Randomize(w.get(), 1);
    EXPECT_EQ(locked->id, 7);
    for (double p : locked->params) EXPECT_EQ(p, 0.3);
    EXPECT_EQ(inner->nodes[0].id, 2);  // the locked holder's inner tree is left alone
    EXPECT_EQ(inner->nodes[0].params[0], 0.3);
    EXPECT_EQ(looper->type, kF43);
    EXPECT_EQ(looper->id, 26);
    EXPECT_EQ(looper->params[0], 3);  // the loop parameter
    EXPECT_EQ(iter->id, 28);            // a looper keeps its component...
    for (gfunc* n : {rotate, ctHolder22, ctHolder33}) {
        // A node that received another component has new parameters, so the kept-parameter rule
        // cannot be checked on it.
        if (n->id != 3 && n->id != kHolderId) continue;  // f22 3 itself may be replaced
        EXPECT_EQ(n->params[1], n == ctHolder22 || n == ctHolder33 ? 3 : 0.3) << n->type << " " << n->id;
        EXPECT_EQ(n->params[2], 0.3) << n->type << " " << n->id;
    }

    // Under amount 1, free sliders always land in 0.1..0.9.
    for (int i = 0; i < 200; ++i) {
        ParamRandomize(iter, 1.0);  // ...but f11 "Iterations" has its parameter 1 moved
        ParamRandomize(looper, 1.0);
        // Read as slider values; the integer Iterations may sit one step lower.
        double s[kParams] = {-1, -1, -1};
        SendHandlerMessage(iter, kMsgReadSliders, &s[0], &s[1], &s[2]);
        EXPECT_GE(s[0], 0.1 - 1e-12);
        EXPECT_LE(s[0], 0.9 + 1e-12);
        // Cutting to a whole number can only lower a slider, so the lower bound alone is widened,
        // by one step of 1/64.
        EXPECT_GE(s[1], 0.1 - 1.0 / 64);
        EXPECT_LE(s[1], 0.9);
        EXPECT_EQ(looper->params[0], 3);
    }
}

TEST(Mutation, ProbabilityZeroDrawsNothingAndAnEmptyTreeIsLeftAlone) {
    TestWorld w;
    three_nodes(w.get());
    KV_srandom(7);
    EXPECT_EQ(arb_RandomizeFunction(w.get(), 0.0, 1), 0);
    CRandom fresh(7);
    // The next global draw equals the first draw of a new generator with the same seed, which
    // proves that the call above took none.
    EXPECT_EQ(KV_random(), fresh.next());

    TestWorld empty;
    KV_srandom(7);
    arb_Randomize(empty.get(), 1);
    EXPECT_EQ(empty->count, 0);
    // The change flag is set even when there was no node to mutate.
    EXPECT_EQ(empty->structureChanged, 1);
}

TEST(Mutation, ColouredOutputOnlyTakesFunction12) {
    auto lib = test_library(10);
    TestWorld w;
    w->paletteLib = lib.get();
    bind(w.get(), kF21, 0, 0);
    // An f23 node as the last level makes the output a colour, which leaves function 12 as the one
    // choice. Neither the palette nor the generator may be touched.
    bind(w.get(), kF23, 2, 1, &w->nodes[0]);
    define_cpalette(&w->tables.palette, 1);
    const cpalette before = w->tables.palette;
    KV_srandom(11);
    arb_RandomizeColorFunctionAndPalette(w.get(), 0.75, 0.3);
    EXPECT_EQ(w->colorFuncIndex, 12);
    EXPECT_EQ(w->masterIndex, 1);
    EXPECT_EQ(std::memcmp(&w->tables.palette, &before, sizeof before), 0);
    CRandom fresh(11);
    EXPECT_EQ(KV_random(), fresh.next());
}

TEST(Mutation, PaletteSlotRules) {
    struct Case {
        const char* what;
        uint32_t highest;
        bool allEmpty;
    };
    const Case cases[] = {{"highest slot 1", 1, false}, {"huge highest slot", 100000, false}, {"all empty", 10, true}};
    for (const Case& c : cases) {
        auto lib = test_library(c.highest);
        if (c.allEmpty) {
            // A negative count must be treated as empty, just like the 0 used in the library
            // helper.
            for (cpalette& p : lib->palettes) p.count = -1;
        }
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            TestWorld w;
            w->paletteLib = lib.get();
            bind(w.get(), kF21, 0, 0);
            define_cpalette(&w->tables.palette, 1);
            const cpalette before = w->tables.palette;
            // 17 lies outside what the libraries with highest slot 1 or 10 can yield, so finding
            // it afterwards means no slot was picked.
            w->paletteIndex = 17;
            KV_srandom(seed);
            arb_RandomizeColorFunctionAndPalette(w.get(), 1.0, 0.0);  // a pick with probability 0.5, no palette mutation
            const int s = w->paletteIndex;
            EXPECT_TRUE(s >= 0 && s < kLibraryPalettes) << c.what;
            if (c.highest == 1) {
                // With highest slot 1 the formula gives (1 - 1) * u + 1 = 1 for every draw, so the
                // index is 1 or stays as it was.
                EXPECT_TRUE(s == 1 || s == 17) << c.what;
            }
            if (c.allEmpty) {
                EXPECT_EQ(s, 17) << c.what;
                EXPECT_EQ(std::memcmp(&w->tables.palette.colours, &before.colours, sizeof before.colours), 0);
            }
        }
    }
}

TEST(Mutation, SelfNestingHolderIsBounded) {
    TestWorld w;
    gfunc* h = bind(w.get(), kF21, kHolderId, 0);
    // Unlocked on purpose: a locked holder's inner tree is skipped, and the self-reference would
    // not be followed at all.
    h->lockMask = 0;
    h->innerTree = w.get();
    bind(w.get(), kF21, 1, 0);
    KV_srandom(5);
    arb_RandomizeParameters(w.get(), 0.5, 1);
    arb_RandomizeFunction(w.get(), 1.0, 1);
    // Probability 1 tries to replace every node, yet the holder keeps its id although nothing
    // locks it.
    EXPECT_EQ(w->nodes[0].id, kHolderId);
}

// Undo after a random variant: the same picture again.
TEST(Mutation, UndoAfterRandomizeRendersTheSamePicture) {
    auto lib = test_library(10);
    int checked = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        TestWorld w;
        arb_Init(w.get());
        w->paletteLib = lib.get();
        w->samplesPerCall = kBlock;
        gfunc* a = bind(w.get(), kF11, 4, 0);
        a->selectors[0] = 6;
        bind(w.get(), kF11, 3, 1, a);
        arb_ServiceChanges(w.get(), 0);
        arb_setColorfunc(w.get(), 0, true);

        auto render = [&] {
            AccessPix p{};
            QZ_AllocateRenderBuffer(&p, 24, 8, 32);
            renderjob jobs[kRenderJobs] = {};
            SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
            jobs[0].picture = &p;
            findRenderMetrics(&jobs[0], 1);
            w->structureChanged = 1;
            EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
            const auto* b = static_cast<const uint8_t*>(p.base);
            // The pixels are copied out row padding included, because the buffer is disposed of
            // before the comparison.
            std::vector<uint8_t> bytes(b, b + size_t(p.rowBytes) * p.height);
            QZ_DisposeAccessPix(&p);
            return bytes;
        };
        // The reference picture is rendered before the snapshot and the mutation. The same lambda
        // renders again after the undo, so both pictures come from the same setup.
        const std::vector<uint8_t> before = render();
        auto r = std::make_unique<UndoRecord>();
        arb_SavetoUndoCTree(w.get(), r.get(), 1);
        KV_srandom(seed);
        arb_Randomize(w.get(), 1);
        // The record keeps no shade settings: only variants that left them off come back whole.
        if (w->depthCueMode != 0 || w->globalShading != 0) continue;
        // Undo restores the tree and colour state into the same world. The changes are serviced
        // before rendering, as they were after the tree was first built.
        arb_RestorefromUndoCTree(w.get(), r.get(), 1);
        arb_ServiceChanges(w.get(), 0);
        EXPECT_EQ(render(), before) << seed;
        ++checked;
    }
    // Some seeds are skipped above, so at least 4 of the 12 must have reached the comparison.
    EXPECT_GE(checked, 4);
}

// Kept as designed: the snapshot holds no keyframes, so a replaced
// component's keyframe triples are not brought back.
TEST(Mutation, UndoDoesNotBringBackKeyframesOfAReplacedComponent) {
    TestWorld w;
    gfunc* n = bind(w.get(), kF21, 10, 0);
    // A value set by hand that the replacement overwrites; its absence after the undo shows that
    // the snapshot did not carry it.
    n->keyParams[2][0] = 0.77;
    auto r = std::make_unique<UndoRecord>();
    arb_SavetoUndoTree(w.get(), r.get(), 0);
    // One seed may turn a candidate down or draw the present component again, so seeds are tried
    // until the id changes, with a limit.
    for (uint32_t seed = 1; n->id == 10 && seed < 100; ++seed) {
        KV_srandom(seed);
        arb_RandomizeFunction(w.get(), 1.0, 0);
    }
    ASSERT_NE(n->id, 10);
    arb_RestorefromUndoTree(w.get(), r.get(), 0);
    EXPECT_EQ(n->id, 10);
    EXPECT_NE(n->keyParams[2][0], 0.77);
}

// A replaced component's memory is freed once, by the node; the trial
// binding of a candidate frees nothing (ASan: no leak, no double free).
TEST(Mutation, ReplacingAComponentReleasesItsMemoryOnce) {
    TestWorld w;
    gfunc* n = bind(w.get(), kF25, 8, 0);
    // The block comes from malloc and is handed to the node, which has to release it when its
    // component is replaced.
    n->auxMemory = std::malloc(24);
    // A non-zero fill, so that the 0 read from work after the replacement shows that the area was
    // cleared.
    std::memset(n->work, 0x5C, sizeof n->work);
    for (uint32_t seed = 1; n->id == 8 && seed < 200; ++seed) {
        KV_srandom(seed);
        arb_RandomizeFunction(w.get(), 1.0, 0);
    }
    ASSERT_NE(n->id, 8);
    EXPECT_EQ(n->auxMemory, nullptr);
    EXPECT_EQ(n->work[100], 0);

    auto r = std::make_unique<UndoRecord>();
    arb_SavetoUndoTree(w.get(), r.get(), 0);
    n->auxMemory = std::malloc(24);  // the new component's block
    // Alters the snapshot so that the restore binds component 3. Binding during an undo has to
    // release the node's block just as a mutation does.
    r->entries[0].id = 3;
    arb_RestorefromUndoTree(w.get(), r.get(), 0);
    EXPECT_EQ(n->id, 3);
    EXPECT_EQ(n->auxMemory, nullptr);
}
