// Every built f25 component, alone and behind a gate that empties x over
// part of the picture, and the f25 holder over an inner tree, rendered at
// one band and at eight: the pictures agree bit for bit in all five
// outputs. Renders between edits that free and rebuild the rings' circle
// tables run clean under the sanitizers.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "colour_render.h"
#include "components/family_tables.h"
#include "components/planar_colour/f25_disk_lab.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/lifecycle_fixture.h"
#include "engine/shading/colour_functions.h"

namespace {

constexpr short kInfinityGate = 57;  // f22 " infinity disk gate": empty outside a disk

// A render world whose circle tables are freed with it, as the tree
// services free them before a rebuild.
struct F25World {
    TestWorld w;
    F25World() {
        colourrender::prepare_world(w.get());
        std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), w->shadingColours);
    }
    ~F25World() { arb_TraverseAll(w.get(), arb_TP_deletegfuncauxmem, nullptr); }
    sfuncSystem* get() { return w.get(); }
};

}  // namespace

TEST(F25Render, EveryComponentIsTheSameAtOneAndEightBands) {
    for (int r = 0; r < kF25Family.rowCount; ++r) {
        const ComponentRow& row = kF25Family.rows[r];
        if (row.flags & kRowStubEval) continue;
        {
            F25World w;
            lifefix::bind(w.get(), kF25, row.id, 0);
            colourrender::expect_same_at_one_and_eight_bands(w.get(), row.name);
        }
        {
            // x empty outside a disk of radius 2: every output of those samples too.
            F25World w;
            gfunc* gate = lifefix::bind(w.get(), kF22, kInfinityGate, 0);
            gate->params[0] = 2.0;
            gfunc* n = lifefix::bind(w.get(), kF25, row.id, 1, gate, gate);
            n->selectors[1] = kSelectorFirstOutput + 1;
            colourrender::expect_same_at_one_and_eight_bands(w.get(), row.name);
        }
    }
}

TEST(F25Render, HolderOverAnInnerTreeIsTheSameAtOneAndEightBands) {
    F25World w;
    auto inner = std::make_unique<smalltree>();
    gfunc* a = lifefix::bind(inner.get(), kF25, 9, 0);  // Disk Inversion of the holder's point
    a->selectors[0] = kSelectorFirstHolderInput;
    a->selectors[1] = kSelectorFirstHolderInput + 1;
    gfunc* holder = lifefix::bind(w.get(), kF25, kHolderId, 0);
    holder->innerTree = inner.get();
    holder->params[0] = 0.5;
    holder->params[1] = 3;
    colourrender::expect_same_at_one_and_eight_bands(w.get(), "holder");
    const std::vector<uint8_t> with = bandrender::render_bytes(w.get(), 8);
    holder->innerTree = nullptr;
    EXPECT_NE(bandrender::render_bytes(w.get(), 8), with);  // the inner tree made the picture
    arb_TraverseAll(inner.get(), arb_TP_deletegfuncauxmem, nullptr);
}

// The circle tables are replaced on every preparation and freed by the tree
// services; edits in between (a new ring count, another component, a
// release of all aux memory) never leave a table read after it was freed.
TEST(F25Render, RingsRenderAcrossEditsThatReplaceTheirCircleTables) {
    F25World w;
    gfunc* ring = lifefix::bind(w.get(), kF25, 14, 0);
    const std::vector<uint8_t> first = bandrender::render_bytes(w.get(), 8);
    ring->params[1] = 16;
    EXPECT_NE(bandrender::render_bytes(w.get(), 8), first);
    arb_TraverseAll(w.get(), arb_TP_deletegfuncauxmem, nullptr);
    EXPECT_EQ(ring->auxMemory, nullptr);
    ring->params[1] = 4;
    EXPECT_EQ(bandrender::render_bytes(w.get(), 8), first);  // the table comes back
    release_component_state(ring);
    setFunc(ring, kF25, 13, 0);
    const std::vector<uint8_t> other = bandrender::render_bytes(w.get(), 4);
    EXPECT_NE(other, first);
    EXPECT_NE(ring->auxMemory, nullptr);
    release_component_state(ring);
    setFunc(ring, kF25, 8, 0);
    EXPECT_EQ(ring->auxMemory, nullptr);
    EXPECT_FALSE(bandrender::render_bytes(w.get(), 8).empty());
}

// Every configuration of the Disk Fractal Lab renders the same at one band
// and at eight; so do the Kleinian group with a deep recursion and the
// Appolonian tile with a radius that shows several tiles.
TEST(F25Render, EveryDiskLabAlgorithmIsTheSameAtOneAndEightBands) {
    for (int algo = 0; algo < kDiskLabAlgorithms; ++algo) {
        F25World w;
        gfunc* n = lifefix::bind(w.get(), kF25, 1, 0);
        n->params[0] = algo;
        n->params[1] = 3 + algo % 6;
        n->params[2] = 0.3;
        const std::vector<uint8_t> one = bandrender::render_bytes(w.get(), 1);
        ASSERT_FALSE(one.empty()) << algo;
        EXPECT_EQ(bandrender::render_bytes(w.get(), 8), one) << algo;
    }
    for (auto [id, p1, p3] : {std::tuple{short(23), 0.5, 64.0}, std::tuple{short(7), 0.25, 0.5}}) {
        F25World w;
        gfunc* n = lifefix::bind(w.get(), kF25, id, 0);
        n->params[0] = p1;
        n->params[2] = p3;
        colourrender::expect_same_at_one_and_eight_bands(w.get(), "circle fractal");
    }
}
