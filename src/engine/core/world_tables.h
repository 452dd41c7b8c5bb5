// The noise and random tables of a world: the world's forms of the table
// builders of noise/kv_tables.h.
#pragma once

#include "noise/kv_tables.h"

struct sfuncSystem;

// Rebuilds the world's tables, drawing exactly 1,024 numbers from the
// engine's generator (KV_random).
void arb_init_Tables(sfuncSystem* world);

// Derives grad, rot, rndvec and angvec (and the copy entries) from the
// world's perm; draws nothing.
void arb_compRndVecTable(sfuncSystem* world);

// Table-driven sine from the current world's (gKorvaneWorld) table.
double TableSin(double x);
