// The world the component fixtures evaluate in: tables from the usual seed,
// the current tree version, blocks of eight samples, and every lane set up
// as a render band sets it (pixel scale, 16 octaves, fractal globals).
#pragma once

#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

inline void prepare_component_world(sfuncSystem* world, double pixelScale) {
    KV_srandom(7778);
    arb_init_Tables(world);
    world->version = kTreeVersion;
    world->samplesPerCall = kBlock;
    for (LaneRecord& lane : world->lanes) {
        lane.pixelScale = pixelScale;
        lane.fractal.octaves = 16;
        lane.fractal.tables = &world->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}
