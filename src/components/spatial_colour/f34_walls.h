// " 3D Walls & Concrete #": sixteen architectural solid textures (stone
// walls, bricks, concrete, plates, walls with windows, tiles, stepped
// motifs), each a wall kernel sampled over the lattice cell of the point.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"
#include "engine/core/node.h"

// What message 8 prepares: the blend sharpness, the lattice units per input
// unit, the colour value handed to the code conversion, and the 16-colour
// table of the mode.
struct WallsWork {
    double s;
    double f;
    double colourValue;
    fvector3d table[16];
};

inline constexpr int kWallModes = 16;
inline constexpr short kWallModeNames = 3401;

// The kernel of a mode 0..15.
LatticeProc3D wall_mode_kernel(int mode);

// The code seed of the lattice textures: the walls' window switch from the
// host array (1 without one), or always 0.
enum class LatticeSeed { Host, Zero };

// The evaluation the lattice textures share, over a WallsWork prepared on
// message 8 and the kernel in the node's slot: the point scaled by f and
// moved down by shift, sampled with the seed rule; outputs red, green and
// blue × 8/255 and the relief × 4.
void lattice_texture_block(gfunc* node, short lane, double shift, LatticeSeed seedRule);

void f34_procWalls(gfunc* node, short lane);
void f34_procWalls_hook(gfunc* node, short message, double* a, double* b, double* c);
