// Cell procedures: the value and colour of one integer lattice point, which
// the maze and cell interpolators evaluate at the four corners of a sample's
// cell, and the colour codes by which a procedure names its colour.
//
// Procedures keep no state and only read the tables: they run on every
// render band at once.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "platform/vec.h"

// Value of lattice point (i, j); writes the point's colour code into *code.
using CellProc = double (*)(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);
// Value of lattice point (i, j).
using CellValueProc = double (*)(const KVtables* t, int32_t i, int32_t j, double param);
// Value of lattice point (i, j); writes its colour into colour's first three
// elements. The fourth is preset by the interpolator and travels with the
// colour.
using ColorCellProc = double (*)(const KVtables* t, int32_t i, int32_t j, vec4* colour);
// Value of lattice point (i, j); writes its colour code into *code. The
// planar lattice textures and the architectural kernels' planar form.
using LatticeProc2D = double (*)(const KVtables* t, int32_t x, int32_t y, int16_t* code);

// The RGB (0..255 scale, unclamped) of a colour code: a negative code c is
// the grey −c − 1, 0..15 an entry of the caller's table, 16..87 nine ramps
// of eight steps (some scaled by *value), 88..111 fixed colours and every
// code above white. The table is read only for 0..15, value only for the
// ramps 32..55 and 72..87; where a null table or value would be read the
// colour is black. Returns out.
float* FPROCCOLOR(float out[3], const float table[16][3], int code, const double* value);

// Rectangles of a few flat values on 4 × 4 blocks, separated by thin lines;
// the integer part of param selects another arrangement.
double LABTXT_mondrianRects(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);
// An orthogonal maze on 2 × 2 blocks: one wall line of −1 per block, its
// direction told by the code (1: across x, 0: across y). param is unused.
double LABTXT_omazeA(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);
// A city plan: streets every 16 points, building blocks of 8 × 8. code may
// be null. param is unused.
double LABTXT_CityBblock(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);

// The hexagonal maze: path points (1.0) by the class h mod 3 of the hash
// H(i >> 1, j >> 1), with codes 1 to 3 by class; walls 0.0 with code 0.
// param is unused.
double LABTXT_Hmaze(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code);

// The LED patterns: lit (1.0) or dark (0.0) lattice points on 4 × 4 blocks,
// each block drawing one of eight patterns by its hash. The colour is a
// fraction 0..1 per channel; each procedure first gives the point its dark
// colour, so nothing earlier shows through.
double LABTXT_lightmaze(const KVtables* t, int32_t i, int32_t j, vec4* colour);
double LABTXT_lmaze1(const KVtables* t, int32_t i, int32_t j, vec4* colour);
double LABTXT_lmaze2(const KVtables* t, int32_t i, int32_t j, vec4* colour);
