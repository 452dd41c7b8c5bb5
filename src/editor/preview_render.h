// The reduced render shown while something is dragged: the view rendered
// at 1/factor of its size into the preview buffer, then drawn scaled up
// over the view.
#pragma once

#include <cairo.h>

#include "colour/access_pix.h"
#include "engine/evaluation/render_job.h"
#include "platform/geometry.h"

struct sfuncSystem;

// Renders the world into the whole picture without antialias, mapped onto
// the view with square pixels; the render's result.
int render_picture(sfuncSystem* world, AccessPix* picture, AbortCheckProc abort);
// Renders the world into preview (made or re-made at the view's size
// divided by factor, 2..4) without antialias. The render's result;
// kRenderRefused when there is no buffer.
int render_preview(sfuncSystem* world, const AccessPix& view, AccessPix* preview, int factor, AbortCheckProc abort);
// The same for a view of that size that has no buffer of its own.
int render_preview(sfuncSystem* world, int width, int height, AccessPix* preview, int factor, AbortCheckProc abort);
// The previews begun since the program began: a play that a key or a
// click stopped begins no frame after it.
unsigned previews_begun();
// Draws the preview over the view's rectangle, scaled to the view's size.
void draw_preview(const AccessPix& preview, const AccessPix& view, cairo_t* ctx, Rect viewRect);
// Draws the preview scaled into r.
void draw_preview(const AccessPix& preview, cairo_t* ctx, Rect r);
