// The f41 noises in which the fourth input steers the noise: one
// band-limited octave of gradient noise shifted along x by w, and a fractal
// noise of (x, y, z) whose roughness follows w. Both offer the frequency or
// wavelength option for p3.
#include <algorithm>
#include <cmath>

#include "components/four_input/f41_components.h"
#include "components/four_input/four_input_block.h"
#include "components/shared/frequency_option.h"
#include "components/shared/pixel_scale.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/accumulating_drivers.h"
#include "noise/four_input_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"

namespace {

struct NoiseWork {
    double amp;   // A
    double freq;  // F
};

// Message 6 keeps a non-zero mode as 1, 8 prepares F from p3 by factor c,
// 10 rewrites p3 for the new mode so the frequency stays.
void frequency_messages(gfunc* node, short message, double c) {
    NoiseWork* w = work_as<NoiseWork>(node);
    switch (message) {
        case kMsgDefaults: keep_frequency_mode(node); break;
        case kMsgPrepare: w->freq = option_frequency(node->params[2], node->optionMode, c); break;
        case kMsgOptionChanged: node->params[2] = option_frequency_parameter(w->freq, node->optionMode, c, node->params[2]); break;
        default: break;
    }
}

fractalsinfos* lane_fractal(gfunc* node, short lane) { return &component_world(node)->lanes[lane].fractal; }

}  // namespace

// " 4D Perlin noise ": one octave at F, faded out above the lane's limit.
void f41_Perlin(gfunc* node, short lane) {
    const NoiseWork m = *work_as<NoiseWork>(node);
    const double phase = node->params[1];
    const double limit = std::min(m.freq, lane_pixel_scale(node, lane));
    fractalsinfos* fi = lane_fractal(node, lane);
    four_input_loop<1, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        vec2 out{0.0, 0.0};
        MFPV2d_procptr(fi, fp4dperlin, x, y, z, w + phase, 0.0, m.freq, limit, 0.5, &out);
        o[0] = out.x * m.amp;
    });
}

void f41_Perlin_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<NoiseWork>(node)->amp = 4.0 * node->params[0];
    frequency_messages(node, message, 1.0);
}

// " 3D w Fractal noise #": by the component flag, fBm of gradient noise or
// one of three parametrised multifractals; w sets the per-octave gain
// between 0.1 (smooth) and 0.9 (rough).
void f41_wfractal(gfunc* node, short lane) {
    const NoiseWork m = *work_as<NoiseWork>(node);
    const double shift = node->params[1];
    const double limit = std::max(corrected_pixel_scale(node, lane), m.freq);
    fractalsinfos* fi = lane_fractal(node, lane);
    FpnoiseProc3D basis = nullptr;
    switch (node->componentFlag) {
        case 0: break;
        case 1: basis = stdmf; break;
        case 2: basis = stdmfB; break;
        case 3: basis = stdmfRidged; break;
        default:
            four_input_loop<1, kTestXW>(node, lane, [](int, double x, double, double, double, double* o) { o[0] = x; });
            return;
    }
    if (!basis) {
        four_input_loop<1, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
            const double gain = (0.8 * std::atan(w) + kHalfPi) / kPi;
            o[0] = fractal3D_procptr(fi, fPerlinNoise3D, x, y, z, m.freq, limit, m.amp, shift, gain);
        });
        return;
    }
    four_input_loop<1, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double gain = (0.8 * std::atan(w) + kHalfPi) / kPi;
        o[0] = Multifractal3Dparam_procptr(fi, basis, x, y, z, shift, 0.0, m.freq, limit, m.amp, gain);
    });
}

void f41_wfractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<NoiseWork>(node)->amp = node->params[0] / 128.0;
    frequency_messages(node, message, 0.25);
}
