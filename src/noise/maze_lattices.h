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

// The corners of one cell as the cubic colourer blends them: values and the
// colours of their codes, in the order 00, 10, 01, 11.
struct CubicCorners {
    double v[4];
    float rgb[4][3];
};

// The blend weight of a fraction: the smoothstep of the fraction, multiplied
// by the sharpness first when that exceeds 1, clamped to 0..1.
inline double cubic_weight(double f, double sharpness) {
    if (sharpness > 1.0) f *= sharpness;
    if (f < 0.0) return 0.0;
    if (f > 1.0) return 1.0;
    return (3.0 - f - f) * f * f;
}

// out = the corners blended along x by sx, then along y by sy: R, G, B (the
// x blends in single precision, the y blend double) when colour is set,
// else 0, and the value.
inline void cubic_blend(const CubicCorners& c, double sx, double sy, bool colour, vec4* out) {
    if (colour) {
        double rgb[3];
        for (int n = 0; n < 3; ++n) {
            const float bottom = float(c.rgb[0][n] + sx * (c.rgb[1][n] - c.rgb[0][n]));
            const float top = float(c.rgb[2][n] + sx * (c.rgb[3][n] - c.rgb[2][n]));
            rgb[n] = bottom + sy * (top - bottom);
        }
        out->x = rgb[0], out->y = rgb[1], out->z = rgb[2];
    } else {
        out->x = out->y = out->z = 0.0;
    }
    const double a = c.v[0] + sx * (c.v[1] - c.v[0]);
    const double b = c.v[2] + sx * (c.v[3] - c.v[2]);
    out->w = a + sy * (b - a);
}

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
