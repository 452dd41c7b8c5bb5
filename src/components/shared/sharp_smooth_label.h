// The mode label of the lattice components whose modes come in pairs: mode
// m names entry m/2 + 2 of the component's string list, followed by
// " Sharp #" for an even m and " Smooth #" for an odd one.
#pragma once

#include "engine/core/node.h"

// Writes the label of p1 into the node's label buffer. A p1 that names no
// entry (negative, NaN, past the list) gives "Mode "; the label is cut at
// 255 bytes.
void sharp_smooth_label(gfunc* node, short listId, double p1, int kernelCount);

// The same for the city textures, whose odd modes end in oddSuffix: m/2
// rounds towards zero, so m = −1 names the first entry, and a negative m
// gets no suffix at all.
void district_edge_label(gfunc* node, short listId, double p1, int kernelCount, const char* oddSuffix);
