// The f34 cellular colour and stroke painters: one jittered feature point
// per lattice cell, in space (" 3D Cellular") or in the plane (the strokes,
// the line network and the paint strokes).
#pragma once

#include <cstdint>

#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/node.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// A planar feature point near the sample: its offset, squared distance and
// the cell's vector index c (V read at c & 1023, the cosine table at c & 255).
struct StrokeCandidate {
    double dx, dy, d2;
    uint32_t c;
};
// A fixed list for up to four layers of four cells.
struct StrokeCandidates {
    int count = 0;
    StrokeCandidate c[16];
};
// The layer offsets of the painters.
struct LayerOffset {
    double x, y;
};

// Gathers the feature points within 0.75 of (X, Y) (jitter 0.25) from the
// lattices moved by each offset, cells (i, j), (i, j + 1), (i + 1, j),
// (i + 1, j + 1) in that order; c = P(i) + (i >> 9) + j, wrapping. A layer
// whose fraction leaves [0, 1] (far points, NaN) gives nothing.
void gather_strokes(const KVtables* t, double X, double Y, const LayerOffset* offsets, int layers,
                    StrokeCandidates* out);

// A " z Strokes" feature point's weight m: its two parallel strokes at
// ±g along the direction (cs, sn), squared and summed.
double stroke_weight(const KVtables* t, const StrokeCandidate& k, double cs, double sn);

struct CellularWork {
    double a, jitter, f, invLn17;
    vec3 c[4];  // C0, C1, the shading colour C2, the flat colour C3 (colour unit)
};
struct StrokesWork {
    ColourLoop loop;
    double gain, relief, jitter;
};
struct LineNetworkWork {
    ColourLoop loop;
    vec3 first;  // the first colour, 0..255
    double gain, relief, f;
};
struct PaintStrokesWork {
    vec3 c[3];  // 0..255
    double gain, relief, jitter;
};

void f34_voron3d(gfunc* node, short lane);
void f34_voron3d_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_zstrokes(gfunc* node, short lane);
void f34_zstrokes_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_linesNetwork(gfunc* node, short lane);
void f34_linesNetwork_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_paintstrokes(gfunc* node, short lane);
void f34_paintstrokes_hook(gfunc* node, short message, double* a, double* b, double* c);
