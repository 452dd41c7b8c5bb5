// The octave settings of one lane, read by the octave drivers. One lives in
// each lane record of the world, so no two render bands share one.
#pragma once

#include <cstdint>

struct KVtables;

// No octave loop runs more octaves than this, whatever the lane asks: with
// an infinite band limit and a gain of 1 or more only the count stops a
// loop, and a document may store up to 32,767.
inline constexpr int kMaxOctaves = 200;
// The fewest octaves a lane setting holds.
inline constexpr int kMinOctaves = 4;

// A stored or typed octave count brought into kMinOctaves..kMaxOctaves.
inline int16_t lane_octave_setting(int32_t v) {
    return static_cast<int16_t>(v < kMinOctaves ? kMinOctaves : v > kMaxOctaves ? kMaxOctaves : v);
}

struct fractalsinfos {
    int16_t flag;        // 1 while an evaluation pass needs heights only
    int16_t octaves;     // octave count (16 by default)
    double shiftmul;     // growth factor of the per-octave shift
    double rotsin;       // sine of the per-octave rotation
    double rotcos;       // cosine of the per-octave rotation
    // Per-sample scratch of basis procedures and drivers: [0] and [1] are the
    // two parameter doubles, [6] the value the theme filters read beside the
    // result; the defaults clear all eight.
    double scratch[8];
    double weightsum;    // sum of the carried weights of the last parametrised call
    double result;       // result slot read by components after a driver call
    double lacunarity;   // frequency ratio between octaves
    double bandlimit;    // divisor of the last-octave fade
    void* colors;        // colour record of the colour basis procedures
    const double* extra; // the host array: one double per sample that a few components read under program flag 0 (null: none)
    KVtables* tables;    // the world's tables

    // The octave count a loop runs to: the lane's, at most kMaxOctaves.
    int octave_count() const { return octaves < kMaxOctaves ? octaves : kMaxOctaves; }

    // The two parameter doubles a component sets before it starts a driver.
    double& param1() { return scratch[0]; }
    double& param2() { return scratch[1]; }
    double param1() const { return scratch[0]; }
    double param2() const { return scratch[1]; }
};
