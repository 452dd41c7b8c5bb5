// Pictures built in layers: each layer makes a picture of its own (a
// generator, a relief of the picture below, an effect on it, or a stored
// picture fitted to the rectangle) and composites it over the picture below
// with the kept compositing filter.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "colour/access_pix.h"
#include "effects/effect_catalogue.h"

inline constexpr int kLayerParams = 30;

struct CIEffectLayer {
    uint16_t code;      // kind 1: generator, or relief 13..16; kind 3: effect
    int16_t transfer;   // transfer mode of the compositing
    int8_t blend;       // blend number
    uint8_t relief;     // reliefs: height from the alpha below (effect 49), else from below as is (22)
    int8_t kind;        // 1 generator or relief, 3 effect, 4 picture to cover, 5 picture stretched
    uint8_t fit;        // pictures: fit to the rectangle; generators: over the rectangle (else the extent)
    float params[kLayerParams];
    float opacity;
    float depth;        // relief depth: height-field radius depth × 0.5 × rectangle height
    cairo_surface_t* picture;  // kinds 4 and 5; null for none
};

struct CIEffectTarget {
    float width, height;       // the size of the picture made from the pixels
    cairo_t* context;          // where the result is drawn
    cairo_surface_t* layer;    // the source, when given
    AccessPix pixels;          // the source otherwise: base (null: none), rowBytes, height
};

// The layer over below: the layer's own picture cut to rect and composited.
EffectImageRef CIFilterTransfertImage(const CIEffectLayer& layer, const EffectImageRef& below, EffectRectF rect,
                                      EffectRectF extent, double t);
EffectImageRef filter_transfert_image_with(EffectSteps& steps, const CIEffectLayer& layer, const EffectImageRef& below,
                                           EffectRectF rect, EffectRectF extent, double t);

// top composited over below by the layer's transfer mode, blend and opacity.
EffectImageRef CIEffect_TransfertImage(const CIEffectLayer& layer, const EffectImageRef& top,
                                       const EffectImageRef& below, EffectRectF rect, int16_t blend);
EffectImageRef transfert_image_with(EffectSteps& steps, const CIEffectLayer& layer, const EffectImageRef& top,
                                    const EffectImageRef& below, int16_t blend);

// Takes the picture below from the target, applies the layer over rect and
// draws the result into rect of the target's context.
void CIEffect_LayerIGenerate(const CIEffectTarget& target, const CIEffectLayer& layer, EffectRectF rect, double t);
