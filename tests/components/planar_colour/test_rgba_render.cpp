// Every built f24 component, and the f24 holder over a two-node inner tree,
// rendered at one band and at eight: the pictures agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "colour_render.h"
#include "components/family_tables.h"
#include "components/picture_slots.h"
#include "engine/lifecycle_fixture.h"

using colourrender::expect_same_at_one_and_eight_bands;
using colourrender::prepare_world;

// Rows whose defaults draw too little of the small picture to tell a fault:
// their parameters for the check.
struct FillingParams {
    short id;
    double p[3];
};
constexpr FillingParams kFilling[] = {
    {23, {0.3, 3.0, 0.5}},  // Color Line: a longer bar, turned
    {43, {0.7, 0.0, 0.5}},  // RGBa half plane: an edge across both axes
};

TEST(RgbaRender, EveryComponentIsTheSameAtOneAndEightBands) {
    for (int r = 0; r < kF24Family.rowCount; ++r) {
        const ComponentRow& row = kF24Family.rows[r];
        if (row.flags & kRowStubEval) continue;
        TestWorld w;
        prepare_world(w.get());
        SlotPictures pictures(w.get(), 64, 48);  // what the picture inputs show
        gfunc* node = lifefix::bind(w.get(), kF24, row.id, 0);
        for (const FillingParams& f : kFilling)
            if (f.id == row.id) std::copy(std::begin(f.p), std::end(f.p), node->params);
        expect_same_at_one_and_eight_bands(w.get(), row.name);
    }
}

TEST(RgbaRender, HolderOverATwoNodeInnerTreeIsTheSameAtOneAndEightBands) {
    TestWorld w;
    prepare_world(w.get());
    auto inner = std::make_unique<smalltree>();
    gfunc* a = lifefix::bind(inner.get(), kF24, 0, 0);  // XYza tiles: cell coordinates
    a->selectors[0] = kSelectorFirstHolderInput;
    a->selectors[1] = kSelectorFirstHolderInput + 1;
    gfunc* b = lifefix::bind(inner.get(), kF24, 8, 1, a, a);  // LED lights in every tile
    b->selectors[1] = kSelectorFirstOutput + 1;
    gfunc* holder = lifefix::bind(w.get(), kF24, kHolderId, 0);
    holder->innerTree = inner.get();
    holder->params[1] = 2;
    expect_same_at_one_and_eight_bands(w.get(), "holder");
    const std::vector<uint8_t> with = bandrender::render_bytes(w.get(), 8);
    holder->innerTree = nullptr;
    EXPECT_NE(bandrender::render_bytes(w.get(), 8), with);  // the inner tree made the picture
}

// Two noises delivered as packed links composited by each packed operator,
// in a colour render and in one with the relief (height-only) pass.
TEST(RgbaRender, NoisesCompositedByEachPackedOperatorAreTheSameAtOneAndEightBands) {
    for (short op : {14, 15, 16, 35, 44, 45, 55, 60}) {
        for (int relief : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "operator " << op << (relief ? ", relief pass" : ""));
            TestWorld w;
            prepare_world(w.get());
            gfunc* a = lifefix::bind(w.get(), kF24, 10, 0);  // Ridged noise
            gfunc* b = lifefix::bind(w.get(), kF24, 26, 0);  // Rocks
            a->outputKind = b->outputKind = 3;              // delivered as packed four-channel links
            gfunc* o = lifefix::bind(w.get(), kF24, op, 1, a, b);
            if (relief) w->colorFuncIndex = 15;
            expect_same_at_one_and_eight_bands(w.get(), "packed");
            EXPECT_EQ(o->inputModes[0], kInputPacked4);
            EXPECT_EQ(o->inputModes[1], kInputPacked4);
        }
    }
}
