// One bound four-input node in a world with built noise tables and default
// lane octave settings, evaluated directly: its lane input pointers aim at
// four fixture blocks laid out like a father's five outputs, so packed links
// read their channels 8 and 16 doubles on. Packing flags, the lane's master
// X and Y, its octave count and its pixel scale are settable.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "components/component_world.h"
#include "engine/core/handler_messages.h"
#include "engine/shading/colour_functions.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"
#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

struct FourInputNode {
    TestWorld world;
    std::unique_ptr<gfunc> node = std::make_unique<gfunc>();
    alignas(64) double in[kMaxInputs][kMaxOutputs][kBlock] = {};

    explicit FourInputNode(short type, short id, double pixelScale = 400.0) {
        prepare_component_world(world.get(), pixelScale);
        // A new document's shading colours (background R 128, G 128, B 255).
        std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), world->shadingColours);
        node->world = world.get();
        node->tree = world.get();
        setFunc(node.get(), type, id, 0);
        for (int i = 0; i < kMaxInputs; ++i) node->inputModes[i] = kInputVarying;
        for (LaneSlot& slot : node->lanes)
            for (int i = 0; i < kMaxInputs; ++i) slot.inputs[i] = in[i][0];
        SendHandlerMessage(node.get(), kMsgCompile);
        SendHandlerMessage(node.get(), kMsgPrepare);
    }

    // Sets the parameters and prepares the work values.
    void set(double p1, double p2, double p3) {
        node->params[0] = p1;
        node->params[1] = p2;
        node->params[2] = p3;
        SendHandlerMessage(node.get(), kMsgPrepare);
    }

    void set_pixel_scale(double s) {
        for (LaneRecord& lane : world->lanes) lane.pixelScale = s;
    }
    void set_octaves(int16_t n) {
        for (LaneRecord& lane : world->lanes) lane.fractal.octaves = n;
    }
    // The lane's master X and Y for every sample of the block.
    void set_master(double X, double Y, short lane = 0) {
        std::fill(std::begin(world->lanes[lane].masterInputs[0]), std::end(world->lanes[lane].masterInputs[0]), X);
        std::fill(std::begin(world->lanes[lane].masterInputs[1]), std::end(world->lanes[lane].masterInputs[1]), Y);
    }
    // Input i carries a packed link (flag 2 or 3) or a scalar (kInputVarying).
    void set_packing(int i, int16_t flag) { node->inputModes[i] = flag; }
    // Channel c of input i for every sample.
    void set_channel(int i, int c, double v) { std::fill(std::begin(in[i][c]), std::end(in[i][c]), v); }

    // Evaluates the lane with every sample of every channel of input i at v[i];
    // output o's first sample.
    double at(double x, double y, double z, double w, int o = 0, short lane = 0) {
        const double v[4] = {x, y, z, w};
        for (int i = 0; i < 4; ++i)
            for (auto& c : in[i]) std::fill(std::begin(c), std::end(c), v[i]);
        node->eval(node.get(), lane);
        return node->lanes[lane].outputs[o][0];
    }
    // Evaluates the lane as the inputs stand; output o's first sample.
    double eval(int o = 0, short lane = 0) {
        node->eval(node.get(), lane);
        return node->lanes[lane].outputs[o][0];
    }
    double out(int o, short lane = 0) const { return node->lanes[lane].outputs[o][0]; }

    // Evaluates the lane at (x, y, z, w); outputs 1 and 2 at the first sample.
    struct Pair {
        double a, b;
    };
    Pair pair(double x, double y, double z, double w) {
        at(x, y, z, w);
        return {out(0), out(1)};
    }

    std::string label(short message) {
        SendHandlerMessage(node.get(), message);
        const uint8_t* b = world->labelBuffer;
        return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
    }
};

// One case of a two-output component: parameters, inputs, the outputs
// expected (to 1e−12 relative) and what the case shows.
struct PairCase {
    short id;
    double p1, p2, p3;
    double x, y, z, w;
    double a, b;
    const char* what;
};

template <size_t N>
void expect_pair_cases(short type, const PairCase (&cases)[N]) {
    for (const PairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ": " << c.what);
        FourInputNode n(type, c.id);
        n.set(c.p1, c.p2, c.p3);
        const FourInputNode::Pair o = n.pair(c.x, c.y, c.z, c.w);
        EXPECT_NEAR(o.a, c.a, 1e-12 * std::max(1.0, std::fabs(c.a)));
        EXPECT_NEAR(o.b, c.b, 1e-12 * std::max(1.0, std::fabs(c.b)));
    }
}

// Cases over colours: packing flags of inputs 1..4 (a packed link, or a
// scalar read from its first channel), three channels per input, the
// outputs expected at every sample (to 1e−12 relative).
inline constexpr int16_t P = 2;  // a packed link
inline constexpr int16_t S = kInputVarying;
#define G(v) {v, v, v}

// Inputs 1..4 as three channels each (a scalar input reads its first),
// their packing flags, and the three or four outputs expected.
struct ColourCase {
    short id;
    double p1, p2, p3;
    int16_t flag[4];
    double in[4][3];
    double out[4];
    const char* what;
};

inline void expect_colour_cases(short type, int outputs, const ColourCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const ColourCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "id " << c.id << ": " << c.what);
        FourInputNode n(type, c.id);
        n.set(c.p1, c.p2, c.p3);
        for (int j = 0; j < 4; ++j) {
            n.set_packing(j, c.flag[j]);
            for (int ch = 0; ch < 3; ++ch) n.set_channel(j, ch, c.in[j][ch]);
        }
        n.eval();
        for (int o = 0; o < outputs; ++o)
            for (int k = 0; k < kBlock; ++k)
                EXPECT_NEAR(n.node->lanes[0].outputs[o][k], c.out[o], 1e-12 * std::max(1.0, std::fabs(c.out[o])))
                    << "output " << o + 1 << " sample " << k;
    }
}

