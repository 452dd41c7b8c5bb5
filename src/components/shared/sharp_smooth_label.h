// The mode label of the lattice components whose modes come in pairs: mode
// m names entry m/2 + 2 of the component's string list, followed by
// " Sharp #" for an even m and " Smooth #" for an odd one.
#pragma once

#include "engine/core/node.h"

// Writes the label of p1 into the node's label buffer. A p1 that names no
// entry (negative, NaN, past the list) gives "Mode "; the label is cut at
// 255 bytes.
void sharp_smooth_label(gfunc* node, short listId, double p1, int kernelCount);

// The same for the planar lattice components, whose list alone bounds the
// modes: m = trunc(p1), entry m/2 + 2 with the division truncating toward
// zero (so m = −1 names entry 2, m = −3 entry 1), no suffix for a negative
// odd m. "Mode " for a NaN p1 or an entry the list does not hold.
void mode_pair_label(gfunc* node, short listId, double p1);

// The same for the city textures, whose district count bounds the modes and
// whose odd modes end in oddSuffix: m = trunc(p1), entry m/2 + 2 with the
// division truncating toward zero (m = −1 names the first district, with
// no suffix). "Mode " for a NaN p1 or a district outside 0..count − 1.
void district_edge_label(gfunc* node, short listId, double p1, int districtCount, const char* oddSuffix);
