// The engine's start-up entry points: turning a cleared world into a working
// one, reseeding its random tables, and the picture the eight picture/movie
// inputs show until a document gives them their own.
#pragma once

#include <cstdint>

#include "colour/access_pix.h"
#include "engine/core/pm_input.h"

struct sfuncSystem;

// The pool block that holds the palette library (the library itself is 16,648 bytes).
inline constexpr unsigned kPaletteLibraryBlock = 16776;

inline constexpr char kPalettesFileName[] = "Palettes";
inline constexpr char kStructuresPresetsName[] = "Structures Presets";
inline constexpr char kDefaultPictureName[] = "DefaultPicture.png";
inline constexpr int kDefaultSeed = 7778;

// Initialises a freshly cleared world and makes it the program's world:
// palette library (the built-ins, then "Palettes" from the resources folder
// when it is there), a one-node default tree, random tables, animation
// record and geographic colours. The render settings have no effect. With
// programFlag 1 a missing "Structures Presets" folder is reported (warning 7).
void Korvane_worldinit(sfuncSystem* world, void* renderSettings, char programFlag);

// Seeds the engine's generator (seeds below 1 mean 7778) and rebuilds the
// world's random tables, so a seed always gives the same textures.
void SetRndTempTables(sfuncSystem* world, int seed);

// Loads "DefaultPicture.png" from the resources folder into the program
// world's default picture: 1 when loaded; 0 leaves the picture without
// pixels. The argument has no effect.
int Korvane_opendefaultpicture(void* ref);

// Empties the input record, then binds it to a borrowed picture (tag
// 'xsrc', never freed by the record). A null name keeps the emptied name.
void Korvane_UseXInput(PMinput* input, const AccessPix* picture, const unsigned char* name);
