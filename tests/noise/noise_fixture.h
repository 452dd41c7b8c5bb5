// Noise tables built from a fixed seed, in a cleared world.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"
#include "noise/lattice.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

struct NoiseTables {
    TestWorld world;
    const KVtables* t;
    explicit NoiseTables(int seed = 4242) {
        KV_srandom(seed);
        arb_init_Tables(world.get());
        t = &world->tables;
    }
};

// Bit pattern of a double, to compare results bit for bit.
inline uint64_t bits_of(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Coordinates whose cells or fractions leave the 32-bit range, and NaN.
inline constexpr double kFarCoordinates[] = {3e9, -3e9, 1e250, -1e250, __builtin_nan("")};

// A lane's octave state with the default settings over fixed-seed tables,
// for calling basis procedures directly.
struct OctaveLane {
    NoiseTables nt;
    fractalsinfos fi{};
    OctaveLane() {
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        fi.tables = &nt.world->tables;
    }
};
