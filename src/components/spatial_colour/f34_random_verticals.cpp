#include "components/spatial_colour/f34_random_verticals.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_tables.h"
#include "components/family_tables.h"
#include "engine/core/handler_messages.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/numeric.h"

// Nodes of either family answer from the f34 row.
void f34_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(family_row(kF34Family, 4), node, message, a, b, c);
}

// Message 8: fifteen hues from the Color Cycle parameter, closed into a
// cycle; A = trunc(1024·Amount), saturating, and T = A + 64, which cannot
// overflow in 64 bits.
void f34_RndVLines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RandomVerticalsWork* work = work_as<RandomVerticalsWork>(node);
    GetParam1DColorTable(work->colours, node->params[1], 15);
    work->colours[15] = work->colours[0];
    for (int i = 0; i < 16; ++i) {
        const uint32_t w = work->colours[i];
        work->loop.colours[i] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    }
    work->a = sat_trunc_i32(node->params[0] * 1024.0);
    work->t = work->a + 64;
}

// A share (A + 64)/1024 of the cells across x holds a line whose place and
// colour shift follow the cell's hash; y is not used, and 1e250 on x lies in
// no line.
void f34_RndVLines(gfunc* node, short lane) {
    const RandomVerticalsWork& w = *work_as<RandomVerticalsWork>(node);
    const double frequency = node->params[2];
    const uint32_t* perm = component_world(node)->tables.perm;
    const bool heightOnly = f34_height_only(node, lane);
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const bool once = packing_flag(node, 2) == kInputUniform;
    const double z0 = slot.inputs[2][0];
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], z = once ? z0 : slot.inputs[2][k];
        double o[4] = {0.0, 0.0, 0.0, 0.0};
        if (is_non_finite_sample(x) || is_non_finite_sample(z)) {
            o[0] = o[1] = o[2] = o[3] = gINFINITY;
        } else {
            const double X = x * frequency;
            const int32_t i = lattice_floor(X);
            const int64_t h = perm[(uint32_t(i) + 517u) & 1023u];
            double se = 0.0, rho = 0.0;
            if (h < w.t) {
                rho = double(h) / double(w.t);
                const double e = h < w.a ? 1.0 : double(w.t - h) / 64.0;
                const double d = 4.0 * std::fabs(X - double(i) - (0.75 - rho / 2.0));
                se = (d < 1.0 ? 1.0 - (3.0 - 2.0 * d) * d * d : 0.0) * e;
            }
            o[3] = 4.0 * se;
            if (se > 0.0 && !heightOnly) {
                double rgb[3];
                colour_loop_at(w.loop, z / 16.0 + rho, rgb);
                const double f = std::min(2.0 * se, 1.0) * kF34ByteToColour;
                for (int c = 0; c < 3; ++c) o[c] = f * rgb[c];
            }
            if (is_non_finite_sample(o[3])) o[0] = o[1] = o[2] = o[3] = gINFINITY;
        }
        for (int c = 0; c < 4; ++c) slot.outputs[c][k] = o[c];
    }
}
