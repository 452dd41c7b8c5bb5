// The world's colour functions: the index table that binds them, the passes
// that follow every coloured block (global shade and depth cue), the palette
// mutation entry, and the shaders themselves.
//
// Every shader is a ColorFuncProc: it reads one lane of the master's arrays
// (and, by shader, of its fathers and inputs, the world's shading colours and
// its current palette) and writes the eight pixels of the block, 0xAARRGGBB.
// None allocates, locks or keeps state, so all render bands call them at once.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "engine/core/world.h"

// Shading colours of a new world: 1 is the background colour.
inline constexpr normalcolor kNewWorldShadingColours[3] = {
    {255, 128, 128, 255},
    {255, 128, 64, 0},
    {255, 0, 255, 0},
};

// Stores the index (one outside 0..16, read as unsigned 16-bit, becomes 12),
// clears global shading and the depth cue first when `clear`, then binds the
// index's colour function and its extra settings.
void arb_setColorfunc(sfuncSystem* world, short index, bool clear);

// The global shade pass: the shade node's values darken or brighten the block.
void cfunc_ColorGlobalShade(sfuncSystem* world, short lane, uint32_t* pixels);
// The depth-cue pass: pixels fade towards the background colour with depth.
void cfunc_ColordepthCue(sfuncSystem* world, short lane, uint32_t* pixels, double amount);

// Mutates the palette at random by amount; nothing for amount <= 0.
void clut_mutate(cpalette* palette, double amount);

// Palette shaders.
void cfunc_Color_linz(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_Clut1(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_Clut2(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_ClutlogA(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_ClutlogB(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
// Heights in the geographic colours, for the relief path of index 14.
void cfunc_Color_Geographic(const double* values, uint32_t* pixels);

// Shading shaders driven by the master's fathers.
void cfunc_Color_proclog(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_proclogB(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_proclogC(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);

// Light shaders.
void cfunc_Color_proclogD(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_proclogE(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_proclogF(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_multiproG(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_multiprocH(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
void cfunc_Color_multiprocHDF(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);

// Colour masters: channels straight to bytes, alpha by the index.
void cfunc_Color_DirectRGB(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);
