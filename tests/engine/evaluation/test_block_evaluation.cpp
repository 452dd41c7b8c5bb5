#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/eval_fixture.h"

using namespace evalfix;

namespace {

void eval_empty(gfunc* n, short lane) {
    for (auto& out : n->lanes[lane].outputs)
        for (double& v : out) v = gINFINITY;
}

// Height = parameter 1, or X + parameter 2 × Y when parameter 2 is set.
void eval_height(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double h = n->params[0] + n->params[1] * s.inputs[1][k];
        for (auto& out : s.outputs) out[k] = h;
    }
}

std::vector<int> gOrder;
void eval_record(gfunc* n, short lane) {
    gOrder.push_back(n->uid);
    eval_constant(n, lane);
}

void paint_white(gfunc*, short, sfuncSystem*, uint32_t* pixels) {
    for (int k = 0; k < kBlock; ++k) pixels[k] = 0xFFC8C8C8u;
}

}  // namespace

TEST(BlockEvaluation, ReliefGainIsTheDoubleAbove70000) {
    const double gain = std::bit_cast<double>(kReliefGainBits);
    EXPECT_GT(gain, 70000.0);
    EXPECT_EQ(std::nextafter(70000.0, 1e9), gain);
}

TEST(BlockEvaluation, OutputRowRepairByKind) {
    Shaders shaders;
    struct Case { int16_t type; KindCode kind; double expect[4]; };
    const Case cases[] = {
        {kF24, 16, {255 * kByteToColour, 0.0, 51 * kByteToColour, -8.0}},  // RGBa: background, alpha −8
        {kF23, 14, {255 * kByteToColour, 0.0, 51 * kByteToColour, gINFINITY}},
        {kF21, 1, {0.0, gINFINITY, gINFINITY, gINFINITY}},
        {kF22, 8, {gINFINITY, gINFINITY, gINFINITY, gINFINITY}},             // no repair
    };
    for (const Case& c : cases) {
        TestWorld w;
        init_world(w.get());
        add(w.get(), c.type, 1, 0, eval_empty, c.kind);
        add(w.get(), c.type, 1, 0, eval_empty, c.kind);  // a second output-row node is repaired too
        KV_prepare_evaluation(w.get(), 1);
        uint32_t px[kBlock];
        KVcolor_evaluate(w.get(), 2, 0.0, 0.1, 0.0, px);
        for (int n = 0; n < 2; ++n)
            for (int o = 0; o < 4; ++o) EXPECT_EQ(w->nodes[n].lanes[2].outputs[o][7], c.expect[o]) << c.type;
        if (c.type == kF21) {
            EXPECT_EQ(px[0], 0xFF005AFFu);  // empty colours as 0
        }
    }
}

namespace {
double gSamples[kBlock];
void eval_samples(gfunc* n, short lane) {
    for (auto& out : n->lanes[lane].outputs) std::copy_n(gSamples, kBlock, out);
}
// Colours nothing: the samples may hold a NaN, which no pixel conversion takes.
void paint_nothing(gfunc*, short, sfuncSystem*, uint32_t* pixels) { std::fill_n(pixels, kBlock, 0u); }
}  // namespace

// The colour master's repair looks at the whole block at once: an empty
// sample in any place is found, and only empty samples (800000 and up, +∞;
// not NaN, not the double below 800000) take the background.
TEST(BlockEvaluation, OutputRowRepairFindsAnEmptySampleInEveryPlace) {
    Shaders shaders;
    gColourShaders.directRGB = paint_nothing;
    const double kNaN = std::nan("");
    const double below = std::nextafter(kEmptyThreshold, 0.0);
    const double background = 255 * kByteToColour;
    struct Case { double value; bool empty; };
    const Case cases[] = {{kEmptyThreshold, true}, {HUGE_VAL, true}, {gINFINITY, true},
                          {below, false},          {kNaN, false},    {-HUGE_VAL, false}};
    for (const Case& c : cases)
        for (int place = 0; place < kBlock; ++place) {
            TestWorld w;
            init_world(w.get());
            add(w.get(), kF23, 1, 0, eval_samples, 14);
            KV_prepare_evaluation(w.get(), 1);
            for (int k = 0; k < kBlock; ++k) gSamples[k] = 0.5 + k;
            gSamples[place] = c.value;
            uint32_t px[kBlock];
            KVcolor_evaluate(w.get(), 0, 0.0, 0.1, 0.0, px);
            const double* out = w->nodes[0].lanes[0].outputs[0];
            for (int k = 0; k < kBlock; ++k) {
                const double expected = k != place ? 0.5 + k : c.empty ? background : c.value;
                if (std::isnan(expected)) EXPECT_TRUE(std::isnan(out[k])) << k;
                else EXPECT_EQ(out[k], expected) << c.value << " at " << place << ", sample " << k;
            }
        }
}

