// The 16-colour tables of the city textures: four palette colours from the
// colour cycle, then three walks of four colours through HSL space, each
// walk's lightness and saturation moving with the colour value p2.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

// A walk of four colours: its phase is p2 × phaseScale, its lightness
// l0 + l1·p2, its saturation s0 + s1·p2; hue and the three steps as given.
struct PathRecipe {
    double phaseScale;
    float hue, l0, l1, s0, s1, hueStep, lightnessStep, saturationStep;
};
// The walks of entries 4..7, 8..11 and 12..15.
using PatchworkPaths = PathRecipe[3];

// The walks of the three patchwork districts and of the classic city.
extern const PatchworkPaths kPatchwork1;
extern const PatchworkPaths kPatchwork2;
extern const PatchworkPaths kPatchwork3;
extern const PatchworkPaths kPatchworkClassic;

// Overwrites entries 4..15 of table with the three walks of paths at p2.
void fill_patchwork_paths(fvector3d* table, const PatchworkPaths& paths, double p2);
