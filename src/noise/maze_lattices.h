// Maze lattices and cell interpolators: a lattice is evaluated at the four
// corners of the sample's cell (00, 10, 01, 11, in that order) and the
// corner values and colours are blended across the cell.
#pragma once

#include <cstdint>

#include "noise/cell_procedures.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// The maze of its own lattices, −512 (open floor) … 512 (walls). mix 0
// takes the maze corners, 1 random corners, blending in between.
double fmaze(const KVtables* t, double x, double y, double mix);

// Corner values blended by a smoothstep of the fractions × sharpness.
double fmazelerp21(const KVtables* t, double x, double y, double param, CellValueProc proc, double sharpness);

// Corner values and the colours of their codes blended by a smoothstep;
// out = (R, G, B, value). A sharpness above 1 narrows the transitions.
// colours may be null: R, G, B are then 0.
void fmazeColorCubic(const KVtables* t, double x, double y, double param, CellProc proc, const float colours[16][3],
                     vec4* out, double sharpness);

// Edge interpolation of the corner values with a two-way colour choice:
// out = one of the three colours and value + offset.
void fmazeColorOrtho(const KVtables* t, double x, double y, double offset, CellProc proc, const vec3 colours[3],
                     vec4* out);

// Triangle, spot, pyramid or nearest-corner blends by mode; returns the
// value and writes the colour into out (whose fourth element each corner's
// colour starts from).
double fmazeColorTriangle(const KVtables* t, double x, double y, ColorCellProc proc, vec4* out, int16_t mode);

// The triangular-lattice colourer: the cell of (u, v) split along its
// 00–11 diagonal, the point's triangle chosen by fu > fv. out = R, G, B
// (0..255) and 2 × the weighted corner value − 1. Mode 1 is flat: the entry
// of a corner weighing over one half, else of a code two corners share,
// else (32, 32, 32); any other mode blends the three corners' entries.
// colours holds four entries: codes outside 0..3 read entry 0.
void fmazeColorHexa(const KVtables* t, double u, double v, double param, CellProc proc, const vec3 colours[4],
                    vec4* out, int16_t mode);
