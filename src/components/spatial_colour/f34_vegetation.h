// The leaves and the grass sample by sample: what their handlers prepare on
// message 8 and the formula of one sample, which their evaluation functions
// run over the block.
#pragma once

#include "noise/kv_tables.h"

struct LeavesWork {
    double p1, p2, p3;  // p1 and p3 within 0..1, p2 at most 1
    double C, S, B2, omega, Z01, Z, P, V0, nu, lambda;
};

struct GrassWork {
    double P, half, J;  // cell size, half cell, jitter
    double R0, G0, B0;  // base colour
    double k3, mu;      // contrast, modulation frequency
};

// The leaf of shape 0..9 in arrangement `mode` at a non-empty point:
// o = (R, G, B, field).
void leaves_sample(const LeavesWork& w, int mode, int shape, double x, double y, double z, double* o);

// The grass of style 0..9 with lean amount p2 at a non-empty point:
// o = (R, G, B, blade field).
void grass_sample(const GrassWork& w, int style, double p2, const KVtables* t, double x, double y, double z, double* o);
