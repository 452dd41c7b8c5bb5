// Drawing effect pictures into cairo contexts.
#pragma once

#include <cairo.h>

#include "effects/effect_catalogue.h"
#include "effects/effect_image.h"

// Draws the part rect of img into rect of the context, picture units one to
// one onto the context's units, with the context's operator; the picture's
// plane is y-up, so its top row lands on the rectangle's top. Nothing is
// drawn for a null picture, a context in error, or a rectangle that is
// empty, not finite or too large to render.
void draw_effect_image(cairo_t* context, const EffectImageRef& img, EffectRectF rect);

// True when the context can be drawn into (the effects' "no context" is a
// context in error).
bool effect_context_usable(cairo_t* context);

// Draws generator `generator` made over r into target of the context;
// generators 13 to 16 fill target with opaque white instead.
void CIEffect_Generate(cairo_t* context, uint16_t generator, const float* P, EffectRectF r, EffectRectF target, float t);
