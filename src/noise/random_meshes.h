// Random triangle meshes on a jittered triangular lattice: each point of the
// lattice is moved by its own random vector, and a sample finds the triangle
// of the moved points that holds it. The palette position of a triangle's
// colour is twice its area times the variance.
#pragma once

#include "noise/kv_tables.h"

// The disc inscribed in the sample's triangle as a paraboloid cap: gain at
// the incentre, 0 on the circle and outside it. 0 (and position 0) as well
// in a triangle whose inradius is below 0.125, and where the jitter folds
// the mesh so that no triangle holds the sample.
double RandomCirclemesh(const KVtables* tables, double x, double y, double variance, double gain,
                        double* colourPos);

// The distance from the sample to the nearest edge of its triangle: 0 on
// the edges, the inradius at the incentre. 0 (and position 0) where no
// triangle holds the sample.
double RandomTrimesh(const KVtables* tables, double x, double y, double variance, double* colourPos);
