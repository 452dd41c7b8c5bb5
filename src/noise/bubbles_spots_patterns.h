// Small pattern primitives: colour bubbles, spots and balls, Mondrian cubes,
// layered patchwork stripes and an RGB dither. Pure functions apart from
// their in-and-out arguments; they only read the tables.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "platform/vec.h"

// The colour (0..512 scale) of the nearest of nine jittered points nearer
// than *dist2 (squared), which becomes that distance. When none is nearer,
// the nearest point's colour is written and *dist2 is left as it was.
void ColorBubble(const KVtables* t, double x, double y, double* dist2, vec3* rgb);
// The colour of the nearest of eight jittered corner points nearer than
// *dist, blended over a margin of 0.25; *dist becomes the blended distance.
void ColorBubble3D(const KVtables* t, double x, double y, double z, double* dist, vec3* rgb);
// Adds one circular spot per cell to *acc.
void Spots2D(const KVtables* t, double x, double y, double* acc);
// Adds one ball per cell to *acc.
void Spots3D(const KVtables* t, double x, double y, double z, double* acc);
// Spots3D, and where it adds, a colour weighted by the same amount to rgb.
void Spots3Dcolor(const KVtables* t, double x, double y, double z, vec3* rgb, double* acc);
// Red, blue, yellow and white cubes with black borders of width border/4:
// pixel = alpha, red, green, blue. Returns the cell's permutation value.
int32_t Mondrian3DColor(const KVtables* t, double x, double y, double z, uint8_t pixel[4], double border);
// n + 1 layers of stripes cut into patches: out = (weighted mask sum, the
// final mask, hash sum / (n·1024)). n below 1 counts as 1.
void R_patchwork(const KVtables* t, double x, double y, double width, double offset, double smooth, double shift,
                 int32_t n, vec3* out);
// Adds amount·(1 + noise/512) to each channel of rgb.
void RGBdither(const KVtables* t, vec3* rgb, const vec2* point, double amount);
