// The world the component benchmarks evaluate in: installed as the program's
// world, tables from the usual seed, blocks of eight samples, and every lane
// set up as a render band sets it (pixel scale, 16 octaves, fractal globals).
#pragma once

#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

inline void prepare_bench_world(sfuncSystem* world, double pixelScale) {
    gKorvaneWorld = world;
    KV_srandom(7778);
    arb_init_Tables(world);
    world->samplesPerCall = kBlock;
    for (LaneRecord& lane : world->lanes) {
        lane.pixelScale = pixelScale;
        lane.fractal.octaves = 16;
        lane.fractal.tables = &world->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
}
