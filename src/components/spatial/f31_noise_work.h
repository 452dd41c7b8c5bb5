// The work area of the f31 noises and the few lane reads they share: each
// handler prepares its amplitude, frequency and constants on message 8; the
// evaluation reads them with the lane's octave state and pixel-size limit.
#pragma once

#include "components/shared/block_length.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

struct NoiseWork3 {
    double F;  // frequency (the option mode's, where the component has one)
    double A;  // amplitude
    double v[6];
};
inline NoiseWork3& noise_work3(gfunc* node) { return *work_as<NoiseWork3>(node); }

inline const KVtables* spatial_tables(gfunc* node) { return &component_world(node)->tables; }
inline fractalsinfos* spatial_fractal(gfunc* node, short lane) { return &component_world(node)->lanes[lane].fractal; }
inline double spatial_pixel_scale(gfunc* node, short lane) { return component_world(node)->lanes[lane].pixelScale; }
