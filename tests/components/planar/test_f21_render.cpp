// A tree of the f21 patterns inside the f21 compiled-tree holder renders
// the same bytes however the picture's columns are shared out among bands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/band_split_render.h"
#include "components/render_fixture.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/render_job.h"
#include "engine/lifecycle_fixture.h"
#include "planar_fixture.h"


TEST(F21Render, PatternsInTheHolderAreBitIdenticalForEverySplit) {
    TestWorld w;
    KV_srandom(4242);
    arb_init_Tables(w.get());
    evalfix::init_world(w.get());
    prepare_octave_lanes(w.get(), 40.0);
    // Inside: Bubbles, Circuitry, Lightning and Shapes (mode 29) on the
    // holder's inputs, joined by Math tools' smooth maximum (mode 26), whose
    // width follows the holder's pass counter.
    auto inner = std::make_unique<smalltree>();
    auto on_holder_inputs = [&](short id, double p1, double p2, double p3) {
        gfunc* n = lifefix::bind(inner.get(), kF21, id, 0);
        n->selectors[0] = kSelectorFirstHolderInput;
        n->selectors[1] = kSelectorFirstHolderInput + 1;
        n->params[0] = p1, n->params[1] = p2, n->params[2] = p3;
        return n;
    };
    gfunc* bubbles = on_holder_inputs(19, 2, 1, 2);
    gfunc* circuitry = on_holder_inputs(36, 4, 0, 0.5);
    gfunc* lightning = on_holder_inputs(51, 0.5, -0.5, 1);
    gfunc* shapes = on_holder_inputs(62, 29, 3, 4);
    auto smooth_max = [&](uint8_t level, gfunc* a, gfunc* b) {
        gfunc* n = lifefix::bind(inner.get(), kF21, 61, level, a, b);
        n->params[0] = 26;
        return n;
    };
    smooth_max(2, smooth_max(1, bubbles, circuitry), smooth_max(1, lightning, shapes));

    gfunc* holder = lifefix::bind(w.get(), kF21, kHolderId, 0);
    holder->innerTree = inner.get();
    holder->params[0] = 0.5;
    holder->params[1] = 2;  // three passes: counters 0, 1, 2
    gfunc* spread = lifefix::bind(w.get(), kF21, 0, 1, holder, holder);
    spread->params[1] = 0;
    spread->params[2] = -2;

    band_split::expect_same_picture_in_bands(w.get());
}

// Rock noises that set and reset their lane's octave settings or keep
// scratch values in them, Volcanoes with its region record, and Tech Noise,
// joined by smooth maxima: the same bytes for every split of the columns.
TEST(F21Render, RockNoisesAndTechNoiseAreBitIdenticalForEverySplit) {
    TestWorld w;
    KV_srandom(4242);
    arb_init_Tables(w.get());
    evalfix::init_world(w.get());
    prepare_octave_lanes(w.get(), 40.0);
    auto noise = [&](short id, double p1, double p2, double p3) {
        gfunc* n = lifefix::bind(w.get(), kF21, id, 0);
        n->params[0] = p1, n->params[1] = p2, n->params[2] = p3;
        return n;
    };
    gfunc* volcanoes = noise(60, 4, 0.5, 2);
    gfunc* stratified = noise(59, 2, 0.5, 4);
    gfunc* eroded = noise(50, 4, 0.5, 2);
    gfunc* tech = noise(63, 22, 1, 0.5);
    auto smooth_max = [&](uint8_t level, gfunc* a, gfunc* b) {
        gfunc* n = lifefix::bind(w.get(), kF21, 61, level, a, b);
        n->params[0] = 26;
        return n;
    };
    smooth_max(2, smooth_max(1, volcanoes, stratified), smooth_max(1, eroded, tech));

    band_split::expect_same_picture_in_bands(w.get());
}
