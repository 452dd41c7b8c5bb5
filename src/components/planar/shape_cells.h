// The cell procedures of " Shapes #": the height of lattice cell (i, j) of
// clustered tech blocks, a pyramid, a cube and four building plans, handed
// to the cell interpolator. Only the cluster and the pyramid read param, and
// only the cluster reads the tables.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"

// Blocks of 4 × 4 cells at a hashed height, falling by 0.75 × param per
// block away from the origin.
double TEKCluster(const KVtables* t, int32_t i, int32_t j, double param);
// 1 − param × the distance of the 4 × 4 block from the origin.
double TEKpyr(const KVtables* t, int32_t i, int32_t j, double param);
// 1 on the 15 × 15 cells around the origin, else 0.
double TEKcube(const KVtables* t, int32_t i, int32_t j, double param);
// Stepped building plans centred on the origin.
double TEKbuildA(const KVtables* t, int32_t i, int32_t j, double param);
double TEKbuildB(const KVtables* t, int32_t i, int32_t j, double param);
double TEKbuildC(const KVtables* t, int32_t i, int32_t j, double param);
double TEKbuildD(const KVtables* t, int32_t i, int32_t j, double param);
