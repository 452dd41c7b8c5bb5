// Interface decoration drawn by the effect layer: textured backgrounds (a
// generator's picture after up to two effects) and lit spheres (a white
// disc rendered offscreen and lit by a relief layer), with the offscreen
// layers sized to the disc's device size.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "effects/effect_catalogue.h"

// The platform's affine mapping: (x, y) goes to (a·x + c·y + tx, b·x + d·y + ty).
struct EffectMapping {
    float a, b, c, d, tx, ty;
};
struct LayerSize {
    float width, height;
};

// The size of an offscreen layer holding bounds as m maps them: the mapped
// length L of the longer side (clamp: L × factor, then within minimum and
// maximum), the other side in proportion; toLayer scales the bounds by
// L / side with their origin at (0, 0). Bounds with a side not above 0 or
// not finite give the size (0, 0) and the identity.
LayerSize ObjectBoundsToLayerSize(EffectRectF bounds, const EffectMapping& m, EffectMapping* toLayer, const float* clamp);

// A new offscreen layer (an ARGB32 image surface of ⌈size⌉ pixels, owned by
// the caller) with path filled opaque white, mapped by m; inverse receives
// the inverse of the path-to-layer mapping. Null when no layer can be made
// (an empty size among them).
cairo_surface_t* DrawPathToLayer(cairo_t* context, const cairo_path_t* path, const EffectMapping& m,
                                 EffectMapping* inverse);

// A disc inscribed in rect's width, shaded as a sphere lit from light (x, y,
// z) in colour (default (0.5, 0.6, 1.0, 0.0)) at intensity, with a dark
// outline.
void CIEffect_DrawLightSphere(cairo_t* context, EffectRectF rect, const float light[3], const float* colour,
                              float intensity);

// generator's picture over rect (time π), then effect1 with E1 and, when E1
// is given, effect2 with E2 (reference R), drawn into rect.
void CIEffect_CompositeThemes(cairo_t* context, uint16_t generator, uint16_t effect1, uint16_t effect2, const float* Pg,
                              const float* E1, const float* E2, EffectRectF rect, const EffectRectF* R);
EffectImageRef composite_themes_with(EffectSteps& steps, uint16_t generator, uint16_t effect1, uint16_t effect2,
                                     const float* Pg, const float* E1, const float* E2, EffectRectF rect,
                                     const EffectRectF* R);

// What a texture preset draws: the noise's parameters and the effects after it.
struct TexturePlan {
    float Pg[16];
    uint16_t effect1, effect2;
    float E1[16], E2[16];
    bool hasE1, hasE2, useReference;
};
TexturePlan texture_preset_plan(int32_t preset, const float* tint, EffectRectF reference, float amount);

// One of four noise textures (generator 4) tinted by tint (null: grey 0.5)
// and varied by amount, drawn into rect; sets gQZ's scale to 1.0. The
// arguments after preset and after tint are not read.
void CIEffect_DrawtexturesPresets(cairo_t* context, int32_t preset, int32_t unused1, const float* tint,
                                  int32_t unused2, EffectRectF rect, EffectRectF reference, float amount);
