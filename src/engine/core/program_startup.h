// The start-up order that both programs and the development tools share:
// application folders, default render settings, the world taken from the
// static pool and initialised, the default picture in the eight picture/movie
// inputs, and (in Korvane only) the random tables reseeded from the seed the
// preferences keep.
#pragma once

#include <cstdint>

#include "platform/file_refs.h"

struct sfuncSystem;

enum class ProgramKind : uint8_t {
    kKorvane,  // warns of missing presets, asks for missing inputs, reseeds
    kBrowser,  // none of these
};

// The folder searched for "Structures Presets": the one place that decides
// it. For now the resources folder.
FSRef structures_presets_search_folder();

// Runs the engine's part of the start-up order for the program and returns
// its world (also gKorvaneWorld). renderSettings, when not null, is a
// 188-byte render-settings record that receives the defaults. seed is the
// one the preferences keep (Korvane only; below 1 means 7778).
sfuncSystem* Korvane_StartUp(ProgramKind program, int seed, uint8_t* renderSettings);
