// One bound planar node in a world with built noise tables and default lane
// octave settings, evaluated directly: its lane input pointers aim at two
// fixture blocks laid out like a father's five outputs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "components/component_world.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"

struct PlanarNode {
    TestWorld world;
    std::unique_ptr<gfunc> node = std::make_unique<gfunc>();
    alignas(64) double xs[kMaxOutputs][kBlock] = {};
    alignas(64) double ys[kMaxOutputs][kBlock] = {};

    explicit PlanarNode(short type, short id, double pixelScale = 400.0) {
        prepare_component_world(world.get(), pixelScale);
        node->world = world.get();
        node->tree = world.get();
        setFunc(node.get(), type, id, 0);
        node->inputModes[0] = node->inputModes[1] = kInputVarying;
        for (LaneSlot& slot : node->lanes) {
            slot.inputs[0] = xs[0];
            slot.inputs[1] = ys[0];
        }
        SendHandlerMessage(node.get(), kMsgCompile);
        SendHandlerMessage(node.get(), kMsgPrepare);
    }
    // The memory a component allocated for itself, as the tree services free it.
    ~PlanarNode() { free_component_memory(node.get()); }
    PlanarNode(const PlanarNode&) = delete;
    PlanarNode& operator=(const PlanarNode&) = delete;

    // Sets the parameters and prepares the work values.
    void set(double p1, double p2, double p3) {
        node->params[0] = p1;
        node->params[1] = p2;
        node->params[2] = p3;
        SendHandlerMessage(node.get(), kMsgPrepare);
    }

    // Evaluates lane 0 with every sample at (x, y); output o's first sample.
    double at(double x, double y, int o = 0, short lane = 0) {
        for (auto& c : xs) std::fill(std::begin(c), std::end(c), x);
        for (auto& c : ys) std::fill(std::begin(c), std::end(c), y);
        node->eval(node.get(), lane);
        return node->lanes[lane].outputs[o][0];
    }

    // Evaluates lane `lane` with every sample at (x, y); outputs 1 and 2 of
    // the first sample, for the two-output family.
    struct Point {
        double x, y;
    };
    Point point_at(double x, double y, short lane = 0) {
        at(x, y, 0, lane);
        return {node->lanes[lane].outputs[0][0], node->lanes[lane].outputs[1][0]};
    }

    std::string label(short message) {
        SendHandlerMessage(node.get(), message);
        const uint8_t* b = world->labelBuffer;
        return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
    }
};
