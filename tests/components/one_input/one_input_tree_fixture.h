// A main tree of real one-input components in a world with built noise
// tables and the lanes' default octave settings, prepared as a render
// prepares it and evaluated block by block.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/evaluation/block_evaluation.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

struct OneInputTree {
    TestWorld world;

    OneInputTree() {
        KV_srandom(7778);
        arb_init_Tables(world.get());
        evalfix::init_world(world.get());
        world->version = kTreeVersion;
        for (LaneRecord& lane : world->lanes) {
            lane.fractal.octaves = 16;
            lane.fractal.tables = &world->tables;
            Korvane_DefaultFractGlobals(&lane.fractal);
            lane.pixelScale = 100.0;
        }
    }

    // Appends a bound node at the level to tree t (the main tree by
    // default), fed by f1 when given (else by the master input X, or by the
    // holder's input inside a compiled tree).
    gfunc* add(short type, short id, uint8_t level, gfunc* f1 = nullptr, smalltree* t = nullptr) {
        if (!t) t = world.get();
        gfunc* n = &t->nodes[t->count];
        n->type = type;
        n->id = id;
        n->uid = t->count;
        n->level = level;
        n->world = world.get();
        n->tree = t;
        n->fathers[0] = f1;
        if (f1) n->selectors[0] = 1;
        else if (t != world.get()) n->selectors[0] = kSelectorFirstHolderInput;
        setFunc(n, type, id, 0);
        t->outputLevel = level;
        ++t->count;
        return n;
    }

    void set(gfunc* n, double p1, double p2, double p3) {
        n->params[0] = p1;
        n->params[1] = p2;
        n->params[2] = p3;
    }

    void prepare() {
        world->structureChanged = 1;
        KV_prepare_evaluation(world.get(), 0);
    }

    // One block of the lane at X = x0 + k·step, Y = y: the node pass, then the
    // output row. Returns the master's output 1.
    const double* evaluate(double x0, double step = 0.125, double y = 0.5, short lane = 0) {
        KV_set_block_coordinates(world.get(), lane, x0, step, 0, y);
        KV_node_pass(world.get(), lane);
        for (int i = world->masterIndex; i < world->count; ++i) {
            gfunc* n = &world->nodes[i];
            if (n->loopFlags <= 1) n->eval(n, lane);
        }
        return world->nodes[world->masterIndex].lanes[lane].outputs[0];
    }
};
