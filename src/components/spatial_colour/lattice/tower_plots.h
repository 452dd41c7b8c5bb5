// The high-rise and sparse city plans and the plot builders that draw
// single towers on them. They keep the block and street conventions of the
// city plans (city_plans.h): roof heights, streets below zero, codes −1 and
// −2 on streets.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

// Half-resolution plans: towers and groups of small buildings (rim
// −0.0625), and low buildings on wide plots (rim −0.03125).
double LABTXT_HighRiseCity(const KVtables* t, int32_t x, int32_t y, int16_t* code);
double LABTXT_SparceCity(const KVtables* t, int32_t x, int32_t y, int16_t* code);

// A symmetric stepped tower on a 32-unit plot; adds kind × 8 to the code
// word, which may be null.
double LABTXT_TEK_randomsymbuild(const KVtables* t, int32_t x, int32_t y, int16_t* code);
// A square tower on a 64-unit plot; adds (hash & 31) to the code word.
double LABTXT_TEK_symbuild32(const KVtables* t, int32_t x, int32_t y, int16_t* code);
// A small high-rise group on a 32-unit plot; writes hash × 9.
double LABTXT_subcityA(const KVtables* t, int32_t x, int32_t y, int16_t* code);
