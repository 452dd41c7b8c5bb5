// The work area of the f31 noises and the few lane reads they share: each
// handler prepares its amplitude, frequency and constants on message 8; the
// evaluation reads them with the lane's octave state and pixel-size limit.
#pragma once

#include "components/shared/block_length.h"
#include "components/spatial/spatial_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "noise/octave_drivers.h"

struct NoiseWork3 {
    double F;  // frequency (the option mode's, where the component has one)
    double A;  // amplitude
    double v[6];
};
inline NoiseWork3& noise_work3(gfunc* node) { return *work_as<NoiseWork3>(node); }

inline const KVtables* spatial_tables(gfunc* node) { return &component_world(node)->tables; }
inline fractalsinfos* spatial_fractal(gfunc* node, short lane) { return &component_world(node)->lanes[lane].fractal; }
inline double spatial_pixel_scale(gfunc* node, short lane) { return component_world(node)->lanes[lane].pixelScale; }

// Message 8 of the noises whose parameter 3 is a plain frequency:
// A = a·p1, F = f·p3.
inline void prepare_amplitude_frequency(gfunc* node, short message, double a, double f) {
    if (message != kMsgPrepare) return;
    noise_work3(node).A = a * node->params[0];
    noise_work3(node).F = f * node->params[2];
}

// A parametrised 3D multifractal whose parameter h is a function of the point.
template <typename H>
inline void multifractal3d(gfunc* node, short lane, FpnoiseProc3D basis, double limit, H h) {
    const NoiseWork3 w = noise_work3(node);
    const double shift = node->params[1];
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return Multifractal3Dparam_procptr(fi, basis, x, y, z, shift, h(x, y, z), w.F, limit, w.A, 0.5);
    });
}

// A parametrised planar multifractal of (x, y) whose parameter is z·hz.
inline void multifractal2d(gfunc* node, short lane, FpnoiseProc2D basis, double limit, double hz) {
    const NoiseWork3 w = noise_work3(node);
    const double shift = node->params[1];
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return Multifractal2Dparam_procptr(fi, basis, x, y, shift, z * hz, w.F, limit, w.A, 0.5);
    });
}
