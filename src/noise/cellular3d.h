// Jittered 3D cells as the cellular and bubble components and textures read
// them: one random feature point per lattice corner, only the eight corners
// of the point's own cell visited, the two corners that differ in y read as
// neighbouring entries of the random-vector table.
#pragma once

#include <cstdint>

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// One listed feature point: its squared distance and its random-vector index
// n (its value is read at n + 1 by the painters).
struct CellCandidate {
    double d2;
    uint32_t n;
};

// Feature points of two overlaid lattices closer than √1.5 (at most 16).
struct CellCandidates {
    int count = 0;
    CellCandidate c[16];
};

// The cellular gathering: the lattice at (X, Y, Z) and the lattice at
// (X + 333.5, Y + 111.5, Z + 71.5), jitter 0.28, corners in the order
// (0,0,0), (0,1,0), (1,0,0), (1,1,0), (0,0,1) … (y, then x, then z); a
// corner joins the list when d² < 1.5. A lattice whose fraction leaves
// [0, 1] (far coordinates, NaN) adds nothing.
void gather_cellular3d(const KVtables* t, double X, double Y, double Z, CellCandidates* out);

// The nearest and second-nearest distances of a list, both capped at 0.6:
// F1 = the smallest d² (0.6 when none lies below), `nearest` its entry (the
// first of equal distances; −1 when none lies below 0.6), F2 = the smallest
// d² greater than F1 (0.6 when there is none), so a tie never makes an edge.
struct CellularEdge {
    double f1, f2;
    int nearest;
};
CellularEdge cellular_edge(const CellCandidates& list);

// The bubbles' lattice: min(1, smallest d²) of the eight corners of the cell
// of (x, y, z) with the given jitter; 0 where the lattice gives no points.
double nearest_corner_d2(const KVtables* t, double x, double y, double z, double jitter);

// The fractal bubbles' basis (accumulating form): out.x is the running
// value; octave −1 writes 0.08 whatever the point.
int fp3dfractBubbles(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                     short octave, vec2* out);
