#include "effects/effect_drawing.h"

#include <algorithm>
#include <cmath>

bool effect_context_usable(cairo_t* context) {
    return context && cairo_status(context) == CAIRO_STATUS_SUCCESS;
}

void draw_effect_image(cairo_t* context, const EffectImageRef& img, EffectRectF rect) {
    if (!img || !effect_context_usable(context)) return;
    // Only what can show is rendered: a rectangle far larger than the
    // surface or its clip costs the visible pixels, not its own. The plane
    // is flipped within the rectangle, so the visible rows are mirrored.
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(context, &cx0, &cy0, &cx1, &cy1);
    const double x0 = std::max(double(rect.x), std::floor(cx0)), x1 = std::min(double(rect.x) + rect.w, std::ceil(cx1));
    const double y0 = std::max(double(rect.y), std::floor(cy0)), y1 = std::min(double(rect.y) + rect.h, std::ceil(cy1));
    if (!(x1 > x0 && y1 > y0)) return;
    const double mirror = 2.0 * double(rect.y) + double(rect.h);
    const EffectRect r{float(x0), float(mirror - y1), float(x1 - x0), float(y1 - y0)};
    const PixelRect px = pixels_within(r, kWholePlane);
    if (px.empty() || !render_size_allowed(px)) return;
    EffectPixels out;
    if (!render_effect_image(img, px, &out)) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(px.w), int(px.h));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    cairo_surface_flush(s);
    draw_to_argb8(out, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), false);
    cairo_surface_mark_dirty(s);
    // Flipped within the rectangle: plane height y lands at context height
    // 2·rect.y + rect.h − y, so the picture's top edge px.y + px.h lands here.
    const double top = 2.0 * double(rect.y) + double(rect.h) - double(px.y + px.h);
    cairo_save(context);
    cairo_rectangle(context, rect.x, rect.y, rect.w, rect.h);
    cairo_clip(context);
    cairo_set_source_surface(context, s, double(px.x), top);
    cairo_paint(context);
    cairo_restore(context);
    cairo_surface_destroy(s);
}

void CIEffect_Generate(cairo_t* context, uint16_t generator, const float* P, EffectRectF r, EffectRectF target,
                       float t) {
    if (!effect_context_usable(context)) return;
    if (generator >= 13 && generator <= 16) {
        cairo_save(context);
        cairo_set_source_rgba(context, 1, 1, 1, 1);
        cairo_rectangle(context, target.x, target.y, target.w, target.h);
        cairo_fill(context);
        cairo_restore(context);
        return;
    }
    draw_effect_image(context, CIGenerateImage(generator, P, r, double(t)), target);
}
