/*
 * Hands the point, kernel and table unchanged to lattice_sample, with rec for the result.
 */
#include "components/spatial_colour/lattice/lattice_kernel.h"

void fmazeCityTexture(const KVtables* t, double x, double y, double z, LatticeProc3D kernel, const fvector3d* table,
                      LatticeSample* rec) {
    lattice_sample(t, x, y, z, kernel, table, rec);
}
