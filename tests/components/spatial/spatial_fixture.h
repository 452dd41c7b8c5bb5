// One bound spatial node in a world with built noise tables and default lane
// octave settings, evaluated directly: its lane input pointers aim at three
// fixture blocks laid out like a father's five outputs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "components/component_world.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"
#include "noise/kv_tables.h"

struct SpatialNode {
    TestWorld world;
    std::unique_ptr<gfunc> node = std::make_unique<gfunc>();
    alignas(64) double in[3][kMaxOutputs][kBlock] = {};

    explicit SpatialNode(short type, short id, double pixelScale = 400.0) {
        prepare_component_world(world.get(), pixelScale);
        node->world = world.get();
        node->tree = world.get();
        setFunc(node.get(), type, id, 0);
        for (int i = 0; i < 3; ++i) node->inputModes[i] = kInputVarying;
        for (LaneSlot& slot : node->lanes)
            for (int i = 0; i < 3; ++i) slot.inputs[i] = in[i][0];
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

    // Evaluates the lane with every sample at (x, y, z); output o's first sample.
    double at(double x, double y, double z, int o = 0, short lane = 0) {
        const double v[3] = {x, y, z};
        for (int i = 0; i < 3; ++i)
            for (auto& c : in[i]) std::fill(std::begin(c), std::end(c), v[i]);
        node->eval(node.get(), lane);
        return node->lanes[lane].outputs[o][0];
    }

    std::string label(short message) {
        double a = 0;
        SendHandlerMessage(node.get(), message, &a);
        const uint8_t* b = world->labelBuffer;
        return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
    }
};

// Three outputs of one sample: a point of space or a colour.
struct Triple {
    double x, y, z;
};

// Evaluates the lane with every sample at (x, y, z); the first sample of
// outputs 1 to 3.
inline Triple run3(SpatialNode& n, double x, double y, double z) {
    n.at(x, y, z);
    const LaneSlot& s = n.node->lanes[0];
    return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
}
