// The street plan with road markings that the planar and spatial city
// textures paint their streets with: square cells of 256 lattice units with
// roads along the cell edges, kerbs inside them, inner streets across some
// cells, and marks (dashes, crossings, arrows of colour) drawn on the roads.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

// 1.0 on roads and their marks, 1.01 on kerbs and the sides of inner
// streets, 0.0 inside the blocks. Always writes the code: −50 road, −60
// kerb, −1 block, or a mark's code (0..3, 89, 90, 100, 102, −250, −255).
double LABTXT_StreetsMarks(const KVtables* t, int32_t i, int32_t j, int16_t* code);
