// The planar technical textures: lattice procedures (the LatticeProc2D form
// of noise/cell_procedures.h) that give a value for each integer lattice
// point and write its colour code, 0..7 (entries of the caller's eight-colour
// table). Blocks are 2^n lattice units with hashes that are the same over a
// block:
//   Hi_n(i, j) = H(i >> n, j >> n), Hj_n(i, j) = Hi_n(j, i),
// H the planar cell hash perm[((a >> 9) + perm[a & 1023] + b) & 1023].
// Coordinates may be any 32-bit value; local positions come from masks, so
// the patterns run on unchanged through zero.
#pragma once

#include <cstdint>

#include "noise/cell_procedures.h"
#include "noise/jittered_cells.h"

// The block hashes.
inline int32_t tech_Hi(const KVtables* t, int32_t i, int32_t j, int n) {
    return int32_t(jitter_perm(t, jitter_hash(t, i >> n, j >> n)));
}
inline int32_t tech_Hj(const KVtables* t, int32_t i, int32_t j, int n) { return tech_Hi(t, j, i, n); }

// Recessed panels on 8-unit blocks.
double LABTXT2D_A(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Office floors: bands every 32 rows, columns every 16, windows every 8.
double LABTXT2D_BuildA(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT2D_BuildB(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Pyramids of nested squares on 16-unit blocks.
double LABTXT2D_Mayan(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Crosses, rings and corners of a network on 16-unit blocks.
double LABTXT2D_Network(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Raised frames around 8-unit cubes.
double LABTXT2D_CubeGrid(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Rows of signs: pixel signs on 16-row bands, banner signs on 32-row bands.
double LABTXT2D_ASigns(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT2D_BSigns(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Half-covered 8-unit blocks and towers.
double LABTXT2D_TA(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Grids of three spacings on 16-unit blocks.
double LABTXT2D_Hgrid(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Chips and their pins on 16- and 8-unit blocks.
double LABTXT2D_Comput(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// A city plan: streets (−1.0) round 32-unit blocks, inner streets, 16-unit
// plots whose buildings stand on 2-unit steps; heights are multiples of
// 1/8 plus 1/256.
double LABTXT_City(const KVtables* t, int32_t i, int32_t j, int16_t* code);
