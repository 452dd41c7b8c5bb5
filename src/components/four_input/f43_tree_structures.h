// " 3D Tree Structures #": maps a point into the local frame of the branch
// it lies nearest to, one branching level per pass of a looper. The per-
// sample work is reachable here so that tests and benchmarks can run it on
// its own, beside the node.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

// The structure types: the node's option byte names one of them; any other
// value passes the point through.
inline constexpr int kTreeStructureTypes = 12;

// Values prepared on message 8 from the parameters and option bytes. The
// parameters are read within their ranges (P 2..20, Angle A 5..160 degrees,
// Angle B / Slope 0..100; NaN reads as the default), the stored ones untouched.
struct TreeStructWork {
    double aPrime, cA, sA, cA2, sA2;  // angle A (or the type's) and the turns of the frames
    double B, cB, sB;                 // angle A less a quarter turn
    double C, cC, sC;                 // the straight continuation's turn
    double D, E;                      // the bend range and its end
    double G0, G1, K, Q;              // segment lengths, scale and fold damping
    int32_t P;                        // branches around the stem
    int32_t m0;                       // segments or folds per level (the option mode)
    int32_t type;                     // the structure type (the option byte)
};

// Where a sample's pass happens: its level (the owning tree's loop counter
// plus 1, as a 16-bit number) and the permutation the random choices read.
struct TreeStructPass {
    int32_t level;
    const uint32_t* perm;  // 1,024 entries, read at i AND 1023
};

// One sample: x, w present. M and N are the sample's remembered values,
// read and written. Writes (x′, y′, z′) into o.
void f43_treestruct_sample(const TreeStructWork& k, const TreeStructPass& pass, double x, double y, double z,
                           double w, int16_t& M, int16_t& N, double* o);

// Turns (x, z) by the table angle of step r = i mod n (the sign of i kept;
// none when n is −1 or 0): 5° × ⌊r/2⌋, positive for even r and negative for
// odd r, for r in 2..25; any other r leaves the pair.
void rotate_random(double& x, double& z, int i, int n);

// The sine and cosine of k × 5° for k = 0..12, correctly rounded.
extern const double kFiveDegreeSines[13];
extern const double kFiveDegreeCosines[13];
