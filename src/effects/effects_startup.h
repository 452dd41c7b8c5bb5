// Start-up of the effect layer: one kept instance of each own filter class,
// constructed once, and the environment-map pictures.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "effects/effect_image.h"
#include "effects/filter_classes.h"

// The kept instances, empty until start-up; an instance whose class fails to
// construct stays empty. Shared by every caller: an effect overwrites the
// inputs it names and keeps the others as the last user stored them.
using KeptFilter = std::shared_ptr<EffectFilter>;
extern KeptFilter ZRCI_Composeinstance, ZRCI_Noiseinstance, ZRCI_Gamma3instance, ZRCI_Gradinstance,
    ZRCI_Remap3instance, ZRCI_Illuminstance, ZRCI_IllumBinstance, ZRCI_FractNoiseinstance, ZRCI_CloudsNoiseinstance,
    ZRCI_StarNoiseinstance, ZRCI_Turbulencesinstance, ZRCI_Mirrorsinstance, ZRCI_AffineFeedBackinstance,
    ZRCI_AffineMirFeedBackinstance, ZRCI_AlphaKeyerinstance, ZRCI_maskgradinstance, ZRCI_premulinstance;

// The environment maps: 0 "SphereMapB.tif" (the shading picture of the
// shaded-material effect), 1 "SphereMapA.tif", 2 "lightball.tiff"; 3 to 7
// stay empty, as does the entry of a map that cannot be read.
inline constexpr int kEnvMapCount = 8;
extern EffectImageRef gEnvMaps[kEnvMapCount];
inline constexpr const char* kEnvMapFiles[3] = {"SphereMapB.tif", "SphereMapA.tif", "lightball.tiff"};

// Constructs the seventeen instances in start-up order (the compositing
// filter then gets its defaults and "isscrcpremul" 0) and loads the maps
// from the resources folder. Runs once: a later call does nothing.
void CIEffect_PreloadFilters();
// The same with the maps read from folder.
void CIEffect_PreloadFiltersFrom(const std::string& folder);

// The registered names in start-up order.
inline constexpr const char* kStartupOrder[kFilterClassCount] = {
    "ZRCI_Composer",    "ZRCI_Noise",        "ZRCI_Gamma3",      "ZRCI_Grad3",          "ZRCI_Remap3",
    "ZRCI_Illum1",      "ZRCI_Illum2",       "ZRCI_FractNoise",  "ZRCI_CloudsNoise",    "ZRCI_StarNoise",
    "ZRCI_Turbulences", "ZRCI_Mirrors",      "ZRCI_AffineFeedBack", "ZRCI_AffineMirFeedBack", "ZRCI_AlphaKeyer",
    "ZRCI_alphagrad",   "ZRCI_premul",
};

// An effect image of a decoded picture (ARGB32 premultiplied or RGB24),
// flipped into the y-up plane over (0, 0, width, height); null for none.
EffectImageRef image_of_cairo_surface(cairo_surface_t* surface);

// Tests: forgets the instances and maps so start-up can run again.
void forget_effects_startup();
