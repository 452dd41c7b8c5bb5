// The noise and random tables every noise, cell and pattern primitive reads.
//
// All tables derive from one shuffled permutation of 0..1023, so the whole
// look of a document's noises follows from the seed given to the engine's
// generator before `arb_init_Tables`. The copy entries past each table's end
// let a primitive read the entry after a masked index without masking again.
#pragma once

#include <cstdint>

#include "colour/palette.h"


struct fvec2 {
    float x, y;
};
struct dvec3 {
    double x, y, z;
};

inline constexpr int kPermSize = 1024;
inline constexpr int kPermMask = 1023;
inline constexpr int kRotSize = 256;
inline constexpr int kSineSize = 4096;
// 4096/π: the table sine's steps per radian (dividing by it gives i·π/4096).
inline constexpr double kSineStepsPerRadian = 1303.7972938088067;

struct KVtables {
    cpalette palette;                   // the document's current palette (never touched by the builder)
    uint32_t perm[kPermSize + 1];       // permutation of 0..1023; [1024] = [0]
    fvec2 grad[kPermSize + 1];          // gradient pairs, −511.5..511.5; [1024] = [0]
    // Rotation vectors of length 0.25. [256] = [0] is our addition: the 3D
    // colour bubbles read the entry after n for n up to 255.
    fvec2 rot[kRotSize + 1];
    dvec3 rndvec[kPermSize + 2];        // random vectors; [1024], [1025] = [0], [1]
    dvec3 angvec[kRotSize + 1];         // unit vector plus offset; [256] = [0]
    double sine[kSineSize];             // sin(i·π/4096), half a period
};

// Rebuilds perm, grad, rot, rndvec, angvec and sine of the tables, drawing
// exactly 1,024 numbers from the engine's generator (KV_random). The world's
// form, arb_init_Tables, is in engine/world_tables.h.
void build_kv_tables(KVtables* tables);

// Derives grad, rot, rndvec and angvec (and the copy entries) from perm;
// draws nothing.
void derive_kv_tables(KVtables* tables);

// Table-driven sine from the given tables; the current world's form is in
// engine/world_tables.h.
double TableSin(const KVtables* tables, double x);
