// Techno cells: a quadtree (octree in 3D) subdivision of space driven by the
// permutation table. A cell whose permutation value is 513 or more splits
// into sub-cells down to a deepest level; the value comes from the distance
// to the nearest edge of the final cell, modulated by a second permutation
// value of that cell.
//
// L is the start level (every caller passes 1); a start level below 1
// counts as 1, since the level divides the results and bounds the levels.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "platform/vec.h"

// Edge distance of the final cell (0..0.5), or 0 in an empty cell.
double TechnoNoise(const KVtables* t, double x, double y, int32_t L);
// Edge distance × a factor −1..1 of the cell, divided by the level.
double TechnoNoise1F(const KVtables* t, double x, double y, int32_t L);
// Adds a coloured pyramid of every level it visits to rgb.
void TechnoNoise1FColor(const KVtables* t, double x, double y, vec3* rgb, int32_t L);
// The 3D cells; perm is the permutation table itself (1,025 entries).
double TechnoNoise1F3D(const uint32_t* perm, double x, double y, double z, int32_t L);
// The same value; pixel bytes 1..3 (red, green, blue) get the cell's colour,
// byte 0 is left as it was.
double TechnoNoise1F3DColor(const uint32_t* perm, double x, double y, double z, uint8_t pixel[4], int32_t L);
