/*
 * Forwards the tables embedded in a world to the table code; TableSin needs gKorvaneWorld set.
 */
#include "engine/core/world_tables.h"

#include "engine/core/world.h"

void arb_init_Tables(sfuncSystem* world) { build_kv_tables(&world->tables); }

void arb_compRndVecTable(sfuncSystem* world) { derive_kv_tables(&world->tables); }

double TableSin(double x) { return TableSin(&gKorvaneWorld->tables, x); }