TEST(BlockEvaluation, ReliefOnAFlatTreeScalesBy078) {
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF21, 1, 0, eval_height, 1)->params[0] = 2.0;
    w->colorFuncIndex = 15;  // direct-RGB relief: the shader paints 200 everywhere
    ColourShaders saved = gColourShaders;
    gColourShaders.directRGB = nullptr;
    w->colorFunc = paint_white;
    KV_prepare_evaluation(w.get(), 1);
    uint32_t px[kBlock];
    KVcolor_evaluate(w.get(), 0, 0.0, 0.1, 0.0, px);
    EXPECT_EQ(px[3], 0xFF9C9C9Cu);  // trunc(200 × 0.78) = 156
    // A slope rising downhill darkens to 0; one falling is capped at 1.4.
    w->nodes[0].params[1] = 100.0;
    KVcolor_evaluate(w.get(), 0, 0.0, 0.1, 0.0, px);
    EXPECT_EQ(px[3], 0xFF000000u);
    w->nodes[0].params[1] = -100.0;
    KVcolor_evaluate(w.get(), 0, 0.0, 0.1, 0.0, px);
    EXPECT_EQ(px[3], 0xFFFFFFFFu);  // min(255, 200 × 1.4)
    w->samplesPerCall = 1;           // a block of one never takes the relief path
    w->nodes[0].params[1] = 100.0;
    KVcolor_evaluate(w.get(), 0, 0.0, 0.1, 0.0, px);
    EXPECT_EQ(px[3], 0xFFC8C8C8u);
    gColourShaders = saved;
}

namespace {
// A five-output master whose output 5 is scratch: it must not disturb the relief heights.
void eval_five(gfunc* n, short lane) {
    eval_height(n, lane);
    for (double& v : n->lanes[lane].outputs[4]) v = 123.0;
}
}  // namespace

TEST(BlockEvaluation, ReliefKeepsFirstPassHeightsOutsideTheMaster) {
    Shaders shaders;
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF25, 1, 0, eval_five, 13)->params[0] = 2.0;
    w->colorFuncIndex = 15;
    KV_prepare_evaluation(w.get(), 1);
    uint32_t px[kBlock];
    KVcolor_evaluate(w.get(), 0, 0.0, 0.1, 0.0, px);
    EXPECT_EQ(px[0], 0xFF313131u);  // trunc(63 × 0.78): the flat factor, not the 1.4 cap
}

TEST(BlockEvaluation, HeightMapValues) {
    const double values[] = {16.0, -1.0, 20.0, 1.0, std::nan("")};
    const uint16_t expect[] = {65534, 0, 65535, 4095, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(height_of_value(values[i]), expect[i]);
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF24, 1, 0, eval_height, 4)->params[0] = 1.0;  // four-output family: output 4
    w->nodes[0].lanes[0].outputs[0][0] = 0;
    KV_prepare_evaluation(w.get(), 1);
    uint16_t h[kBlock];
    KVheightmap_evaluate(w.get(), 0, 0, 1, 0, h);
    EXPECT_EQ(h[5], 4095);
    EXPECT_EQ(w->lanes[0].fractal.flag, 1);
}

TEST(BlockEvaluation, EvaluationFlagsAndDeferredLoopNodes) {
    Shaders shaders;
    TestWorld w;
    init_world(w.get());
    add(w.get(), kF11, 1, 0, eval_record);                      // 0
    add(w.get(), kF11, 1, 0, eval_record)->evalFlag = 1;        // 1: colour only
    gfunc* bySon = add(w.get(), kF11, 1, 0, eval_record);      // 2: by its son
    add(w.get(), kF21, 1, 1, eval_record);                      // 3: master
    KV_prepare_evaluation(w.get(), 1);
    bySon->evalFlag = 2;  // as its son's message 7 sets it; the preparation clears a mark left over
    gOrder.clear();
    uint32_t px[kBlock];
    KVcolor_evaluate(w.get(), 0, 0, 1, 0, px);
    EXPECT_EQ(gOrder, (std::vector<int>{0, 1, 3}));
    w->colorFuncIndex = 15;  // relief: the second pass is height-only
    gOrder.clear();
    KVcolor_evaluate(w.get(), 0, 0, 1, 0, px);
    EXPECT_EQ(gOrder, (std::vector<int>{0, 1, 3, 0, 3}));

    // With loops: flags 1 run after every node with flags 0, whatever their place.
    w->colorFuncIndex = 0;
    w->hasLoops = 1;
    w->nodes[0].loopFlags = 1;
    w->nodes[1].loopFlags = 0;
    w->nodes[2].loopFlags = 4;  // a loop body member: its looper runs it
    gOrder.clear();
    KVshader_evaluate(w.get(), 0, px);
    EXPECT_EQ(gOrder, (std::vector<int>{1, 0, 3}));
}
