// The cell procedures of the planar " Tech Noise #": heights of technical
// patterns per lattice cell (circuit traces, glyphs, grids, mazes, coral,
// block buildings, dot matrices, street networks, lines). Each splits the
// cell into blocks with arithmetic shifts and masks and hashes the block
// through the permutation:
//   H(I, J) = perm[((I >> 9) + J + perm[I & 1023]) & 1023]   (lattice::H2(I, J))
//   G(I, J) = perm[(I + (J >> 9) + perm[J & 1023]) & 1023]   (lattice::H2(J, I))
// Every sum wraps like a machine word, so any lattice point is safe. Each
// writes code 0 (the street network its block kind, or 0 on streets), save
// the Mondrian cells, which leave the code word as they found it. The code
// pointer may be null.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

double LABTXT_mondrian(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_AlienSigns(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_grid(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_Maze(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_D(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_sparce(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_corail(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_BuildA(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_BuildB(const KVtables* t, int32_t i, int32_t j, int16_t* code);
double LABTXT_TEK_computerdots(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// −0.1 on the streets between 32-unit blocks (code 0), −0.01 on kerbs and
// lanes, building heights inside; the block kind 0..15 in the code.
double LABTXT_StreetsNetwork(const KVtables* t, int32_t i, int32_t j, int16_t* code);
// Lines on 16-unit cells, cut by the drawn edges of LABTXT_TEK_randomEdges.
double LABTXT_TEK_lines(const KVtables* t, int32_t i, int32_t j, int16_t* code);
