// Reading an input of the four-channel packed operators (R, G, B and a
// fourth channel that is a coverage or a depth): a packed link of four
// channels gives them all (channel c lies c × 8 doubles after the sample); a
// packed link of three gives R, G, B and a fourth channel the operator
// chooses per input; a plain input gives its one value for all four.
#pragma once

#include <cstdint>

#include "components/shared/empty_sample.h"
#include "engine/core/node.h"

// The fourth channel of a packed three-channel input: a full coverage (4),
// none (0), one (1), or its own first channel.
enum class Fourth3 { kFull, kZero, kOne, kChannel0 };

// One input at one sample: R, G, B, the fourth channel, and whether it is empty.
struct Packed {
    double c[4];
    bool empty;
};

// Constant fourth channels of packed three-channel inputs.
alignas(64) inline constexpr double kFullCoverage[kBlock] = {4, 4, 4, 4, 4, 4, 4, 4};
alignas(64) inline constexpr double kNoCoverage[kBlock] = {};
alignas(64) inline constexpr double kUnitCoverage[kBlock] = {1, 1, 1, 1, 1, 1, 1, 1};

// An input over the block: where each of its four channels lies.
struct PackedBlock {
    const double* c[4];

    void load(const double* v, int16_t flag, Fourth3 three) {
        if (flag >= kInputPacked3) {
            for (int ch = 0; ch < 3; ++ch) c[ch] = v + ch * kBlock;
            c[3] = flag >= kInputPacked4        ? v + 3 * kBlock
                   : three == Fourth3::kFull    ? kFullCoverage
                   : three == Fourth3::kZero    ? kNoCoverage
                   : three == Fourth3::kOne     ? kUnitCoverage
                                                : v;
        } else {
            c[0] = c[1] = c[2] = c[3] = v;
        }
    }
    // Sample k; a NaN or an infinity in any channel empties the whole sample.
    Packed at(int k) const {
        Packed p{{c[0][k], c[1][k], c[2][k], c[3][k]}, false};
        // v − v is 0 for every finite v.
        const double d = (p.c[0] - p.c[0]) + (p.c[1] - p.c[1]) + (p.c[2] - p.c[2]) + (p.c[3] - p.c[3]);
        const bool bad = !(d == 0.0);
        p.empty = bad | (p.c[3] >= gINFINITY) | (p.c[0] >= gINFINITY);
        if (bad) p.c[0] = p.c[3] = gINFINITY;
        return p;
    }
};

inline void pass(const Packed& x, double* o) {
    for (int c = 0; c < 4; ++c) o[c] = x.c[c];
}
inline void all_empty(double* o) { o[0] = o[1] = o[2] = o[3] = gINFINITY; }

// S(t) clamped to 0..1 (NaN gives 1).
inline double smooth01(double t) {
    if (t < 0.0) return 0.0;
    if (!(t <= 1.0)) return 1.0;
    return (3.0 - 2.0 * t) * t * t;
}
