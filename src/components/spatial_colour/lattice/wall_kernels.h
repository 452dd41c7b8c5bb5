// The wall kernels: stone walls in four bonds, two brick bonds, four kinds
// of concrete, riveted plates, walls with windows, ceramic tiles, two
// stepped motifs, and the paving of the plane. Each returns the relief of
// the point (0 on joints) and writes its colour code; y is the vertical
// axis. Only the two window kernels read the code word on entry: windows
// show only where it is not 0.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

double LABTXT3D_StonesA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_StonesB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_StonesC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_StonesD(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_bricksA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_bricksB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABWALL_ConcreteA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABWALL_ConcreteLines(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABWALL_ConcreteB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABWALL_ConcreteMix(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_PlatesNWindow(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_discreetplates(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_StonesNWindow(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_WhiteNWindow(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_CeramicsA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_MotifB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_MotifC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);

// Paving slabs of 16 units in the plane (x, y).
double LABTXT2D_paves(const KVtables* t, int32_t x, int32_t y, int16_t* code);
