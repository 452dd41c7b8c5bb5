// Facet spaces: jittered cells whose points sit 0.25 from their cell's
// centre along the cell's rotation vector, with the nearest facet chosen by
// a per-cell bias (small permutation values grow at the expense of their
// neighbours). Each sample is replaced by its offset from its facet's point,
// scaled, mirrored or rotated per facet. Also one sparse spot per cell.
#pragma once

#include <cstdint>

#include "noise/exact_math.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// The scaled offset to the nearest facet's point.
void Jitter_FacetSpace(const KVtables* t, double x, double y, double* outX, double* outY, double deltaSize);
// Blends mirrored offsets of the nearest points into the caller's doubles;
// where no facet is near they keep what the caller put there.
void Jitter_FacetSpaceMirror(const KVtables* t, double x, double y, double* outX, double* outY, double deltaSize);
// The scaled and rotated offset to the nearest facet's point.
void Jitter_FacetSpaceRotate(const KVtables* t, double x, double y, double* outX, double* outY, double deltaSize,
                             double deltaAngle);
// The cell indices of the nearest point (plain distance, no bias).
void Jitter_CTFacetSpace(const KVtables* t, double x, double y, int32_t* outI, int32_t* outJ);
// The spot profile of the sample's own cell (0 off the spot, up to 15.75 at
// its centre); out = the offset from the spot's centre and its random
// value. Cells whose permutation value is at or above density have no spot.
double Jitter_SparceSpotXYA(const KVtables* t, double x, double y, int32_t density, vec3* out);
