// One bound one-input node in a world with built noise tables, evaluated
// directly: its lane input pointer aims at a fixture block laid out like a
// father's five outputs, so packed reads stay inside it.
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
#include "platform/c_random.h"

struct OneInputNode {
    TestWorld world;
    std::unique_ptr<gfunc> node = std::make_unique<gfunc>();
    alignas(64) double in[kMaxOutputs][kBlock] = {};

    explicit OneInputNode(short type, short id, bool prepare = true) {
        KV_srandom(7778);
        arb_init_Tables(world.get());
        world->version = kTreeVersion;
        node->world = world.get();
        node->tree = world.get();
        setFunc(node.get(), type, id, 0);
        node->inputModes[0] = kInputVarying;
        for (LaneSlot& slot : node->lanes) slot.inputs[0] = in[0];
        if (prepare) SendHandlerMessage(node.get(), kMsgPrepare);
    }

    // Sets the parameters and prepares the work values.
    void set(double p1, double p2, double p3) {
        node->params[0] = p1;
        node->params[1] = p2;
        node->params[2] = p3;
        SendHandlerMessage(node.get(), kMsgPrepare);
    }

    // Evaluates lane 0 with every sample of every channel at x; output 1's first sample.
    double at(double x, int16_t mode = kInputVarying) {
        for (auto& channel : in) std::fill(std::begin(channel), std::end(channel), x);
        return run(mode)[0];
    }

    // Evaluates lane 0 on the block as it stands; output 1.
    const double* run(int16_t mode = kInputVarying, short lane = 0) {
        node->inputModes[0] = mode;
        node->eval(node.get(), lane);
        return node->lanes[lane].outputs[0];
    }

    std::string label(short message) {
        SendHandlerMessage(node.get(), message);
        const uint8_t* b = world->labelBuffer;
        return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
    }
};
