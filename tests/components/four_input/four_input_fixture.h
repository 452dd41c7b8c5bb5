// One bound four-input node in a world with built noise tables and default
// lane octave settings, evaluated directly: its lane input pointers aim at
// four fixture blocks laid out like a father's five outputs, so packed links
// read their channels 8 and 16 doubles on. Packing flags, the lane's master
// X and Y, its octave count and its pixel scale are settable.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/handler_messages.h"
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
        KV_srandom(7778);
        arb_init_Tables(world.get());
        world->version = kTreeVersion;
        world->samplesPerCall = kBlock;
        for (LaneRecord& lane : world->lanes) {
            lane.pixelScale = pixelScale;
            lane.fractal.octaves = 16;
            lane.fractal.tables = &world->tables;
            Korvane_DefaultFractGlobals(&lane.fractal);
        }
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

    std::string label(short message) {
        SendHandlerMessage(node.get(), message);
        const uint8_t* b = world->labelBuffer;
        return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
    }
};
