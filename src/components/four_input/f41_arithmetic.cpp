// The f41 arithmetic on four values (weighted sum, minimum, maximum,
// product, determinant), the Bezier curve through them, the random mix that
// switches between them by a noise of the pixel position, and the packer
// that joins them into one packed link.
#include <algorithm>

#include "components/four_input/f41_components.h"
#include "components/four_input/four_input_block.h"
#include "engine/core/handler_messages.h"
#include "engine/animation/key_segments.h"
#include "engine/core/world.h"
#include "noise/gradient_noise.h"
#include "noise/lattice.h"

namespace {

struct RndMixWork {
    double threshold;  // T = 2 − p1
    double gain;       // A = (T + 3)/400
    double freq;       // F = p3/128
};

}  // namespace

// " Pack": the four inputs as channels 1 to 4 of one packed link.
void f41_Pack(gfunc* node, short lane) {
    four_input_loop<4, kNoTest>(node, lane, [](int, double x, double y, double z, double w, double* o) {
        o[0] = x;
        o[1] = y;
        o[2] = z;
        o[3] = w;
    });
}

// " Ax+By+Cz+w".
void f41_mix(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    four_input_loop<1, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * x + p2 * y + p3 * z + w;
    });
}

// " Min(x,y,z,w)": no empty test, so an empty input is just a large value.
void f41_Min(gfunc* node, short lane) {
    const double p1 = node->params[0];
    four_input_loop<1, kNoTest>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * std::min(std::min(x, y), std::min(z, w));
    });
}

// " Max(x,y,z,w)".
void f41_Max(gfunc* node, short lane) {
    const double p1 = node->params[0];
    four_input_loop<1, kNoTest>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * std::max(std::max(x, y), std::max(z, w));
    });
}

// " Random Mix": x, blended towards y or z where one noise of the pixel
// position passes the threshold, then towards w by a second noise.
void f41_RndMix(gfunc* node, short lane) {
    const RndMixWork m = *work_as<RndMixWork>(node);
    const double phase = node->params[1];
    sfuncSystem* world = component_world(node);
    const KVtables* t = &world->tables;
    const double* X = world->lanes[lane].masterInputs[0];
    const double* Y = world->lanes[lane].masterInputs[1];
    four_input_loop<1, kNoTest>(node, lane, [=](int k, double x, double y, double z, double w, double* o) {
        const double u = m.freq * X[k] + phase, v = m.freq * Y[k] + phase;
        const double g1 = fPerlinNoise2D(t, u, v) * m.gain;
        const double d = g1 - m.threshold;
        double r = x;
        if (d > 0.0) {
            r = d < 1.0 ? x + (y - x) * fade_s(d) : y;
        } else {
            const double e = -g1 - m.threshold;
            if (e > 0.0) r = e < 1.0 ? x + (z - x) * fade_s(e) : z;
        }
        const double q = fPerlinNoise2D(t, v + 577.3, u + 577.3) * m.gain - m.threshold;
        if (q > 0.0) r = q < 1.0 ? r + (w - r) * fade_s(q) : w;
        o[0] = r;
    });
}

void f41_RndMix_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RndMixWork* m = work_as<RndMixWork>(node);
    m->threshold = 2.0 - node->params[0];
    m->gain = (m->threshold + 3.0) / 400.0;
    m->freq = node->params[2] / 128.0;
}

// " Multiply".
void f41_mul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    four_input_loop<1, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * (x * y * z * w) + p2;
    });
}

// " Bezier Curve ": the cubic through x and z whose inner control values
// lean towards y by p2, at t = w.
void f41_BezierCurve(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    four_input_loop<1, kNoTest>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * EvaluateBezier(x, x + p2 * (y - x), z + p2 * (y - z), z, w);
    });
}

// " Determinant".
void f41_det(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    four_input_loop<1, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[0] = p1 * (x * y - z * w) + p2;
    });
}
